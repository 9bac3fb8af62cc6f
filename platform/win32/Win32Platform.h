#pragma once
#include "platform/Platform.h"

// The platform on Windows: the registry, the file system through its wide-character calls (so
// that any path works), and timers from WM_TIMER, which the system generates only when the
// thread's queue is otherwise empty: a slow frame never leaves ticks queued behind it.
class Win32Platform : public Files, public UserValues, public Timers {
public:
    Win32Platform() = default;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    std::string executablePath() const override;
    char pathSeparator() const override { return '\\'; }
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

    SystemProcessors processors;
    Platform platform{*this, *this, *this, processors};
};
