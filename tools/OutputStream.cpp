#include "OutputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {
constexpr const char* standardOutput = "-";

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
