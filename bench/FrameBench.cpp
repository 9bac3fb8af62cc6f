// The speed figures: each measured as a ratio inside one run, against the literal version of
// the tests and against the memory floor of this machine, so that a busy machine moves both
// sides of a ratio alike. One summary line per figure comes at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "MemoryFloor.h"
#include "Oracle.h"
#include "platform/InstructionSets.h"
#include "platform/Random.h"
#include "platform/TThread.h"
#include "platform/headless/HeadlessImage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/TOrvane.h"

namespace {
constexpr double angles[] = {0.3, 1.1, 1.9, 2.6, 3.4, 4.2, 5.0, 5.8}; // all round the orbit
constexpr int framesPerSecond = 25;
InstructionSet instructions = widestInstructionSet(); // what the scenes' loops use

struct Case {
    int width, height, moons;
    std::string name() const {
        return std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(moons);
    }
};
const Case uhd{3840, 2160, 250};
const Case fullHd{1920, 1080, 100};

// One scene per case, laid out from a fixed seed, made on first use and kept for the run.
struct Scene {
    explicit Scene(const Case& c) : image(c.width, c.height) {
        platform.useUserStandIn = false;
        platform.exePath = "/nonexistent/orvane";
        platform.instructions = instructions;
        scene = std::make_unique<TOrvane>(&image, false, platform);
        RandSeed(20261216);
        scene->setMoonCount(c.moons);
        scene->layoutMoons();
        moons = oracle::moonsOf(*scene);
        for (std::int32_t depth : scene->depthBuffer)
            covered += depth != INT_MIN;
    }
    const oracle::Buffers& literalBuffers() {
        if (!buffers)
            buffers = oracle::buildBuffers(image.width(), image.height(), moons);
        return *buffers;
    }
    HeadlessPlatform platform;
    HeadlessImage image;
    std::unique_ptr<TOrvane> scene;
    std::vector<oracle::Moon> moons;
    std::optional<oracle::Buffers> buffers;
    std::size_t covered = 0;
};

Scene& sceneFor(const Case& c) {
    static std::map<std::string, std::unique_ptr<Scene>> scenes;
    auto& slot = scenes[c.name()];
    if (!slot)
        slot = std::make_unique<Scene>(c);
    return *slot;
}

void frame(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    std::size_t k = 0;
    for (auto _ : state) {
        sunAngle = angles[k++ % std::size(angles)];
        s.scene->step();
    }
}

// The two costly passes of a frame on their own, to show where its time goes.
void shadingPass(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    s.scene->sunPosition = oracle::sunPositionAt(angles[0], c.width, c.height);
    for (auto _ : state)
        s.scene->shadeMoons();
}

void smoothingPasses(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    s.scene->sunPosition = oracle::sunPositionAt(angles[0], c.width, c.height);
    s.scene->shadeMoons();
    const auto shaded = s.image.pixels;
    for (auto _ : state) {
        state.PauseTiming();
        s.image.pixels = shaded; // smoothing works in place: start each time from the shading
        state.ResumeTiming();
        s.scene->antiAliasing->smooth();
    }
}

// What a frame must read and write at the least. Read: the six other buffers at covered pixels,
// the depth buffer everywhere, the picture twice for smoothing. Written: every pixel once and,
// in smoothing, the pixels at edges (counted as the covered ones, more than there are).
std::pair<std::size_t, std::size_t> frameBytes(const Case& c) {
    const std::size_t pixels = static_cast<std::size_t>(c.width) * c.height;
    const std::size_t covered = sceneFor(c).covered;
    return {covered * 35 + pixels * 4 + 2 * pixels * 4, pixels * 4 + covered * 4};
}

// What a layout must write at the least: every buffer element and the picture's clear.
std::size_t layoutBytes(const Case& c) {
    return static_cast<std::size_t>(c.width) * c.height * (39 + 4);
}

void floorOf(benchmark::State& state, std::size_t readBytes, std::size_t writtenBytes) {
    MemoryFloor floor(readBytes, writtenBytes, TThread::processorCount());
    for (auto _ : state)
        floor.stream();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * floor.bytes()));
}

void frameFloor(benchmark::State& state, const Case& c) {
    const auto [read, written] = frameBytes(c);
    floorOf(state, read, written);
}

void layoutFloor(benchmark::State& state, const Case& c) {
    floorOf(state, 0, layoutBytes(c));
}

void literalFrame(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    const auto& buffers = s.literalBuffers();
    const int workers = s.platform.processorCount();
    std::size_t k = 0;
    for (auto _ : state) {
        auto picture = oracle::frame(buffers, c.width, c.height, angles[k++ % std::size(angles)],
                                     true, workers);
        benchmark::DoNotOptimize(picture.data());
    }
}

void layout(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    for (auto _ : state) {
        RandSeed(20261216);
        s.scene->layoutMoons();
    }
}

// What a layout does, written plainly: the picture cleared, then the buffers built.
void literalLayout(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    std::vector<std::uint32_t> picture;
    for (auto _ : state) {
        picture.assign(static_cast<std::size_t>(c.width) * c.height, 0);
        auto buffers = oracle::buildBuffers(c.width, c.height, s.moons);
        benchmark::DoNotOptimize(buffers.depth.data());
        benchmark::DoNotOptimize(picture.data());
    }
}

// Keeps each benchmark's time per iteration, wall clock and processor, by name: the median of
// its repetitions.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double iterations = static_cast<double>(run.iterations);
            const std::string& name = run.run_name.function_name;
            wall[name].push_back(run.real_accumulated_time / iterations);
            processor[name].push_back(run.cpu_accumulated_time / iterations);
        }
    }
    double seconds(const std::string& name) const { return median(wall, name); }
    double cpuSeconds(const std::string& name) const { return median(processor, name); }

private:
    using Samples = std::map<std::string, std::vector<double>>;
    static double median(const Samples& samples, const std::string& name) {
        const auto found = samples.find(name);
        if (found == samples.end())
            return 0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    Samples wall, processor;
};

void registerCase(const Case& c) {
    const std::string name = c.name();
    benchmark::RegisterBenchmark(("frame/" + name).c_str(), frame, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(("frame_floor/" + name).c_str(), frameFloor, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("shading/" + name).c_str(), shadingPass, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("smoothing/" + name).c_str(), smoothingPasses, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("frame_literal/" + name).c_str(), literalFrame, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(c.width > 2000 ? 2 : 5);
}

double megabytes(double bytes) {
    return bytes / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    // --instructions=baseline|avx2|avx512 measures the loops of a narrower set than the widest
    // this processor runs.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--instructions=", 0) != 0)
            continue;
        bool known = false;
        for (InstructionSet set : supportedInstructionSets())
            if (arg.substr(15) == nameOf(set)) {
                instructions = set;
                known = true;
            }
        if (!known) {
            std::fprintf(stderr, "this processor does not run %s\n", arg.c_str() + 15);
            return 2;
        }
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        break;
    }
    std::printf("instructions: %s\n", nameOf(instructions));
    registerCase(uhd);
    registerCase(fullHd);
    benchmark::RegisterBenchmark(("layout/" + uhd.name()).c_str(), layout, uhd)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("layout_floor/" + uhd.name()).c_str(), layoutFloor, uhd)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("layout_literal/" + uhd.name()).c_str(), literalLayout, uhd)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(2);

    // Each benchmark runs three times, the runs of all of them shuffled, and each figure is the
    // median: a pass and its memory floor are then measured at the same times of a run, so a
    // machine whose speed drifts moves both sides of a ratio alike. Flags given override these.
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=3"),
                            const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const int workers = TThread::processorCount();
    const auto seconds = [&](const std::string& name) { return collector.seconds(name); };
    std::printf("\n");
    for (const Case& c : {uhd, fullHd}) {
        const std::string name = c.name();
        const double fast = seconds("frame/" + name), floor = seconds("frame_floor/" + name);
        if (fast == 0 || floor == 0)
            continue;
        const auto [read, written] = frameBytes(c);
        std::printf("frame %dx%d, %d moons, %d workers: %.1f ms = %.2f x the memory floor "
                    "(%.1f ms for %.0f MB)",
                    c.width, c.height, c.moons, workers, fast * 1e3, fast / floor, floor * 1e3,
                    megabytes(static_cast<double>(read + written)));
        if (const double literal = seconds("frame_literal/" + name))
            std::printf("; %.1f x faster than the literal (%.0f ms)", literal / fast,
                        literal * 1e3);
        std::printf("\n");
        if (c.width == fullHd.width)
            std::printf("saver at %d frames a second, %dx%d: %.1f%% of the machine's processors\n",
                        framesPerSecond, c.width, c.height,
                        100.0 * collector.cpuSeconds("frame/" + name) * framesPerSecond / workers);
    }
    const double layoutTime = seconds("layout/" + uhd.name());
    const double layoutFloorTime = seconds("layout_floor/" + uhd.name());
    if (layoutTime > 0 && layoutFloorTime > 0) {
        std::printf(
            "layout %dx%d, %d moons: %.1f ms = %.2f x its memory floor (%.1f ms for %.0f MB)",
            uhd.width, uhd.height, uhd.moons, layoutTime * 1e3, layoutTime / layoutFloorTime,
            layoutFloorTime * 1e3, megabytes(static_cast<double>(layoutBytes(uhd))));
        if (const double literal = seconds("layout_literal/" + uhd.name()))
            std::printf("; %.1f x faster than the literal (%.0f ms)", literal / layoutTime,
                        literal * 1e3);
        std::printf("\n");
    }
    benchmark::Shutdown();
}
