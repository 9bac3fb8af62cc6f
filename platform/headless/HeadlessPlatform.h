#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../Platform.h"
#include "../TickSchedule.h"

// The platform without a window system or a user: the renderer's, and the tests' (which set
// each answer). It knows no executable and no per-user values, so a scene on it finds no
// settings file unless a test places one; its timers tick only when fireDueTimers is called.
// It has the logical processors and the real file system.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform();

    int processorCount() const override { return processors; }
    InstructionSet instructionSet() const override { return instructions; }
    std::string executablePath() const override { return exePath; }
    char pathSeparator() const override {
        return static_cast<char>(std::filesystem::path::preferred_separator);
    }
    std::string readUserString(const std::string& key, const std::string& name) const override;
    void writeUserString(const std::string& key, const std::string& name,
                         const std::string& value) override;
    std::string userSettingsFolder() const override;
    void createFolders(const std::string& folder) override;
    bool fileExists(const std::string& path) const override;
    bool folderWritable(const std::string& folder) const override;
    std::string readFile(const std::string& path, std::size_t maxBytes) const override;
    void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override;

    // Runs the ticks of this platform's enabled timers that are due at `now`, one per timer:
    // the headless stand-in for an event loop's turn.
    void fireDueTimers(TickSchedule::Clock::time_point now);

    // Answers that tests set. An entry in userStrings is that per-user value, and a write makes
    // one; a platform that reads real per-user values answers them instead. userFolder is the
    // user's own settings folder, none by default.
    int processors;
    InstructionSet instructions = widestInstructionSet();
    std::string exePath;
    std::map<std::pair<std::string, std::string>, std::string> userStrings;
    std::string userFolder;

private:
    class HeadlessTimer;
    std::vector<HeadlessTimer*> timers;
};
