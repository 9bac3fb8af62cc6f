/*
 * Wraps a monotonic timerfd that a poll loop waits on. After each tick the loop calls
 * acknowledge(), which drains the descriptor and notes the time; start() uses that time to place
 * its first tick, and stop() leaves it untouched.
 */
#include "FrameTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace {
timespec timespecOf(std::chrono::nanoseconds span) {
    return {static_cast<time_t>(span.count() / 1000000000),
            static_cast<long>(span.count() % 1000000000)};
}
} // namespace

FrameTimer::FrameTimer() : descriptor(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the frame timer");
}

FrameTimer::~FrameTimer() {
    close(descriptor);
}

void FrameTimer::start() {
    if (running)
        return;
    running = true;
    const auto now = std::chrono::steady_clock::now();
    // If the last tick was 10 ms ago, the first one comes in 30 ms; if it was 100 ms ago, it comes
    // at once.
    const auto wait = lastTick + interval > now ? lastTick + interval - now
                                                : std::chrono::nanoseconds(1); // 0 would disarm
    itimerspec times{timespecOf(interval), timespecOf(wait)};
    timerfd_settime(descriptor, 0, &times, nullptr);
}

void FrameTimer::stop() {
    running = false;
    itimerspec none{};
    timerfd_settime(descriptor, 0, &none, nullptr);
}

void FrameTimer::acknowledge() {
    std::uint64_t expirations = 0;
    [[maybe_unused]] const auto got = read(descriptor, &expirations, sizeof expirations);
    lastTick = std::chrono::steady_clock::now();
}
