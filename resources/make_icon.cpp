// Draws Orvane's icon, a lit moon with its dark side, and writes it as a Windows icon file:
// one 32 x 32 image in 32-bit colour with an alpha channel.   make_icon OUT.ico
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
constexpr int size = 32;

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.ico\n");
        return 2;
    }
    // The moon: a sphere lit from the upper right, anti-aliased at its rim by 4x4 samples.
    std::vector<std::uint32_t> pixels(size * size); // 0xAARRGGBB, row 0 at the top
    const double centre = size / 2.0, radius = size / 2.0 - 1.5;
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

    // The image: a bitmap header (height doubled for the mask), the pixels bottom row first, and
    // the one-bit mask, all transparent where alpha says so.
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
    for (int y = size - 1; y >= 0; --y)
        for (int byte = 0; byte < size / 8; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if ((pixels[y * size + byte * 8 + bit] >> 24) == 0)
                    bits |= 0x80 >> bit;
            image.push_back(bits);
        }

    std::vector<std::uint8_t> file;
    put16(file, 0); // reserved
    put16(file, 1); // an icon
    put16(file, 1); // one image
    file.push_back(size);
    file.push_back(size);
    file.push_back(0); // no palette
    file.push_back(0);
    put16(file, 1);  // planes
    put16(file, 32); // bits per pixel
    put32(file, static_cast<unsigned>(image.size()));
    put32(file, 6 + 16); // where the image starts
    file.insert(file.end(), image.begin(), image.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
