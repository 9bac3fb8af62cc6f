#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "../antialiasing/Bands.h"
#include "TOrvane.h"

// Threading: one worker per processor, each on its own band of whole rows. The workers read
// buffers that nothing writes during a frame and write only their own rows of the picture, so
// no lock is needed; the GUI thread waits for all of them before the frame goes on.
void TOrvane::shadeMoons() {
    const int count = platform.processorCount();
    std::vector<std::unique_ptr<CThread>> workers(count);
    for (int i = 0; i < count; ++i) {
        workers[i] =
            TThread::Create<CThread>(this, bandBound(i, height, count), bandBound(i + 1, height, count));
    }
    for (auto& worker : workers) {
        worker->WaitFor();
        worker.reset();
    }
}

namespace {
// The lit colour of a surface point, as defined: the cosine of the angle between its normal and
// the direction from the moon's centre to the sun, c = (d / sqrt(q)) / length, carried in 80-bit
// extended precision and rounded to double once; capped at 1; each channel times it, truncated.
// The product of an 8-bit channel and a double is exact in the 64-bit mantissa, so no rounding
// lifts it to the next integer. This is the slow path: the fast one below falls back to it.
std::uint32_t exactWord(std::int32_t d, std::int32_t q, double normalLength, std::uint8_t red,
                        std::uint8_t green, std::uint8_t blue) {
    if (q == 0)
        return 0; // the sun at the moon's centre gives no direction: unlit
    const long double c = (static_cast<long double>(d) / std::sqrt(static_cast<long double>(q))) /
                          static_cast<long double>(normalLength);
    const double brightness = std::min(static_cast<double>(c), 1.0);
    if (!(brightness >= 0))
        return 0;
    const auto scaled = [brightness](std::uint8_t channel) {
        return static_cast<std::uint32_t>(static_cast<long double>(channel) *
                                          static_cast<long double>(brightness)) & 0xFF;
    };
    return scaled(red) << 16 | scaled(green) << 8 | scaled(blue);
}

// The fast path works in double, where c comes out within a few units in the last place of the
// exact result: rounding errors of at most 2^-53 each, in the root, the reciprocal, the product
// and the division, against the two extended-precision steps and the final rounding of the
// exact path. Every decision it takes must hold for any value within `tolerance` (relative) of
// its own, which is some 20 times that bound; where one might not (a product that lies next to
// an integer, a brightness next to 1), it asks the exact path.
constexpr double tolerance = 1e-14;

// floor(channel x brightness) for every brightness within the tolerance of c (0 < c < 1), or -1
// when they do not all agree.
inline int certainChannel(std::uint8_t channel, double c) {
    const double product = channel * c;
    const double margin = product * (2 * tolerance); // the product's own rounding included
    const int low = static_cast<int>(product - margin);
    return low == static_cast<int>(product + margin) ? low : -1;
}

// The light of one moon for this frame: every pixel of a moon shares the vector from its centre
// to the sun, so its length is worked out once per run of pixels of the same moon.
struct MoonLight {
    TOrvane::CVector3D centre{INT_MIN, INT_MIN, INT_MIN};
    std::int32_t lx = 0, ly = 0, lz = 0, q = 0;
    double inverseLength = 0;

    void aimAt(const TOrvane::CVector3D& moonCentre, const TOrvane::CVector3D& sun) {
        centre = moonCentre;
        lx = sun.x - moonCentre.x;
        ly = sun.y - moonCentre.y;
        lz = sun.z - moonCentre.z;
        q = lx * lx + ly * ly + lz * lz;
        inverseLength = q == 0 ? 0.0 : 1.0 / std::sqrt(static_cast<double>(q));
    }
};

// One row of the per-pixel buffers.
struct BufferRow {
    const std::int32_t* depth;
    const TOrvane::CVector3D* centre;
    const TOrvane::CVector3D* normal;
    const double* length;
    const std::uint8_t* red;
    const std::uint8_t* green;
    const std::uint8_t* blue;
};

// The pixel word at column x: black where no moon covers it.
std::uint32_t shadePixel(const BufferRow& b, int x, MoonLight& light, const TOrvane::CVector3D& sun) {
    if (b.depth[x] == INT_MIN)
        return 0;
    if (!(b.centre[x] == light.centre))
        light.aimAt(b.centre[x], sun);
    const TOrvane::CVector3D n = b.normal[x];
    const std::int32_t d = n.x * light.lx + n.y * light.ly + n.z * light.lz;
    if (d <= 0 || light.q == 0)
        return 0; // facing away, edge-on (brightness 0), or no direction at all
    const double c = (d * light.inverseLength) / b.length[x];
    if (c * (1 - tolerance) >= 1.0) // certainly capped at 1: the moon's own colour
        return std::uint32_t{b.red[x]} << 16 | std::uint32_t{b.green[x]} << 8 | b.blue[x];
    const int red = certainChannel(b.red[x], c);
    const int green = certainChannel(b.green[x], c);
    const int blue = certainChannel(b.blue[x], c);
    if (c * (1 + tolerance) < 1.0 && (red | green | blue) >= 0)
        return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
    return exactWord(d, light.q, b.length[x], b.red[x], b.green[x], b.blue[x]);
}

void shadeRowPlain(const BufferRow& b, int width, std::uint32_t* row, MoonLight& light,
                   const TOrvane::CVector3D& sun) {
    for (int x = 0; x < width; ++x)
        row[x] = shadePixel(b, x, light, sun);
}

// The same decisions as shadePixel, four pixels at a time with AVX2, for processors that have
// it (chosen when the program runs, so that the program still runs on any x86-64). The integer
// part stays one pixel at a time, since a moon's light is shared along a row; the division,
// the products and the certainty tests run four wide. A pixel that is not certain goes to
// shadePixel, which settles it exactly.
// Four channels of one colour times c: their truncated values, the channels themselves, and a
// mask of the lanes where every brightness within the tolerance truncates alike.
__attribute__((target("avx2"))) __m128i wideChannel(const std::uint8_t* bytes, __m256d c,
                                                   __m256d margin, __m128i& value, __m128i& colour) {
    std::int32_t four;
    std::memcpy(&four, bytes, 4);
    colour = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
    const __m256d product = _mm256_mul_pd(_mm256_cvtepi32_pd(colour), c);
    const __m256d spread = _mm256_mul_pd(product, margin);
    value = _mm256_cvttpd_epi32(_mm256_sub_pd(product, spread));
    return _mm_cmpeq_epi32(value, _mm256_cvttpd_epi32(_mm256_add_pd(product, spread)));
}

__attribute__((target("avx2"))) __m128i wideWord(__m128i red, __m128i green, __m128i blue) {
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(red, 16), _mm_slli_epi32(green, 8)), blue);
}

__attribute__((target("avx2"))) void shadeRowWide(const BufferRow& b, int width,
                                                  std::uint32_t* row, MoonLight& light,
                                                  const TOrvane::CVector3D& sun) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d below = _mm256_set1_pd(1 - tolerance);
    const __m256d above = _mm256_set1_pd(1 + tolerance);
    const __m256d margin = _mm256_set1_pd(2 * tolerance);
    const __m256d zero = _mm256_setzero_pd();
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        alignas(16) std::int32_t dots[4];
        alignas(32) double inverse[4];
        for (int j = 0; j < 4; ++j) {
            if (b.depth[x + j] == INT_MIN) {
                dots[j] = 0;
                inverse[j] = 0;
                continue;
            }
            if (!(b.centre[x + j] == light.centre))
                light.aimAt(b.centre[x + j], sun);
            const TOrvane::CVector3D n = b.normal[x + j];
            dots[j] = n.x * light.lx + n.y * light.ly + n.z * light.lz;
            inverse[j] = light.inverseLength; // 0 where the sun gives no direction
        }
        const __m256d d = _mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(dots)));
        const __m256d k = _mm256_load_pd(inverse);
        const __m256d c = _mm256_div_pd(_mm256_mul_pd(d, k), _mm256_loadu_pd(b.length + x));
        const __m256d lit = _mm256_and_pd(_mm256_cmp_pd(d, zero, _CMP_GT_OQ),
                                          _mm256_cmp_pd(k, zero, _CMP_GT_OQ));
        const __m256d capped = _mm256_cmp_pd(_mm256_mul_pd(c, below), one, _CMP_GE_OQ);
        const __m256d inside = _mm256_cmp_pd(_mm256_mul_pd(c, above), one, _CMP_LT_OQ);

        __m128i red, green, blue, redColour, greenColour, blueColour;
        const __m128i sure =
            _mm_and_si128(_mm_and_si128(wideChannel(b.red + x, c, margin, red, redColour),
                                        wideChannel(b.green + x, c, margin, green, greenColour)),
                          wideChannel(b.blue + x, c, margin, blue, blueColour));
        const __m128i litMask = _mm256_cvtpd_epi32(_mm256_and_pd(lit, one)); // 1 where lit
        const __m128i cappedMask = _mm_cmpeq_epi32(_mm256_cvtpd_epi32(_mm256_and_pd(capped, one)), _mm_set1_epi32(1));
        const __m128i insideMask = _mm_cmpeq_epi32(_mm256_cvtpd_epi32(_mm256_and_pd(inside, one)), _mm_set1_epi32(1));
        const __m128i isLit = _mm_cmpeq_epi32(litMask, _mm_set1_epi32(1));
        __m128i words = _mm_blendv_epi8(wideWord(red, green, blue),
                                        wideWord(redColour, greenColour, blueColour), cappedMask);
        words = _mm_and_si128(words, isLit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), words);
        // Lit pixels that are neither certainly capped nor certain in every channel.
        const __m128i settled = _mm_or_si128(cappedMask, _mm_and_si128(insideMask, sure));
        const int unsure = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(settled, isLit)));
        if (unsure)
            for (int j = 0; j < 4; ++j)
                if (unsure & (1 << j))
                    row[x + j] = shadePixel(b, x + j, light, sun);
    }
    for (; x < width; ++x)
        row[x] = shadePixel(b, x, light, sun);
}

bool haveAvx2() {
    static const bool present = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return present;
}
} // namespace

// Writes every pixel of the rows, the uncovered ones black, so that a frame needs no separate
// clear of the picture: each pixel word is written once.
void TOrvane::shadeRows(std::int32_t rowFrom, std::int32_t rowTo) {
    if (rowFrom >= rowTo)
        return;
    if (static_cast<std::size_t>(rowTo) * width > depthBuffer.size())
        throw std::out_of_range("shading rows outside the per-pixel buffers");
    const CVector3D sun = sunPosition;
    MoonLight light;
    for (std::int32_t y = rowFrom; y < rowTo; ++y) {
        const std::size_t i = static_cast<std::size_t>(y) * width;
        const BufferRow buffers{depthBuffer.data() + i, pixelCentre.data() + i,
                                pixelNormal.data() + i, pixelNormalLength.data() + i,
                                pixelRed.data() + i,    pixelGreen.data() + i,
                                pixelBlue.data() + i};
        if (haveAvx2())
            shadeRowWide(buffers, width, image->scanLine(y), light, sun);
        else
            shadeRowPlain(buffers, width, image->scanLine(y), light, sun);
    }
}
