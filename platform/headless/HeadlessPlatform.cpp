/*
 * Runs the program without a desktop: user strings live in a map, file calls reach the real disk
 * through standardFiles, and timers tick when fireDueTimers() is given a time. Each timer lists
 * itself with the platform for as long as it exists, so the platform must outlive its timers.
 */
#include "HeadlessPlatform.h"

#include <algorithm>
#include <filesystem>

#include "../StandardFiles.h"
#include "../TThread.h"

class HeadlessPlatform::HeadlessTimer : public Timer {
public:
    HeadlessTimer(HeadlessPlatform& owner, TimerInterval interval, TimerCallback onTick)
        : owner(owner), schedule(interval), onTick(std::move(onTick)) {
        owner.timers.push_back(this);
    }
    ~HeadlessTimer() override { std::erase(owner.timers, this); }

    void setEnabled(bool enabled) override {
        // Enabling a running timer does nothing, so repeated calls do not restart its interval.
        if (enabled && !schedule.running())
            schedule.start(TickSchedule::Clock::now());
        else if (!enabled)
            schedule.stop();
    }
    bool enabled() const override { return schedule.running(); }

    HeadlessPlatform& owner;
    TickSchedule schedule;
    TimerCallback onTick;
};

HeadlessPlatform::HeadlessPlatform() : processors(TThread::processorCount()) {}

std::string HeadlessPlatform::readUserString(const std::string& key,
                                             const std::string& name) const {
    // A missing entry reads as "", the same as a stored empty string.
    const auto found = userStrings.find({key, name});
    return found != userStrings.end() ? found->second : std::string();
}

void HeadlessPlatform::writeUserString(const std::string& key, const std::string& name,
                                       const std::string& value) {
    userStrings[{key, name}] = value;
}

std::string HeadlessPlatform::userSettingsFolder() const {
    return userFolder;
}

void HeadlessPlatform::createFolders(const std::string& folder) {
    standardFiles::createFolders(folder);
}

bool HeadlessPlatform::fileExists(const std::string& path) const {
    return standardFiles::fileExists(path);
}

bool HeadlessPlatform::folderWritable(const std::string& folder) const {
    return standardFiles::folderWritable(folder);
}

std::string HeadlessPlatform::readFile(const std::string& path, std::size_t maxBytes) const {
    return standardFiles::readFile(path, maxBytes);
}

void HeadlessPlatform::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    standardFiles::replaceFile(path, bytes);
}

std::unique_ptr<Timer> HeadlessPlatform::createTimer(TimerInterval interval, TimerCallback onTick) {
    return std::make_unique<HeadlessTimer>(*this, interval, std::move(onTick));
}

void HeadlessPlatform::fireDueTimers(TickSchedule::Clock::time_point now) {
    // A handler may disable or delete timers, so walk a copy and skip the ones that went away.
    const auto snapshot = timers;
    // The search must come before any use of the pointer: if A's handler deletes B, B's destructor
    // takes it off the live list, and the copy's pointer to B is skipped unread. A timer created
    // by a handler is not in the copy and waits for the next call.
    for (HeadlessTimer* timer : snapshot)
        if (std::find(timers.begin(), timers.end(), timer) != timers.end() &&
            timer->schedule.takeTick(now))
            timer->onTick();
}
