// What the team of workers costs to wake, apart from the work it runs: a pass with nothing to do
// run back to back, and a saver's frame (a long pass then a short one, on a 40 ms tick, the
// team asleep in between) against the same bands run one after another on this thread alone,
// and the same frame as one pass.
// Processor time is the whole process's (every thread's), user and system apart.
//   orvane_team_wake [WORKERS] [FRAMES]
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/threads/BandWorkers.h"

namespace {
struct Times {
    double user = 0, system = 0, processor = 0, wall = 0; // microseconds
};

double microseconds(const timeval& t) {
    return t.tv_sec * 1e6 + t.tv_usec;
}

Times now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    timespec processor{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &processor);
    const std::chrono::duration<double, std::micro> wall =
        std::chrono::steady_clock::now().time_since_epoch();
    return {microseconds(usage.ru_utime), microseconds(usage.ru_stime),
            processor.tv_sec * 1e6 + processor.tv_nsec / 1e3, wall.count()};
}

Times per(const Times& from, const Times& to, int count) {
    return {(to.user - from.user) / count, (to.system - from.system) / count,
            (to.processor - from.processor) / count, (to.wall - from.wall) / count};
}

// Work of a fixed size that the compiler cannot drop: about `units` microseconds on this core.
volatile unsigned sink;
void work(int units) {
    unsigned x = sink;
    for (int i = 0; i < units * 700; ++i)
        x = x * 1664525u + 1013904223u;
    sink = x;
}

// A 1920x1080 frame's share of a band, on two workers: about 1 ms of shading and first smoothing
// pass, then 0.15 ms of second pass.
constexpr int firstPass = 1000;
constexpr int secondPass = 150;
constexpr auto tick = std::chrono::milliseconds(40);

template <class Frame> Times frames(int count, Frame frame) {
    auto next = std::chrono::steady_clock::now() + tick;
    frame(); // the frame's memory touched and the team asleep before the clock starts
    std::this_thread::sleep_until(next);
    const Times from = now();
    for (int i = 0; i < count; ++i) {
        next += tick;
        frame();
        std::this_thread::sleep_until(next);
    }
    return per(from, now(), count);
}
} // namespace

int main(int argc, char** argv) {
    const int workers = argc > 1 ? std::atoi(argv[1]) : 2;
    const int count = argc > 2 ? std::atoi(argv[2]) : 100;
    BandWorkers team(workers);

    constexpr int passes = 20000;
    const auto nothing = [](const BandWorkers::Band&) {};
    team.run(0, 1, nothing);
    const Times from = now();
    for (int i = 0; i < passes; ++i)
        team.run(0, 1, nothing);
    const Times empty = per(from, now(), passes);
    std::printf("empty pass on %d workers: %.2f us wall, %.2f us of processor time (%.2f user, "
                "%.2f system) a pass\n",
                team.count(), empty.wall, empty.processor, empty.user, empty.system);

    const auto alone = [&] {
        for (int band = 0; band < team.count(); ++band)
            work(firstPass);
        for (int band = 0; band < team.count(); ++band)
            work(secondPass);
    };
    const auto twoPasses = [&] {
        team.run(0, team.count(), [](const BandWorkers::Band&) { work(firstPass); });
        team.run(0, team.count(), [](const BandWorkers::Band&) { work(secondPass); });
    };
    // One wake a frame instead of two: both passes in one, each band waiting at a barrier for
    // every band's first part before its second, which reads the rows of the bands beside it.
    std::atomic<int> arrived = 0;
    const auto onePass = [&] {
        arrived = 0;
        team.run(0, team.count(), [&](const BandWorkers::Band&) {
            work(firstPass);
            int now = ++arrived;
            if (now == team.count())
                arrived.notify_all();
            for (; now != team.count(); now = arrived.load())
                arrived.wait(now);
            work(secondPass);
        });
    };
    // The three taken in turns, ten frames at a time, so that a busy spell of the machine falls
    // on all of them alike.
    double processor[3] = {};
    for (int round = 0; round < count / 10; ++round) {
        processor[0] += frames(10, alone).processor;
        processor[1] += frames(10, twoPasses).processor;
        processor[2] += frames(10, onePass).processor;
    }
    for (auto& each : processor)
        each /= count / 10;
    // Only the processor time in all: the system's split of it into user and system time is
    // sampled at its clock's ticks, too coarse for a few frames' microseconds.
    std::printf("frame of two passes every 40 ms, %d frames: the work %.1f us; the team adds "
                "%.1f us of processor time a frame\n",
                count / 10 * 10, processor[0], processor[1] - processor[0]);
    std::printf("the same frame as one pass, a barrier between its parts: the team adds %.1f us "
                "of processor time a frame\n",
                processor[2] - processor[0]);
}
