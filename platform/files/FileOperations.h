#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// The system calls that replacing a file is made of, one per step, behind an interface so that
// a test can make any single step fail and see what the file holds afterwards. Each platform
// provides the real ones (systemFileOperations); the replacement itself is written once, in
// StandardFiles.cpp.
//
// A failing step throws FileStepError carrying the system's reason.
struct FileStepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FileOperations {
public:
    virtual ~FileOperations() = default;

    // The characters that separate a path's folders ("/" on POSIX, "\\/" on Windows).
    virtual std::string separators() const = 0;

    // The file that a write to `path` lands in: symbolic links followed to the file they name,
    // which need not exist yet.
    virtual std::string followLinks(const std::string& path) = 0;

    // What a replacement keeps of the file at `path` (its permission bits, or its attributes),
    // or nothing when there is no file there. Throws when what is there is no regular file.
    virtual std::optional<std::uint32_t> keptMode(const std::string& path) = 0;

    // The longest file name, in bytes, that the folder takes.
    virtual std::size_t longestName(const std::string& folder) = 0;

    // Creates a new file that no one else has (it fails when the name is taken) and opens it
    // for writing; it gets `mode` when given, the system's default for a new file otherwise.
    // False when the name is taken.
    virtual bool createNew(const std::string& path, std::optional<std::uint32_t> mode) = 0;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // The open file's contents to the disk.
    virtual void flush() = 0;
    virtual void close() = 0;
    // Renames `from` over `to`, replacing it in one step.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // The folder's entries (a rename among them) to the disk.
    virtual void flushFolder(const std::string& folder) = 0;
    // Closes the open file, if any, and deletes `path`; never fails.
    virtual void discard(const std::string& path) noexcept = 0;

    // The names in a folder ("" entries never), for finding temporaries left behind.
    virtual std::vector<std::string> namesIn(const std::string& folder) = 0;
    virtual std::uint32_t processId() = 0;
    virtual bool processRunning(std::uint32_t id) = 0;
};

// This system's calls.
std::unique_ptr<FileOperations> systemFileOperations();
