#include "SineCosine.h"

#include <cstdint>
#include <cstring>

namespace {

// A number as the unevaluated sum of two doubles, hi carrying the rounded value and lo the rest:
// about 106 bits, enough that rounding hi + lo to a double is decided correctly.
struct Wide {
    double hi;
    double lo;
};

Wide twoSum(double a, double b) {
    const double s = a + b;
    const double bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// Only when |a| >= |b|.
Wide quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// The exact product as two doubles, from halves of 26 bits whose products are exact (no fused
// multiply-add, so that every build computes it the same way).
Wide twoProduct(double a, double b) {
    constexpr double splitter = 134217729.0; // 2^27 + 1
    const double ta = splitter * a, tb = splitter * b;
    const double aHi = ta - (ta - a), aLo = a - aHi;
    const double bHi = tb - (tb - b), bLo = b - bHi;
    const double p = a * b;
    return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
}

Wide add(Wide a, Wide b) {
    Wide s = twoSum(a.hi, b.hi);
    const Wide t = twoSum(a.lo, b.lo);
    s = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(s.hi, s.lo + t.lo);
}

Wide multiply(Wide a, Wide b) {
    const Wide p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Wide negate(Wide a) {
    return {-a.hi, -a.lo};
}

// pi / 2 to 107 bits.
constexpr Wide halfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// 1 / n! for n = 0 .. 30, each to 107 bits, for the Taylor series on [-pi/4, pi/4], where the
// last terms used are below 2^-110 of the result.
constexpr Wide inverseFactorial[] = {
    {0x1p+0, 0.0},
    {0x1p+0, 0.0},
    {0x1p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd16540p-143},
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
    {0x1.3932c5047d60ep-108, 0x1.832b7b530a627p-162},
};

// The binary digits of 2 / pi, 32 to a word, the first word holding the 32 bits after the point:
// 1280 bits, enough to reduce the largest double.
constexpr std::uint32_t twoOverPi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D};

constexpr int windowWords = 9;   // words of 2 / pi multiplied with the angle: 288 bits
constexpr int fractionWords = 6; // words of the reduced angle kept: 192 bits

// x = r + quadrant * pi / 2 with |r| <= pi / 4, for finite x >= pi / 4.
struct Reduced {
    unsigned quadrant; // modulo 4
    Wide r;
};

// The angle times 2 / pi in exact integer arithmetic: its integer part modulo 4 is the quadrant,
// its fraction (to 2^-192) times pi / 2 the reduced angle. Bits of 2 / pi whose product with the
// angle is a multiple of 4 are left out, so the window holds the bits that matter at any size.
// Working from the digits rather than subtracting multiples of pi / 2 keeps every bit of an
// angle that sits close to a multiple of pi / 2 (such an angle loses up to 60 leading bits).
Reduced reduce(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int exponent = biased - 1075; // x = mantissa * 2^exponent
    // Word j of 2 / pi times x weighs 2^(exponent - 32 (j + 1)); below firstWord it is a
    // multiple of 4.
    const int firstWord = exponent >= 34 ? (exponent - 2) / 32 : 0;

    // product = mantissa * the window, least significant word first; its bit `point` weighs 1.
    std::uint32_t product[windowWords + 3] = {};
    const std::uint32_t factor[2] = {static_cast<std::uint32_t>(mantissa),
                                     static_cast<std::uint32_t>(mantissa >> 32)};
    for (int f = 0; f < 2; ++f) {
        std::uint64_t carry = 0;
        for (int i = 0; i < windowWords; ++i) {
            const std::uint64_t word = twoOverPi[firstWord + windowWords - 1 - i];
            const std::uint64_t sum = word * factor[f] + product[i + f] + carry;
            product[i + f] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        product[windowWords + f] = static_cast<std::uint32_t>(carry);
    }
    const int point = 32 * (firstWord + windowWords) - exponent;
    const auto bitsAt = [&](int position) { // the 32 bits of product from bit `position` up
        const int index = position >> 5, shift = position & 31;
        std::uint32_t word = product[index] >> shift;
        if (shift != 0)
            word |= product[index + 1] << (32 - shift);
        return word;
    };

    unsigned quadrant = bitsAt(point) & 3;
    std::uint32_t fraction[fractionWords]; // most significant first
    for (int i = 0; i < fractionWords; ++i)
        fraction[i] = bitsAt(point - 32 * (i + 1));
    // A fraction of one half or more belongs to the next quadrant, as a negative angle.
    const bool negative = (fraction[0] >> 31) != 0;
    if (negative) {
        quadrant = (quadrant + 1) & 3;
        std::uint32_t carry = 1;
        for (int i = fractionWords - 1; i >= 0; --i) {
            const std::uint32_t inverted = ~fraction[i];
            fraction[i] = inverted + carry;
            carry = carry != 0 && fraction[i] == 0 ? 1 : 0;
        }
    }
    // Every word is exact as a double, and so is its scaled value; the sum keeps 106 bits.
    Wide f = {0.0, 0.0};
    double scale = 1.0;
    for (int i = 0; i < fractionWords; ++i)
        scale *= 0x1p-32;
    for (int i = fractionWords - 1; i >= 0; --i) {
        f = add(f, {static_cast<double>(fraction[i]) * scale, 0.0});
        scale *= 0x1p32;
    }
    const Wide r = multiply(f, halfPi);
    return {quadrant, negative ? negate(r) : r};
}

// The Taylor series of sin (odd = true) or cos at r, |r| <= pi / 4, by Horner's rule in r^2.
Wide series(Wide r, bool odd) {
    const Wide square = multiply(r, r);
    const int first = odd ? 1 : 0;
    int n = odd ? 29 : 30;
    Wide sum = inverseFactorial[n];
    bool positive = ((n - first) / 2) % 2 == 0;
    if (!positive)
        sum = negate(sum);
    for (n -= 2; n >= first; n -= 2) {
        positive = !positive;
        const Wide term = positive ? inverseFactorial[n] : negate(inverseFactorial[n]);
        sum = add(multiply(sum, square), term);
    }
    return odd ? multiply(sum, r) : sum;
}

constexpr double quarterPi = 0x1.921fb54442d18p-1;

// sin(x) when wantSine, else cos(x).
double evaluate(double x, bool wantSine) {
    if (x != x || x - x != 0.0) // NaN or infinite
        return x - x;
    const double magnitude = x < 0 ? -x : x;
    // Below pi / 4 (the double nearest it lies below pi / 4, so the test is safe) the angle is
    // already reduced.
    const Reduced reduced =
        magnitude <= quarterPi ? Reduced{0, {magnitude, 0.0}} : reduce(magnitude);
    // sin(r + q pi/2) cycles through sin r, cos r, -sin r, -cos r; cos is sin a quadrant on.
    const unsigned quadrant = (reduced.quadrant + (wantSine ? 0 : 1)) & 3;
    Wide value = series(reduced.r, quadrant % 2 == 0);
    if (quadrant >= 2)
        value = negate(value);
    if (wantSine && x < 0)
        value = negate(value);
    if (value.hi == 0.0 && wantSine)
        return x; // sin(+-0) keeps the zero's sign
    return value.hi;
}

} // namespace

double sine(double x) {
    return evaluate(x, true);
}

double cosine(double x) {
    return evaluate(x, false);
}
