// How the cost of a frame and of a layout grows: over the moon count at one picture size, and
// over the picture size at one moon count. `make bench-plot` draws the figures as a chart.
//
// Each point carries what its cost should follow: a frame's the covered pixels (it lights those
// and only tests the rest), a layout's the pixels that the moons' depth tests visit, their total
// area within the picture (besides writing every buffer element once). The cost is the
// processor time of the whole process, every worker's included: what a frame takes of the
// machine, which a busy machine moves less than the time on the clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <memory>
#include <string>

#include "platform/headless/HeadlessImage.h"
#include "platform/Processors.h"
#include "scene/SceneView.h"
#include "scene/TOrvane.h"

namespace {
constexpr double angles[] = {0.3, 1.1, 1.9, 2.6, 3.4, 4.2, 5.0, 5.8}; // all round the orbit
constexpr std::uint64_t seed = 20261216;

struct Point {
    int width, height, moons;
};

constexpr Point moonSweep[] = {{1920, 1080, 10},   {1920, 1080, 30},   {1920, 1080, 100},
                               {1920, 1080, 300},  {1920, 1080, 1000}, {1920, 1080, 3000},
                               {1920, 1080, 10000}};
constexpr Point sizeSweep[] = {{320, 240, 250},   {640, 480, 250},   {1280, 720, 250},
                               {1920, 1080, 250}, {3840, 2160, 250}, {7680, 4320, 250}};

// One scene at a time, kept while the benchmarks of its point run: the largest take 1.4 GB.
struct Scene {
    explicit Scene(const Point& p)
        : image(p.width, p.height),
          scene(std::make_unique<TOrvane>(&image, processors, SeededScene{p.moons, true, seed}, sun)) {
        for (std::int32_t depth : SceneView(*scene).depthBuffer())
            covered += depth != INT_MIN;
        for (const auto& moon : SceneView(*scene).moons())
            area += visitedPixels(moon, p.width, p.height);
        scene->step(); // the picture's fresh memory is mapped by a frame before any is timed
    }

    // The pixels of a moon's rows and columns inside the picture, as the rebuild draws them.
    static double visitedPixels(const TOrvane::COrvane& moon, int width, int height) {
        const int r = moon.radius, cx = moon.centre.x, cy = moon.centre.y;
        double pixels = 0;
        for (int y = std::max(0, cy - r); y < std::min(cy + r, height); ++y) {
            const int h =
                static_cast<int>(std::sqrt(static_cast<double>(r * r - (y - cy) * (y - cy))));
            pixels += std::max(0, std::min(cx + h, width) - std::max(0, cx - h));
        }
        return pixels;
    }

    SystemProcessors processors;
    SunOrbit sun;
    HeadlessImage image;
    std::unique_ptr<TOrvane> scene;
    double covered = 0, area = 0;
};

Scene& sceneFor(const Point& p) {
    static std::unique_ptr<Scene> current;
    static Point of{};
    if (!current || of.width != p.width || of.height != p.height || of.moons != p.moons) {
        current.reset(); // its memory goes back before the next scene takes its own
        current = std::make_unique<Scene>(p);
        of = p;
    }
    return *current;
}

void describe(benchmark::State& state, const Point& p, const Scene& s) {
    state.counters["pixels"] = static_cast<double>(p.width) * p.height;
    state.counters["moons"] = p.moons;
    state.counters["covered"] = s.covered;
    state.counters["area"] = s.area;
}

void frame(benchmark::State& state, Point p) {
    Scene& s = sceneFor(p);
    std::size_t k = 0;
    for (auto _ : state) {
        s.scene->drawAt(angles[k++ % std::size(angles)]);
    }
    describe(state, p, s);
}

void layout(benchmark::State& state, Point p) {
    Scene& s = sceneFor(p);
    for (auto _ : state) // the layouts that follow the seed's first, the same on every run
        s.scene->layoutMoons();
    describe(state, p, s);
}

std::string nameOf(const Point& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + "/" + std::to_string(p.moons);
}
} // namespace

int main(int argc, char** argv) {
    for (const auto& [sweep, points] : {std::pair{"moons", std::span<const Point>(moonSweep)},
                                        std::pair{"size", std::span<const Point>(sizeSweep)}})
        for (const Point& p : points)
            for (const auto& [pass, run] :
                 {std::pair{"frame", &frame}, std::pair{"layout", &layout}})
                benchmark::RegisterBenchmark(
                    (std::string(sweep) + "/" + pass + "/" + nameOf(p)).c_str(), run, p)
                    ->Unit(benchmark::kMillisecond)
                    ->MeasureProcessCPUTime()
                    ->MinTime(0.2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
