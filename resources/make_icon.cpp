// Draws Orvane's icon, a lit moon with its dark side, and writes it as a Windows icon file: one
// image for each size that Windows shows (16, 32, 48 and 256 pixels square), each drawn at its
// own size rather than scaled from another, in 32-bit colour with an alpha channel. The small
// images are bitmaps, which every Windows reads; the 256-pixel one is a PNG, as Windows keeps
// its own large icons, a tenth of the bitmap's size (Windows Vista and later read it).
//   make_icon OUT.ico
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int sizes[] = {16, 32, 48, 256};
// From this size up an image is stored as a PNG.
constexpr int pngFrom = 256;

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The moon: a sphere lit from the upper right, anti-aliased at its rim by 4x4 samples.
// 0xAARRGGBB, row 0 at the top.
std::vector<std::uint32_t> drawMoon(int size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    // A margin of 1.5 pixels at 32, in proportion at every size (at least half a pixel).
    const double centre = size / 2.0, radius = size / 2.0 - std::max(0.5, size * 1.5 / 32);
    const double light[3] = {0.6, -0.5, 0.62};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double red = 0, green = 0, blue = 0, cover = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double dx = (x + (sx + 0.5) / 4 - centre) / radius;
                    const double dy = (y + (sy + 0.5) / 4 - centre) / radius;
                    const double r2 = dx * dx + dy * dy;
                    if (r2 > 1)
                        continue;
                    const double dz = std::sqrt(1 - r2);
                    const double lit = std::max(0.0, dx * light[0] + dy * light[1] + dz * light[2]);
                    const double shade = 0.12 + 0.88 * lit; // the dark side stays just visible
                    red += 235 * shade;
                    green += 215 * shade;
                    blue += 160 * shade;
                    cover += 1;
                }
            if (cover == 0)
                continue;
            const auto channel = [&](double sum) {
                return static_cast<std::uint32_t>(sum / cover);
            };
            const auto alpha = static_cast<std::uint32_t>(cover / 16 * 255);
            pixels[y * size + x] =
                alpha << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
        }
    return pixels;
}

// One image as a PNG file, in straight (not premultiplied) alpha, as the moon is drawn.
std::vector<std::uint8_t> pngImage(int size) {
    const std::vector<std::uint32_t> pixels = drawMoon(size);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(size);
    png.height = static_cast<png_uint_32>(size);
    png.format = PNG_FORMAT_BGRA; // 0xAARRGGBB in memory, lowest byte first
    png_alloc_size_t length = 0;
    if (!png_image_write_to_memory(&png, nullptr, &length, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_icon: %s\n", png.message);
        std::exit(1);
    }
    std::vector<std::uint8_t> file(length);
    if (!png_image_write_to_memory(&png, file.data(), &length, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_icon: %s\n", png.message);
        std::exit(1);
    }
    file.resize(length);
    return file;
}

// One image: a bitmap header (height doubled for the mask), the pixels bottom row first, and
// the one-bit mask (rows padded to whole 32-bit words), transparent where alpha says so.
std::vector<std::uint8_t> iconImage(int size) {
    const std::vector<std::uint32_t> pixels = drawMoon(size);
    std::vector<std::uint8_t> image;
    put32(image, 40);
    put32(image, size);
    put32(image, size * 2);
    put16(image, 1);
    put16(image, 32);
    for (int i = 0; i < 6; ++i)
        put32(image, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
            put32(image, pixels[y * size + x]);
    const int maskRowBytes = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y)
        for (int byte = 0; byte < maskRowBytes; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                if (x < size && (pixels[y * size + x] >> 24) == 0)
                    bits |= 0x80 >> bit;
            }
            image.push_back(bits);
        }
    return image;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.ico\n");
        return 2;
    }
    constexpr unsigned count = sizeof(sizes) / sizeof(sizes[0]);
    std::vector<std::uint8_t> file, images;
    put16(file, 0); // reserved
    put16(file, 1); // an icon
    put16(file, count);
    for (const int size : sizes) {
        const std::vector<std::uint8_t> image = size >= pngFrom ? pngImage(size) : iconImage(size);
        file.push_back(static_cast<std::uint8_t>(size % 256)); // 0 stands for 256
        file.push_back(static_cast<std::uint8_t>(size % 256));
        file.push_back(0); // no palette
        file.push_back(0);
        put16(file, 1);  // planes
        put16(file, 32); // bits per pixel
        put32(file, static_cast<unsigned>(image.size()));
        put32(file, 6 + 16 * count + static_cast<unsigned>(images.size())); // where it starts
        images.insert(images.end(), image.begin(), image.end());
    }
    file.insert(file.end(), images.begin(), images.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
