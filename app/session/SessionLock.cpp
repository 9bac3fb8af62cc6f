#include "SessionLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The X11 display ":0.1" is the screen 1 of the display ":0", and "unix:0" is ":0" by its
// socket's name: one session, one lock.
std::string sameDisplay(std::string display) {
    if (display.rfind("unix:", 0) == 0)
        display.erase(0, 4);
    const std::size_t colon = display.rfind(':');
    const std::size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
    return colon == std::string::npos || dot == std::string::npos ? display : display.substr(0, dot);
}

// A folder of the user's own that nobody else can write in, where $XDG_RUNTIME_DIR is unset
// (an X session started without a login manager): made 0700, and refused when someone else
// made it first.
std::string privateTemporaryFolder(const std::string& temporaryFolder) {
    const std::string folder = temporaryFolder + "/orvane-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != getuid() || (status.st_mode & 077) != 0)
        return "";
    return folder;
}

int openLockFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}
} // namespace

std::string sessionLockPath(const std::string& purpose, const std::string& display,
                            const std::string& runtimeFolder,
                            const std::string& temporaryFolder) {
    const std::string folder =
        runtimeFolder.empty() ? privateTemporaryFolder(temporaryFolder) : runtimeFolder;
    if (folder.empty())
        return "";
    // A Wayland display may be named by a path: its slashes would make folders of the name.
    std::string name = sameDisplay(display);
    for (char& c : name)
        if (c == '/')
            c = '_';
    return folder + "/orvane-" + purpose + "-" + name + ".lock";
}

bool waylandSession() { return !environment("WAYLAND_DISPLAY").empty(); }

std::string sessionDisplay(bool wayland) {
    if (!wayland)
        return environment("DISPLAY");
    const std::string display = environment("WAYLAND_DISPLAY");
    return display.empty() ? "wayland-0" : display;
}

std::optional<SessionLock> SessionLock::take(const std::string& purpose,
                                             const std::string& display) {
    // No display: the program is about to say so and end, with nothing to keep out.
    const std::string path =
        display.empty() ? "" : sessionLockPath(purpose, display, environment("XDG_RUNTIME_DIR"));
    const int file = path.empty() ? -1 : openLockFile(path);
    if (file < 0)
        return SessionLock(-1);
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        close(file);
        return std::nullopt;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(file, 0) != 0 || pwrite(file, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the number; only ending the holder from outside needs it.
    }
    return SessionLock(file);
}

std::optional<pid_t> SessionLock::holder(const std::string& purpose, const std::string& display) {
    const std::string path = sessionLockPath(purpose, display, environment("XDG_RUNTIME_DIR"));
    const int file = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::optional<pid_t> answer;
    if (flock(file, LOCK_SH | LOCK_NB) != 0) { // someone holds it
        char text[32] = {};
        const ssize_t length = pread(file, text, sizeof text - 1, 0);
        pid_t pid = 0;
        if (length > 0 && std::from_chars(text, text + length, pid).ec == std::errc() && pid > 0)
            answer = pid;
    }
    close(file);
    return answer;
}

SessionLock::SessionLock(SessionLock&& other) noexcept : descriptor(other.descriptor) {
    other.descriptor = -1;
}

SessionLock::~SessionLock() {
    if (descriptor >= 0)
        close(descriptor); // the kernel lets go of the lock with the last descriptor
}
