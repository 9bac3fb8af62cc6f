// The speed figures: each measured as a ratio inside one run, against the literal version of
// the tests and against the memory floors of this machine, so that a busy machine moves both
// sides of a ratio alike. One summary line per figure comes at the end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "BandedSmoothing.h"
#include "InstructionOption.h"
#include "MemoryFloor.h"
#include "Oracle.h"
#include "Scenes.h"
#include "platform/InstructionSets.h"
#include "platform/threads/TThread.h"
#include "platform/headless/HeadlessImage.h"
#include "platform/Processors.h"
#include "scene/RowKernels.h"
#include "scene/SceneDescription.h"
#include "scene/TOrvane.h"

namespace {
constexpr int framesPerSecond = 25;
constexpr double peakMemoryTarget = 415;              // MB at 3840x2160 with 250 moons, as it was
InstructionSet instructions = widestInstructionSet(); // what the scenes' loops use

using bench::angles;
using bench::Case;
using bench::fullHd;
using bench::uhd;

// One scene per case, laid out from a fixed seed, made on first use and kept for the run.
struct Scene {
    explicit Scene(const Case& c)
        : image(c.width, c.height), processors(TThread::processorCount(), instructions),
          scene(std::make_unique<TOrvane>(&image, processors,
                                          SeededScene{c.moons, true, bench::sceneSeed}, sun)) {
        moons = oracle::moonsOf(*scene);
    }
    const oracle::SevenBuffers& literalBuffers() {
        if (!buffers)
            buffers = oracle::buildBuffers(image.width(), image.height(), moons);
        return *buffers;
    }
    HeadlessImage image;
    SystemProcessors processors;
    SunOrbit sun;
    std::unique_ptr<TOrvane> scene;
    std::vector<oracle::Moon> moons;
    std::optional<oracle::SevenBuffers> buffers;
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
        s.scene->drawAt(angles[k++ % std::size(angles)]);
    }
}

// The two costly passes of a frame on their own, to show where its time goes.
void shadingPass(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    s.scene->placeSun(angles[0]);
    for (auto _ : state)
        s.scene->shadeMoons();
}

void smoothingPasses(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    s.scene->placeSun(angles[0]);
    s.scene->shadeMoons();
    const auto shaded = s.image.pixels;
    // The scene's smoothing, on a team of the same size with the same loops.
    BandWorkers workers(s.processors.processorCount());
    BandedSmoothing smoothing(&s.image, 0, workers, rowKernelsFor(instructions).smoothing);
    for (auto _ : state) {
        state.PauseTiming();
        s.image.pixels = shaded; // smoothing works in place: start each time from the shading
        state.ResumeTiming();
        smoothing.smooth();
    }
}

// What any frame must do at least: write the picture once.
std::size_t pictureBytes(const Case& c) {
    return static_cast<std::size_t>(c.width) * c.height * 4;
}

// The layout's floor, fixed the same way: the seven buffers (39 bytes a pixel) and the picture's
// clear, as a layout once wrote them.
std::size_t layoutBytes(const Case& c) {
    return static_cast<std::size_t>(c.width) * c.height * (39 + 4);
}

// What a layout writes now: the record (depth and moon, 6 bytes a pixel) and the picture.
std::size_t recordBytes(const Case& c) {
    return static_cast<std::size_t>(c.width) * c.height * (6 + 4);
}

void floorOf(benchmark::State& state, std::size_t readBytes, std::size_t writtenBytes) {
    MemoryFloor floor(readBytes, writtenBytes, TThread::processorCount());
    for (auto _ : state)
        floor.stream();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * floor.bytes()));
}

void frameFloor(benchmark::State& state, const Case& c) {
    const auto [read, written] = bench::frameBytes(c);
    floorOf(state, read, written);
}

void pictureFloor(benchmark::State& state, const Case& c) {
    floorOf(state, 0, pictureBytes(c));
}

void layoutFloor(benchmark::State& state, const Case& c) {
    floorOf(state, 0, layoutBytes(c));
}

void literalFrame(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    const auto& buffers = s.literalBuffers();
    const int workers = s.processors.processorCount();
    std::size_t k = 0;
    for (auto _ : state) {
        auto picture = oracle::frame(buffers, c.width, c.height, angles[k++ % std::size(angles)],
                                     true, workers);
        benchmark::DoNotOptimize(picture.data());
    }
}

void layout(benchmark::State& state, const Case& c) {
    Scene& s = sceneFor(c);
    for (auto _ : state) // the layouts that follow the seed's first, the same on every run
        s.scene->layoutMoons();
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

// The first frame in a fresh process: the helper program, started anew for each measurement,
// says when its frame was done; the time counts from just before it was started.
struct FreshRun {
    double seconds = 0;       // from the start of the process to its first finished frame
    double resizeSeconds = 0; // a resize, its layout and the next frame, when asked for
    double peakMegabytes = 0; // resident memory at the end
};

long long monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string helperPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "orvane_first_frame")
        .string();
}

FreshRun runFresh(const std::vector<std::string>& arguments) {
    const std::string path = helperPath();
    // The helper draws with the set this run measures, not the widest it finds for itself.
    std::string set = std::string("--instructions=") + nameOf(instructions);
    std::vector<char*> argv{const_cast<char*>(path.c_str()), set.data()};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("no pipe for the helper");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t child = 0;
    const long long start = monotonicNanoseconds();
    const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char chunk[256];
    for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    if (failed || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("the helper " + path + " failed");
    long long finished = 0;
    double resizeMs = 0;
    long peakKb = 0, faults = 0;
    if (std::sscanf(text.c_str(), "%lld %lf %ld %ld", &finished, &resizeMs, &peakKb, &faults) != 4)
        throw std::runtime_error("the helper said: " + text);
    return {(finished - start) / 1e9, resizeMs / 1e3, peakKb * 1024 / 1e6};
}

std::map<std::string, std::vector<double>> peakMegabytes; // of the first frames, by case

void timeFresh(benchmark::State& state, const std::vector<std::string>& arguments,
               bool afterResize) {
    for (auto _ : state) {
        try {
            const FreshRun run = runFresh(arguments);
            state.SetIterationTime(afterResize ? run.resizeSeconds : run.seconds);
            if (!afterResize && arguments[0] != "--floor")
                peakMegabytes[arguments[0] + "/" + arguments[1]].push_back(run.peakMegabytes);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}

std::string sizeOf(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

void firstFrame(benchmark::State& state, const Case& c) {
    timeFresh(state, {sizeOf(c.width, c.height), std::to_string(c.moons)}, false);
}

// A resize from half the width and height: the buffers all move to fresh memory.
void frameAfterResize(benchmark::State& state, const Case& c) {
    timeFresh(
        state,
        {sizeOf(c.width / 2, c.height / 2), std::to_string(c.moons), sizeOf(c.width, c.height)},
        true);
}

// What a first frame must do at the least: start a process and write the memory of the
// record and the picture once.
void firstFrameFloor(benchmark::State& state, const Case& c) {
    timeFresh(state, {"--floor", std::to_string(recordBytes(c))}, false);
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
    benchmark::RegisterBenchmark(("picture_floor/" + name).c_str(), pictureFloor, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("shading/" + name).c_str(), shadingPass, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("smoothing/" + name).c_str(), smoothingPasses, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    using Run = void (*)(benchmark::State&, const Case&);
    for (auto [label, run] : {std::pair<std::string, Run>{"first_frame/", firstFrame},
                              std::pair<std::string, Run>{"first_frame_floor/", firstFrameFloor},
                              std::pair<std::string, Run>{"frame_after_resize/", frameAfterResize}})
        benchmark::RegisterBenchmark((label + name).c_str(), run, c)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(2);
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
    if (!bench::takeInstructionsOption(argc, argv, instructions))
        return 2;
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
    if (std::find(argv + 1, argv + argc, std::string("--help")) != argv + argc)
        std::printf("usage: %s [--instructions=SET] [Google Benchmark's options below]\n"
                    "  --instructions=SET   the loops to measure (this processor runs: %s)\n",
                    argv[0], bench::runnableSetNames().c_str());
    benchmark::Initialize(&count, args.data());
    // A mistyped option would otherwise be passed over, and a long run measure what was not meant.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const int workers = TThread::processorCount();
    const auto seconds = [&](const std::string& name) { return collector.seconds(name); };
    const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("\n");
    for (const Case& c : {uhd, fullHd}) {
        const std::string name = c.name();
        const double fast = seconds("frame/" + name), floor = seconds("frame_floor/" + name);
        const double physical = seconds("picture_floor/" + name);
        if (fast == 0 || floor == 0 || physical == 0)
            continue;
        const auto [read, written] = bench::frameBytes(c);
        const double target = c.width == uhd.width ? 4e-3 : 1e-3;
        std::printf("frame %dx%d, %d moons, %d workers: %.1f ms = %.2f x the bytes it moves "
                    "(%.1f ms for %.0f MB) = %.2f x the physical floor (%.1f ms to write the "
                    "picture once)",
                    c.width, c.height, c.moons, workers, fast * 1e3, fast / floor, floor * 1e3,
                    megabytes(static_cast<double>(read + written)), fast / physical,
                    physical * 1e3);
        if (const double literal = seconds("frame_literal/" + name))
            std::printf("; %.1f x faster than the literal (%.0f ms)", literal / fast,
                        literal * 1e3);
        std::printf("; target %.0f ms: %s\n", target * 1e3, verdict(fast <= target));
        if (c.width == fullHd.width)
            std::printf("frames alone at %d a second, %dx%d: %.1f%% of the machine's processors\n",
                        framesPerSecond, c.width, c.height,
                        100.0 * collector.cpuSeconds("frame/" + name) * framesPerSecond / workers);
    }
    for (const Case& c : {uhd, fullHd}) {
        const std::string name = c.name();
        const double first = seconds("first_frame/" + name);
        const double floor = seconds("first_frame_floor/" + name);
        const double resized = seconds("frame_after_resize/" + name);
        if (first == 0 || floor == 0)
            continue;
        const double target = c.width == uhd.width ? 0.080 : 0.025;
        std::printf("first frame %dx%d, %d moons, from the start of a fresh process: %.1f ms = "
                    "%.2f x the floor (%.1f ms to start and write its %.0f MB once); target "
                    "%.0f ms: %s\n",
                    c.width, c.height, c.moons, first * 1e3, first / floor, floor * 1e3,
                    megabytes(static_cast<double>(recordBytes(c))), target * 1e3,
                    verdict(first <= target));
        if (resized > 0)
            std::printf("  after a resize from %dx%d: %.1f ms = %.2f x that floor; target %.0f "
                        "ms: %s\n",
                        c.width / 2, c.height / 2, resized * 1e3, resized / floor, target * 1e3,
                        verdict(resized <= target));
        auto& peaks = peakMegabytes[c.name()];
        if (!peaks.empty()) {
            std::sort(peaks.begin(), peaks.end());
            const double peak = peaks[peaks.size() / 2];
            std::printf("  peak resident memory: %.0f MB", peak);
            if (c.width == uhd.width)
                std::printf("; target %.0f MB: %s", peakMemoryTarget,
                            verdict(peak <= peakMemoryTarget));
            std::printf("\n");
        }
    }
    const double layoutTime = seconds("layout/" + uhd.name());
    const double layoutFloorTime = seconds("layout_floor/" + uhd.name());
    if (layoutTime > 0 && layoutFloorTime > 0) {
        std::printf(
            "layout %dx%d, %d moons: %.1f ms = %.2f x its memory floor (%.1f ms for %.0f MB, "
            "the buffers it once wrote; it writes %.0f MB now)",
            uhd.width, uhd.height, uhd.moons, layoutTime * 1e3, layoutTime / layoutFloorTime,
            layoutFloorTime * 1e3, megabytes(static_cast<double>(layoutBytes(uhd))),
            megabytes(static_cast<double>(recordBytes(uhd))));
        if (const double literal = seconds("layout_literal/" + uhd.name()))
            std::printf("; %.1f x faster than the literal (%.0f ms)", literal / layoutTime,
                        literal * 1e3);
        std::printf("; target 2.5 x: %s\n", verdict(layoutTime / layoutFloorTime <= 2.5));
    }
    benchmark::Shutdown();
}
