// The file system calls of POSIX systems, and what ends a process there.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "platform/files/FileOperations.h"
#include "platform/files/PathText.h"
#include "platform/files/PendingTemporaries.h"
#include "platform/files/StandardFiles.h"

namespace {
[[noreturn]] void failStep() {
    throw FileStepError(std::strerror(errno));
}

// The temporaries being written right now, for a termination signal to delete.
PendingTemporaries<char, PATH_MAX> pending;
using PendingTemporary = PendingTemporaries<char, PATH_MAX>::Slot;

extern "C" void removePendingAndEnd(int signal) {
    // Only async-signal-safe calls here: unlink, signal, raise.
    pending.removeReady([](const char* path) { unlink(path); });
    ::signal(signal, SIG_DFL);
    raise(signal);
}

class PosixFileOperations : public FileOperations {
public:
    ~PosixFileOperations() override {
        if (descriptor >= 0)
            ::close(descriptor);
        pending.forget(slot);
    }

    std::string separators() const override { return "/"; }

    std::string followLinks(const std::string& path) override {
        namespace fs = std::filesystem;
        fs::path current = path;
        for (int hop = 0;; ++hop) {
            std::error_code error;
            if (!fs::is_symlink(fs::symlink_status(current, error)))
                return current.string();
            if (hop == 40) {
                errno = ELOOP;
                failStep();
            }
            const fs::path next = fs::read_symlink(current, error);
            if (error)
                throw FileStepError(error.message());
            current = next.is_absolute() ? next : current.parent_path() / next;
        }
    }

    std::optional<std::uint32_t> keptMode(const std::string& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            return std::nullopt;
        // A rename would put a regular file in the place of a device, a pipe or a socket: a
        // picture written to /dev/full through a link would destroy the device node.
        if (!S_ISREG(status.st_mode))
            throw FileStepError("it is not a regular file");
        return static_cast<std::uint32_t>(status.st_mode & 07777);
    }

    std::size_t longestName(const std::string& folder) override {
        const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
        return limit > 0 ? static_cast<std::size_t>(limit) : 255;
    }

    bool createNew(const std::string& path, std::optional<std::uint32_t> mode) override {
        // Kept private until it has the target's mode; a new file gets the usual 0666 less the
        // umask.
        descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
        if (descriptor < 0) {
            if (errno == EEXIST)
                return false;
            failStep();
        }
        slot = pending.remember(path);
        if (mode && fchmod(descriptor, static_cast<mode_t>(*mode)) != 0)
            failStep();
        return true;
    }

    void write(std::span<const std::uint8_t> bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                failStep();
            }
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        }
    }

    void flush() override {
        if (fsync(descriptor) != 0)
            failStep();
    }

    void close() override {
        const int closing = descriptor;
        descriptor = -1;
        if (::close(closing) != 0)
            failStep();
    }

    void rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            failStep();
        pending.forget(slot);
    }

    void flushFolder(const std::string& folder) override {
        const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (opened < 0)
            failStep();
        const int result = fsync(opened);
        const int reason = errno;
        ::close(opened);
        // Some file systems cannot flush a folder and say so; nothing more can be done there.
        if (result != 0 && reason != EINVAL && reason != ENOTSUP) {
            errno = reason;
            failStep();
        }
    }

    void discard(const std::string& path) noexcept override {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
        unlink(path.c_str());
        pending.forget(slot);
    }

    std::vector<std::string> namesIn(const std::string& folder) override {
        std::vector<std::string> names;
        DIR* listing = opendir(folder.c_str());
        if (!listing)
            return names;
        while (const dirent* entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        closedir(listing);
        return names;
    }

    std::uint32_t processId() override { return static_cast<std::uint32_t>(getpid()); }

    bool processRunning(std::uint32_t id) override {
        if (id == 0 || id > static_cast<std::uint32_t>(INT_MAX))
            return false;
        return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
    }

private:
    int descriptor = -1;
    PendingTemporary* slot = nullptr;
};
} // namespace

std::unique_ptr<FileOperations> systemFileOperations() {
    return std::make_unique<PosixFileOperations>();
}

namespace standardFiles {

void createFolders(const std::string& folder) {
    // Each missing folder from the top down; those that exist are left as they are.
    const auto fail = [](const std::string& part, int reason) {
        throw std::runtime_error("Cannot create the folder \"" + pathText(part) +
                                 "\": " + std::strerror(reason));
    };
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0) {
            const int reason = errno;
            struct stat status {};
            if (::stat(part.c_str(), &status) != 0)
                fail(part, reason);
            if (!S_ISDIR(status.st_mode))
                fail(part, ENOTDIR);
        }
        if (end == std::string::npos)
            break;
    }
}

void removeTemporariesOnTermination() {
    struct sigaction action {};
    action.sa_handler = removePendingAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT}) {
        // A signal that the process was started to ignore (SIGINT for a job in the background
        // of a shell) stays ignored.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

} // namespace standardFiles
