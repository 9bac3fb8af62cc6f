#include "StandardFiles.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "FileOperations.h"
#include "PathText.h"

namespace fs = std::filesystem;

namespace {
std::string fileMessage(const std::string& action, const std::string& path,
                        const std::string& reason) {
    return "Cannot " + action + " \"" + path + "\": " + reason;
}

[[noreturn]] void fail(const std::string& what, const std::string& path, const std::string& why) {
    throw FileError(what, path, why);
}

// A temporary's name is the target's name (its "stem", cut short when need be), this marker,
// the process's number and eight hexadecimal digits: "Orvane.ini.tmp-4711-0a1b2c3d". The
// process's number tells a temporary whose writer has died from one being written right now.
constexpr const char* marker = ".tmp-";
constexpr std::size_t uniqueDigits = 8;
// The marker, the widest process number (ten digits), the dash and the unique digits.
constexpr std::size_t suffixRoom = 5 + 10 + 1 + uniqueDigits;

// The target's name, cut (at a character's start) so that any temporary name fits the limit.
std::string stemFor(const std::string& name, std::size_t longestName) {
    if (name.size() + suffixRoom <= longestName)
        return name;
    std::size_t cut = longestName > suffixRoom ? longestName - suffixRoom : 0;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return name.substr(0, cut);
}

std::string uniqueDigitsNow() {
    static std::atomic<std::uint32_t> counter{0};
    const auto stamp = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::uint64_t mixed = (stamp ^ (stamp >> 29)) * 0x9E3779B97F4A7C15ull + counter++;
    mixed ^= mixed >> 32;
    char digits[uniqueDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(mixed & 0xFFFFFFFFu));
    return digits;
}

// The process number in a temporary's name made from `stem`, or nothing when `name` is not one.
std::optional<std::uint32_t> writerOf(const std::string& name, const std::string& stem) {
    const std::string prefix = stem + marker;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10 ||
        rest.size() - dash - 1 != uniqueDigits)
        return std::nullopt;
    std::uint64_t id = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9')
            return std::nullopt;
        id = id * 10 + static_cast<unsigned>(rest[i] - '0');
    }
    for (std::size_t i = dash + 1; i < rest.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(rest[i])))
            return std::nullopt;
    if (id > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

// Temporaries of this target whose writer is gone were left by a replacement that was killed
// halfway. Those of a running process may be in the middle of their own replacement.
void removeLeftovers(const std::string& prefix, const std::string& stem, FileOperations& files) {
    try {
        const std::uint32_t self = files.processId();
        for (const std::string& name : files.namesIn(prefix.empty() ? "." : prefix)) {
            const auto writer = writerOf(name, stem);
            if (writer && *writer != self && !files.processRunning(*writer))
                files.discard(prefix + name);
        }
    } catch (const FileStepError&) {
        // Tidying up is no part of the replacement, which has succeeded.
    }
}
} // namespace

FileError::FileError(const std::string& action, const std::string& path, const std::string& reason)
    : std::runtime_error(fileMessage(action, pathText(path), reason)), action(action), path(path),
      reason(reason) {}

std::string FileError::withPathAsGiven() const {
    return fileMessage(action, path, reason);
}

namespace standardFiles {

bool fileExists(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    const auto status = fs::status(path, error); // follows symbolic links
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool folderWritable(const std::string& folder) {
    // Asking the permission bits would miss read-only mounts and access lists; trying is exact.
    static std::atomic<unsigned> counter{0};
    const std::string probe = (fs::path(folder) / ".orvane-probe").string() + marker +
                              std::to_string(counter++) + "-" + uniqueDigitsNow();
    std::FILE* file = std::fopen(probe.c_str(), "wbx");
    if (!file)
        return false;
    std::fclose(file);
    std::error_code ignored;
    fs::remove(probe, ignored);
    return true;
}

std::string readFile(const std::string& path, std::size_t maxBytes) {
    // Opening a FIFO waits for a writer, and a device may never end: only a regular file is
    // read, so that a hostile path cannot hold up the program's start.
    std::error_code error;
    const auto status = fs::status(path, error);
    if (!error && fs::exists(status) && !fs::is_regular_file(status))
        fail("read", path, "not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("open", path, std::strerror(errno));
    std::string bytes(maxBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
    if (in.bad())
        fail("read", path, std::strerror(errno));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    replaceFile(path, bytes, *systemFileOperations());
}

void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 FileOperations& files) {
    const char* step = "replace";
    std::string temporary;
    try {
        const std::string target = files.followLinks(path);
        const auto split = target.find_last_of(files.separators());
        // The folder with its separator, "" for a file in the working folder.
        const std::string prefix = split == std::string::npos ? "" : target.substr(0, split + 1);
        const std::string folder = prefix.empty() ? "." : prefix;
        const std::string stem = stemFor(target.substr(prefix.size()), files.longestName(folder));
        const std::string own = std::to_string(files.processId());
        const auto mode = files.keptMode(target);

        step = "create";
        for (int attempt = 0;; ++attempt) {
            temporary = prefix + stem + marker + own + "-" + uniqueDigitsNow();
            if (files.createNew(temporary, mode))
                break;
            temporary.clear();
            if (attempt == 100)
                throw FileStepError("no free temporary name beside it");
        }
        step = "write";
        files.write(bytes);
        step = "flush";
        files.flush();
        step = "write";
        files.close();
        step = "replace";
        files.rename(temporary, target);
        temporary.clear(); // it is the target now

        // Without this the rename may still be lost with the power, leaving the old file.
        step = "flush the folder of";
        files.flushFolder(folder);
        removeLeftovers(prefix, stem, files);
    } catch (const FileStepError& error) {
        if (!temporary.empty())
            files.discard(temporary);
        fail(step, path, error.what());
    }
}

} // namespace standardFiles
