#include "OutputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {
constexpr const char* standardOutput = "-";

// The file behind a name, as the system knows it; nothing when there is none yet.
std::optional<std::pair<dev_t, ino_t>> fileBehind(const std::string& name) {
    struct stat status {};
    const int result =
        name == standardOutput ? fstat(STDOUT_FILENO, &status) : stat(name.c_str(), &status);
    if (result != 0)
        return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

// The name with its links, "." and ".." resolved as far as its folders exist.
std::string resolved(const std::string& name) {
    namespace fs = std::filesystem;
    constexpr int mostLinks = 40; // the kernel's own limit on a chain of links
    // Made absolute first: a relative name none of whose folders exists is left relative.
    std::error_code error;
    auto path = fs::absolute(name, error);
    if (error)
        return name;
    // A link to a file not written yet is where the write will land, and weakly_canonical
    // stops at a link whose target is missing: follow such links by hand.
    for (int hops = 0; hops < mostLinks && fs::is_symlink(fs::symlink_status(path, error));
         ++hops) {
        const auto target = fs::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const auto canonical = fs::weakly_canonical(path, error);
    return error ? name : canonical.string();
}

[[noreturn]] void fail(const std::string& name) {
    throw std::runtime_error("cannot write to " + streamName(name) + ": " + std::strerror(errno));
}
} // namespace

bool isOutputStream(const std::string& name) {
    if (name == standardOutput)
        return true;
    struct stat target {};
    // Following links: /dev/stdout is a link to whatever standard output is.
    return stat(name.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode);
}

std::string streamName(const std::string& name) {
    return name == standardOutput ? "standard output" : "\"" + name + "\"";
}

void writeToStream(const std::string& name, std::span<const std::uint8_t> bytes) {
    const bool own = name != standardOutput;
    const int fd = own ? open(name.c_str(), O_WRONLY | O_CLOEXEC) : STDOUT_FILENO;
    if (fd < 0)
        fail(name);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = errno;
            if (own)
                close(fd);
            errno = error;
            fail(name);
        }
        done += static_cast<std::size_t>(written);
    }
    if (own && close(fd) != 0)
        fail(name);
}

bool sameOutput(const std::string& first, const std::string& second) {
    if (first == second)
        return true;
    if (first != standardOutput && second != standardOutput && resolved(first) == resolved(second))
        return true; // neither written yet
    const auto a = fileBehind(first), b = fileBehind(second);
    return a && b && *a == *b;
}
