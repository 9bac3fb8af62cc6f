#pragma once
// The system's answers as the tests give them: the real file system for a program whose file a
// test names, per-user values that a test sets, timers that tick only when a test says, and a
// processor count and instruction set that a test chooses.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/files/PortableFiles.h"
#include "platform/TickSchedule.h"

// Per-user values in memory: an entry is that value, and a write makes one.
class FakeUserValues : public UserValues {
public:
    std::string readUserString(const std::string& key, const std::string& name) const override {
        const auto found = values.find({key, name});
        return found != values.end() ? found->second : std::string();
    }
    void writeUserString(const std::string& key, const std::string& name,
                         const std::string& value) override {
        values[{key, name}] = value;
    }
    std::string userSettingsFolder() const override { return folder; }

    std::map<std::pair<std::string, std::string>, std::string> values;
    std::string folder; // the user's own settings folder; none by default
};

// Timers that tick only when fireDueTimers is called: the stand-in for an event loop's turn.
class TestTimers : public Timers {
public:
    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override;
    // Runs the ticks of the enabled timers that are due at `now`, one per timer.
    void fireDueTimers(TickSchedule::Clock::time_point now);

private:
    class TestTimer;
    std::vector<TestTimer*> timers;
};

struct TestPlatform {
    TestPlatform() = default;
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    PortableFiles files;
    FakeUserValues userValues;
    TestTimers timers;
    SystemProcessors processors;
    Platform platform{files, userValues, timers, processors};
};
