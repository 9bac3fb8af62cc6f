#pragma once
// The scenes that the benchmarks draw, and the bytes a frame of them must move: the frame
// benchmark and the pass table measure the same ones.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {
constexpr double angles[] = {0.3, 1.1, 1.9, 2.6, 3.4, 4.2, 5.0, 5.8}; // all round the orbit
constexpr std::uint64_t sceneSeed = 20261216; // every scene laid out from it, the same on each run

struct Case {
    int width, height, moons;
    std::string name() const {
        return std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(moons);
    }
    std::size_t pixels() const { return static_cast<std::size_t>(width) * height; }
};
inline const Case uhd{3840, 2160, 250};
inline const Case fullHd{1920, 1080, 100};

// The bytes a frame moves as it is drawn today, read and written, given how many pixels the
// moons cover: it reads the record (6 bytes a pixel) and writes the picture while it shades it,
// the first smoothing pass working on rows still in the caches; the second pass reads the
// picture back and writes the pixels it smooths (counted as the covered ones, more than there
// are).
struct Bytes {
    std::size_t read, written;
};
inline Bytes frameBytes(const Case& c, std::size_t covered) {
    return {c.pixels() * 6 + c.pixels() * 4, c.pixels() * 4 + covered * 4};
}
} // namespace bench
