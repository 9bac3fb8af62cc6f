#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

class FileOperations;

// A file that could not be opened, read, created or replaced: "Cannot ACTION "PATH": REASON".
// what() shows the path as text (pathText) for a window, whose toolkit reads UTF-8. A terminal
// reads the path's own bytes in the user's locale, as it does in a listing of the folder, so a
// command-line program prints withPathAsGiven(): converted, a Latin-1 name would show as UTF-8
// in a Latin-1 terminal and a name in another encoding would lose its bytes.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& action, const std::string& path, const std::string& reason);
    std::string withPathAsGiven() const;

private:
    std::string action, path, reason;
};

// File operations written once for every platform: on the C++ standard library, and, where
// that says too little, on the small set of system calls in FileOperations.
namespace standardFiles {
bool fileExists(const std::string& path);
bool folderWritable(const std::string& folder);
// Up to maxBytes from the start of the file; throws FileError when it exists but cannot be read.
std::string readFile(const std::string& path, std::size_t maxBytes);

// Creates the folder and the missing folders above it, each readable by its owner alone.
// Throws std::runtime_error naming the folder when one cannot be made.
void createFolders(const std::string& folder);

// Replaces the file at `path` by `bytes` so that, whatever fails or however the power goes,
// the file holds either its old contents or the new ones, never a mix:
//   - the bytes go to a new temporary file beside the target, created exclusively under a
//     name of its own that fits the file system's limit however long the target's name is;
//   - the temporary is flushed to the disk, then renamed over the target, then the folder is
//     flushed, so that the rename itself is kept;
//   - a symbolic link is written through: the file it names is replaced, the link stays;
//   - the target's permissions (or attributes) are kept, read-only included;
//   - temporaries that an earlier, killed replacement of the same target left are removed.
// Throws FileError with the system's reason; nothing is left behind.
void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);
void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 FileOperations& files);

// From this call on, a termination request (SIGTERM, SIGINT, or the console's close on
// Windows) first deletes the temporary of any replacement under way, then ends the process as
// the request would have.
void removeTemporariesOnTermination();
} // namespace standardFiles
