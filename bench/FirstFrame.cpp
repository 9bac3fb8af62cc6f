// The first frame of a fresh process, as a saver draws it when it starts: the scene made, its
// moons laid out, the per-pixel record built and one frame drawn, in memory that the process
// has never touched before. The benchmark starts this program once per measurement, since the cost
// lies in fresh memory, and reads what it prints.
//
//   orvane_first_frame [--instructions=SET] WIDTHxHEIGHT MOONS [WIDTHxHEIGHT]
//       draws the first frame (with the widest loops unless a set is given); with a second
//       size, then resizes to it and draws again
//   orvane_first_frame --floor BYTES
//       only writes BYTES of fresh memory once, with one thread per processor: the floor
//
// It prints the monotonic clock's time (in nanoseconds) when the first frame was finished, the
// milliseconds that the resize and its frame took (0 without one), then its peak resident memory
// in kilobytes and the page faults it took.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "InstructionOption.h"
#include "platform/memory/PixelMemory.h"
#include "platform/threads/TThread.h"
#include "platform/headless/HeadlessImage.h"
#include "platform/Processors.h"
#include "scene/SceneDescription.h"

namespace {
long long now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool parseSize(const char* text, int& width, int& height) {
    char rest = 0;
    return std::sscanf(text, "%dx%d%c", &width, &height, &rest) == 2 && width > 0 && height > 0;
}

// A count of nought or more, written in decimal and nothing else.
bool parseCount(const char* text, long long& count) {
    char rest = 0;
    return std::sscanf(text, "%lld%c", &count, &rest) == 1 && count >= 0;
}

// The peak resident memory of this program's own memory, in kilobytes. (The getrusage figure
// would not do: across exec it keeps the peak of the process that started this one.)
long peakKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long peak = 0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
            break;
    if (status)
        std::fclose(status);
    return peak;
}

void report(long long finished, double resizeMs) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %.3f %ld %ld\n", finished, resizeMs, peakKilobytes(), usage.ru_minflt);
}

int floor(std::size_t bytes) {
    const int threads = TThread::processorCount();
    void* block = pixelMemory::allocate(bytes);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([=] {
            const std::size_t from = bytes * t / threads, to = bytes * (t + 1) / threads;
            std::memset(static_cast<char*>(block) + from, t + 1, to - from);
        });
    for (auto& writer : writers)
        writer.join();
    report(now(), 0);
    pixelMemory::release(block, bytes);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    InstructionSet set = widestInstructionSet();
    if (!bench::takeInstructionsOption(argc, argv, set))
        return 2;
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    long long bytes = 0, moons = 0;
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0 && parseCount(argv[2], bytes) &&
        bytes > 0)
        return floor(static_cast<std::size_t>(bytes));
    int width = 0, height = 0, nextWidth = 0, nextHeight = 0;
    if (help || (argc != 3 && argc != 4) || !parseSize(argv[1], width, height) ||
        !parseCount(argv[2], moons) || moons > 10000 ||
        (argc == 4 && !parseSize(argv[3], nextWidth, nextHeight))) {
        std::fprintf(help ? stdout : stderr,
                     "usage: %s [--instructions=SET] WIDTHxHEIGHT MOONS [WIDTHxHEIGHT] | --floor "
                     "BYTES\n",
                     argv[0]);
        return help ? 0 : 2;
    }
    SystemProcessors processors(TThread::processorCount(), set);
    HeadlessImage image(width, height);
    SunOrbit sun;
    TOrvane scene(&image, processors, SeededScene{static_cast<int>(moons), true, 20261216}, sun);
    scene.step();
    const long long finished = now();
    double resizeMs = 0;
    if (nextWidth > 0) {
        image.resize(nextWidth, nextHeight);
        scene.layoutMoons();
        scene.step();
        resizeMs = (now() - finished) / 1e6;
    }
    report(finished, resizeMs);
    return 0;
}
