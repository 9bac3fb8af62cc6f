/*
 * Gives each timer its own monotonic timer descriptor, which setEnabled arms and disarms. A poll
 * loop waits on what descriptors() returns, then calls runDue(), which reads each descriptor
 * without blocking and runs the callback at most once per timer. A timer enters the owner's list
 * when made and leaves it when destroyed, through a reference, so the owner must outlive its
 * timers.
 */
#include "TimerFdTimers.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace {
timespec timespecOf(std::chrono::nanoseconds span) {
    return {static_cast<time_t>(span.count() / 1000000000),
            static_cast<long>(span.count() % 1000000000)};
}
} // namespace

class TimerFdTimers::FdTimer : public Timer {
public:
    FdTimer(TimerFdTimers& owner, TimerInterval interval, TimerCallback onTick)
        : owner(owner), interval(interval), onTick(std::move(onTick)),
          descriptor(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
        if (descriptor < 0)
            throw std::system_error(errno, std::generic_category(), "cannot make a timer");
        owner.timers.push_back(this);
    }
    ~FdTimer() override {
        std::erase(owner.timers, this);
        close(descriptor);
    }

    void setEnabled(bool enable) override {
        if (enable == running)
            return;
        running = enable;
        // Left all zero when disabling, which disarms the descriptor.
        itimerspec times{};
        if (enable) {
            const auto now = std::chrono::steady_clock::now();
            // With a 50 ms interval and a last tick 20 ms ago, the first wait is 30 ms; after a
            // pause longer than the interval it is 1 ns, so the tick falls due at once.
            const auto wait = lastTick + interval > now ? lastTick + interval - now
                                                        : std::chrono::nanoseconds(1); // 0 disarms
            times = {timespecOf(interval), timespecOf(wait)};
        }
        timerfd_settime(descriptor, 0, &times, nullptr);
    }
    bool enabled() const override { return running; }

    int fd() const { return descriptor; }
    // Takes the expirations that fell due, if any, as one tick.
    bool takeTick() {
        std::uint64_t expirations = 0;
        // With nothing expired the non-blocking read fails at once. Otherwise it yields the number
        // of expirations since the last read and resets it, so three missed ones make one tick.
        if (read(descriptor, &expirations, sizeof expirations) != sizeof expirations ||
            !expirations)
            return false;
        lastTick = std::chrono::steady_clock::now();
        return running;
    }
    void tick() { onTick(); }

private:
    TimerFdTimers& owner;
    TimerInterval interval;
    TimerCallback onTick;
    int descriptor;
    bool running = false;
    std::chrono::steady_clock::time_point lastTick{};
};

std::unique_ptr<Timer> TimerFdTimers::createTimer(TimerInterval interval, TimerCallback onTick) {
    return std::make_unique<FdTimer>(*this, interval, std::move(onTick));
}

std::vector<int> TimerFdTimers::descriptors() const {
    std::vector<int> fds;
    for (const FdTimer* timer : timers)
        fds.push_back(timer->fd());
    return fds;
}

void TimerFdTimers::runDue() {
    // A tick may disable, make or destroy timers (a clock that stops): each timer is looked up
    // again before its tick runs.
    const std::vector<FdTimer*> before = timers;
    for (FdTimer* timer : before)
        if (std::find(timers.begin(), timers.end(), timer) != timers.end() && timer->takeTick())
            timer->tick();
}
