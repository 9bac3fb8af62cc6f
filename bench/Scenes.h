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

// The bytes a frame moves as it is drawn today, read and written: it reads the record (6 bytes a
// pixel) and writes the picture while it shades it, the first smoothing pass working on rows
// still in the caches. The second pass reads back only the blocks where the first left an edge
// (about a tenth of the picture's memory lines at 1920x1080 with 100 moons), left out here, so
// that this is also the least any frame of this design must move.
struct Bytes {
    std::size_t read, written;
};
inline Bytes frameBytes(const Case& c) {
    return {c.pixels() * 6, c.pixels() * 4};
}
} // namespace bench
