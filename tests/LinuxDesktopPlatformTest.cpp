#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/linux/LinuxDesktopPlatform.h"
#include "scene/SettingsFile.h"

// The desktop knows the running program and asks the user's XDG folder, unless a test has set
// the value.
TEST(LinuxDesktopPlatform, KnowsTheExecutableAndTheUsersFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);

    LinuxDesktopPlatform platform;
    EXPECT_EQ(platform.executablePath(), std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(platform.readUserString(settingsFile::registryKey, settingsFile::fileName),
              "/tmp/cfg/orvane/Orvane.ini");
    platform.userStrings[{settingsFile::registryKey, settingsFile::fileName}] = "";
    EXPECT_EQ(platform.readUserString(settingsFile::registryKey, settingsFile::fileName), "");

    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
