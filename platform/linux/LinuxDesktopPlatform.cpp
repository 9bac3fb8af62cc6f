#include "LinuxDesktopPlatform.h"

#include <filesystem>
#include <system_error>

#include "platform/XdgUserStrings.h"

namespace {
std::string runningExecutable() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}
} // namespace

LinuxDesktopPlatform::LinuxDesktopPlatform() {
    exePath = runningExecutable();
}

std::string LinuxDesktopPlatform::readUserString(const std::string& key,
                                                 const std::string& name) const {
    // A value that a test set stands for the user's own.
    if (userStrings.count({key, name}))
        return HeadlessPlatform::readUserString(key, name);
    return xdgUserString(key, name);
}

std::string LinuxDesktopPlatform::userSettingsFolder() const {
    // A folder that a test set stands for the user's own.
    return userFolder.empty() ? xdgSettingsFolder() : userFolder;
}
