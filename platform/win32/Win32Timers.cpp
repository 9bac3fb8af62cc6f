#include "Win32Timers.h"

#include <windows.h>

#include <map>

namespace {
// Thread timers: the system calls back with the timer's number, which finds its owner here.
class Win32Timer : public Timer {
public:
    Win32Timer(TimerInterval interval, TimerCallback onTick)
        : interval(static_cast<UINT>(interval.count())), onTick(std::move(onTick)) {}
    ~Win32Timer() override { setEnabled(false); }

    void setEnabled(bool enabled) override {
        if (enabled && !id) {
            id = SetTimer(nullptr, 0, interval, &Win32Timer::tick);
            running()[id] = this;
        } else if (!enabled && id) {
            KillTimer(nullptr, id);
            running().erase(id);
            id = 0;
        }
    }
    bool enabled() const override { return id != 0; }

private:
    static std::map<UINT_PTR, Win32Timer*>& running() {
        static std::map<UINT_PTR, Win32Timer*> timers; // the GUI thread's timers only
        return timers;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
        const auto found = running().find(id);
        if (found == running().end())
            return;
        try {
            found->second->onTick();
        } catch (...) {
            // A frame that fails is skipped; a box every 40 ms would help nobody.
        }
    }

    UINT interval;
    TimerCallback onTick;
    UINT_PTR id = 0;
};
} // namespace

std::unique_ptr<Timer> Win32Timers::createTimer(TimerInterval interval, TimerCallback onTick) {
    return std::make_unique<Win32Timer>(interval, std::move(onTick));
}
