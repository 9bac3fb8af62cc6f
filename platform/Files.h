#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The file system as the settings store sees it, and where the running program's own file is.
class Files {
public:
    virtual ~Files() = default;

    // Full path of the running executable; "" where there is none to speak of.
    virtual std::string executablePath() const = 0;

    // Separator between the folders of a path on this system.
    virtual char pathSeparator() const = 0;

    // True when a file (not a folder) exists at the path, following symbolic links.
    virtual bool fileExists(const std::string& path) const = 0;

    // True when a new file can be created in the folder and settings may be kept there: a
    // system may close its own folders even to a user who can write them.
    virtual bool folderWritable(const std::string& folder) const = 0;

    // Up to maxBytes from the start of the file. Throws with a message naming the file when it
    // exists but cannot be read.
    virtual std::string readFile(const std::string& path, std::size_t maxBytes) const = 0;

    // Creates the folder and the missing ones above it, for this user alone. Throws on failure
    // with a message naming the folder and the system's reason.
    virtual void createFolders(const std::string& folder) = 0;

    // Replaces the file at `path` by `bytes` as one step: a failed or interrupted write, or a
    // lost power, leaves the old file whole or the new one. A symbolic link is written
    // through; a read-only or hidden file is replaced too and keeps its permissions or
    // attributes. Throws on failure with a message naming the file and the system's reason.
    virtual void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};
