#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "InstructionSets.h"
#include "Timer.h"

// What the scene needs of the system it runs on, besides its image control and its threads.
// Each toolkit shell provides one; tests and the renderer use the headless one.
class Platform {
public:
    virtual ~Platform() = default;

    // Workers per pass: the logical processors reported at start-up.
    virtual int processorCount() const = 0;

    // The instruction set that the per-pixel loops use: the widest this processor runs.
    virtual InstructionSet instructionSet() const { return widestInstructionSet(); }

    // Full path of the running executable.
    virtual std::string executablePath() const = 0;

    // Separator between the folders of a path on this system.
    virtual char pathSeparator() const = 0;

    // A per-user string setting, read only: the value, or "" when it or its key is missing.
    virtual std::string readUserString(const std::string& key, const std::string& name) const = 0;

    // Sets a per-user string setting, which readUserString returns from then on. Throws on
    // failure with a message naming the value and the system's reason.
    virtual void writeUserString(const std::string& key, const std::string& name,
                                 const std::string& value) = 0;

    // The folder of this user's own settings, used when the executable's folder is not theirs
    // to write. It may not exist yet; "" when the system names none.
    virtual std::string userSettingsFolder() const = 0;

    // Creates the folder and the missing ones above it, for this user alone. Throws on failure
    // with a message naming the folder and the system's reason.
    virtual void createFolders(const std::string& folder) = 0;

    // True when a file (not a folder) exists at the path, following symbolic links.
    virtual bool fileExists(const std::string& path) const = 0;

    // True when a new file can be created in the folder and settings may be kept there: a
    // platform may close the system's own folders even to a user who can write them.
    virtual bool folderWritable(const std::string& folder) const = 0;

    virtual std::string readFile(const std::string& path, std::size_t maxBytes) const = 0;

    // Replaces the file at `path` by `bytes` as one step: a failed or interrupted write, or a
    // lost power, leaves the old file whole or the new one. A symbolic link is written
    // through; a read-only or hidden file is replaced too and keeps its permissions or
    // attributes. Throws on failure with a message naming the file and the system's reason.
    virtual void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;

    // A timer that calls `onTick` on the GUI thread every `interval` while enabled. It starts
    // disabled.
    virtual std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) = 0;
};
