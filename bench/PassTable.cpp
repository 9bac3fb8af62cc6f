// What each pass of a frame costs a pixel, beside the floors that no implementation of it can
// beat: the bytes it must move at this machine's measured bandwidth, and the arithmetic it must
// do at this machine's measured rates. The pass furthest above its floor is the next one worth
// working on. The same source is built natively (bench/) and as WebAssembly run under Node
// (the web build), so that both are read from one table.
//   orvane_pass_table [--instructions=baseline|avx2|avx512]
// Every figure is processor time (every thread's, the scene's thread count), the median of
// several runs. A line after each table gives the frame's time, which make bench's summary
// reads (bench/summary.py).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "BandedSmoothing.h"
#include "InstructionOption.h"
#include "MemoryFloor.h"
#include "OperationRates.h"
#include "Scenes.h"
#include "Timing.h"
#include "platform/InstructionSets.h"
#include "platform/Processors.h"
#include "platform/headless/HeadlessImage.h"
#include "platform/threads/TThread.h"
#include "scene/RecordRows.h"
#include "scene/RowKernels.h"
#include "scene/SceneView.h"
#include "scene/TOrvane.h"

namespace {
using bench::Case;

// The lane operations (OperationRates.h) that each pass's widest loop does, counted from its
// eight-lane block: per pixel it draws or looks at, and per pixel of the kind named. They are
// counts of the loops as written, not of what any loop must do, so a cost near its arithmetic
// floor says the loop is as short as the machine allows, not that no shorter loop exists.
struct Operations {
    double integer = 0, floating = 0;
    Operations operator*(double times) const { return {integer * times, floating * times}; }
    Operations operator+(const Operations& other) const {
        return {integer + other.integer, floating + other.floating};
    }
};
// The rebuild, for every pixel of a moon's row (a pixel under several moons counts for each):
// the step of s - dx^2 (4), the depth added and compared, the depth and the moon blended in (4);
// the root as a conversion, a root and a conversion back (3).
constexpr Operations rebuildPerMoonPixel{8, 3};
// The shading: the covered test of every pixel (2); for a covered one the index's test (1), the
// normal and its dot product with the light (7), the facing test (1), the squared length (4)
// and its range test (2), the three channels put together and capped (5), the unsure lanes (3);
// the conversions, root, product and quotient of the cosine (5), the tests of its cap (4), and
// each channel's product, truncation and distance from an integer (5 each).
constexpr Operations shadingPerPixel{2, 0};
constexpr Operations shadingPerCovered{23, 24};
// A smoothing pass: the edge test of every pixel (five comparisons, four logic operations); for
// a pixel it smooths, four neighbours' channels added, halved twice and packed (12).
constexpr Operations edgeTestPerPixel{9, 0};
constexpr Operations averagePerSmoothed{12, 0};

using bench::timed;
using bench::Timing;

// Bytes a second of processor time that the machine reads and writes, half each, with `threads`
// threads: MemoryFloor over buffers far larger than the caches.
double bandwidth(int threads) {
    MemoryFloor floor(std::size_t{96} << 20, std::size_t{96} << 20, threads);
    const Timing t = timed([] {}, [&] { floor.stream(); });
    return static_cast<double>(floor.bytes()) / t.processor;
}

struct Row {
    std::string pass;
    Timing time;
    double bytes;          // a pixel, read and written
    Operations operations; // a pixel
};

// Pixels of the moons' rows, as a rebuild draws them: a pixel counts once for every moon whose
// outline holds it.
std::size_t moonPixels(const SceneView& view) {
    std::size_t drawn = 0;
    for (const TOrvane::COrvane& moon : view.moons()) {
        const std::int32_t r = moon.radius, cx = moon.centre.x, cy = moon.centre.y;
        for (std::int32_t y = std::max(0, cy - r); y < std::min(cy + r, view.height()); ++y) {
            const std::int32_t h = rebuild::integerRoot(r * r - (y - cy) * (y - cy));
            drawn += static_cast<std::size_t>(
                std::max(0, std::min(cx + h, view.width()) - std::max(0, cx - h)));
        }
    }
    return drawn;
}

std::size_t changed(const PixelBuffer<std::uint32_t>& before,
                    const PixelBuffer<std::uint32_t>& after) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        count += before[i] != after[i];
    return count;
}

std::vector<Row> measurePasses(const Case& c, InstructionSet set) {
    HeadlessImage image(c.width, c.height);
    SystemProcessors processors(TThread::processorCount(), set);
    SunOrbit sun;
    TOrvane scene(&image, processors, SeededScene{c.moons, true, bench::sceneSeed}, sun);
    const SceneView view(scene);
    const double pixels = static_cast<double>(c.pixels());
    std::size_t covered = 0;
    for (std::int32_t depth : view.depthBuffer())
        covered += depth != INT_MIN;
    const double coveredShare = static_cast<double>(covered) / pixels;

    // The passes apart, each from the picture that the one before it leaves.
    BandedSmoothing smoothing(&image, 0, processors.workers(), rowKernelsFor(set).smoothing);
    scene.placeSun(bench::angles[0]);
    scene.shadeMoons();
    const auto shaded = image.pixels;
    smoothing.firstPass();
    const auto firstDone = image.pixels;
    smoothing.secondPass();
    const double firstShare = static_cast<double>(changed(shaded, firstDone)) / pixels;
    const double secondShare = static_cast<double>(changed(firstDone, image.pixels)) / pixels;

    const Operations firstOperations = edgeTestPerPixel + averagePerSmoothed * firstShare;
    const Operations secondOperations = edgeTestPerPixel + averagePerSmoothed * secondShare;
    const Operations shadingOperations = shadingPerPixel + shadingPerCovered * coveredShare;
    const auto none = [] {};
    std::vector<Row> rows;
    // The rebuild writes the record, 6 bytes a pixel.
    rows.push_back({"layout (the record's rebuild)", timed(none, [&] { scene.buildBuffers(); }), 6,
                    rebuildPerMoonPixel * (static_cast<double>(moonPixels(view)) / pixels)});
    // The shading reads the record and writes the picture.
    rows.push_back({"shading", timed(none, [&] { scene.shadeMoons(); }), 6 + 4, shadingOperations});
    // A smoothing pass reads the picture and writes back the pixels it smooths.
    rows.push_back({"first smoothing pass",
                    timed([&] { image.pixels = shaded; }, [&] { smoothing.firstPass(); }),
                    4 + 4 * firstShare, firstOperations});
    rows.push_back({"second pass, every pixel",
                    timed([&] { image.pixels = firstDone; }, [&] { smoothing.secondPass(); }),
                    4 + 4 * secondShare, secondOperations});
    // A frame's second pass tests only the blocks where the first left an edge, a few in a
    // hundred, so only its averages count, as only they count in the frame's bytes.
    std::size_t k = 0;
    const bench::Bytes frame = bench::frameBytes(c);
    rows.push_back(
        {"frame", timed(none, [&] { scene.drawAt(bench::angles[k++ % std::size(bench::angles)]); }),
         static_cast<double>(frame.read + frame.written) / pixels,
         shadingOperations + firstOperations + averagePerSmoothed * secondShare});
    return rows;
}
} // namespace

int main(int argc, char** argv) {
    InstructionSet set = widestInstructionSet();
    if (!bench::takeInstructionsOption(argc, argv, set))
        return 2;
    if (argc > 1) {
        const bool help = std::string(argv[1]) == "--help";
        std::fprintf(help ? stdout : stderr,
                     "usage: %s [--instructions=SET] (the sets this processor runs: %s)\n", argv[0],
                     bench::runnableSetNames().c_str());
        return help ? 0 : 2;
    }
    const int threads = TThread::processorCount();
    const double bytesPerSecond = bandwidth(threads);
    const OperationRates rates = measureOperationRates(set, threads);
    for (const Case& c : {bench::fullHd, bench::uhd}) {
        std::printf("\npass costs, %s, %s loops, %d threads, a pixel in processor time; this "
                    "machine: %.1f GB, %.1f G integer and %.1f G single lane operations a "
                    "processor-second\n",
                    c.name().c_str(), nameOf(set), threads, bytesPerSecond / 1e9,
                    rates.integer / 1e9, rates.floating / 1e9);
        std::printf("%-30s %8s | %8s %9s | %8s %8s %9s | %10s\n", "pass", "ns", "bytes",
                    "memory ns", "int ops", "fp ops", "arith ns", "cost/floor");
        Timing frame;
        for (const Row& row : measurePasses(c, set)) {
            const double pixels = static_cast<double>(c.pixels());
            const double cost = row.time.processor / pixels * 1e9;
            const double memory = row.bytes / bytesPerSecond * 1e9;
            const double arithmetic = (row.operations.integer / rates.integer +
                                       row.operations.floating / rates.floating) *
                                      1e9;
            std::printf("%-30s %8.3f | %8.2f %9.3f | %8.2f %8.2f %9.3f | %8.2f x %s\n",
                        row.pass.c_str(), cost, row.bytes, memory, row.operations.integer,
                        row.operations.floating, arithmetic, cost / std::max(memory, arithmetic),
                        memory >= arithmetic ? "memory" : "arithmetic");
            if (row.pass == "frame")
                frame = row.time;
        }
        std::printf("frame %s with the %s loops: %.3f ms of processor time, %.3f ms on the "
                    "clock\n",
                    c.name().c_str(), nameOf(set), frame.processor * 1e3, frame.wall * 1e3);
    }
}
