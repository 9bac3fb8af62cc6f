#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "SceneFixture.h"
#include "platform/StandardFiles.h"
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

// A copy in the system's folders keeps each user's settings in the user's own folder, even
// for root, who could write beside it: root's file in /usr/bin would be every user's.
TEST(LinuxDesktopPlatform, AnInstalledCopyNeverKeepsSettingsBesideItself) {
    for (const char* folder : {"/usr/bin", "/usr/libexec/xscreensaver", "/usr/local/bin", "/bin",
                               "/opt/orvane", "/usr/bin/../lib", "/nix/store/abc-orvane/bin"})
        EXPECT_TRUE(isSystemFolder(folder)) << folder;
    for (const char* folder : {"/home/someone/bin", "/tmp", "/usrlocal", "/optional", "/"})
        EXPECT_FALSE(isSystemFolder(folder)) << folder;

    LinuxDesktopPlatform platform;
    platform.exePath = "/usr/bin/orvane";
    EXPECT_FALSE(platform.folderWritable("/usr/bin"));
    EXPECT_FALSE(platform.folderWritable("/usr/bin/"));
    EXPECT_TRUE(platform.folderWritable(std::filesystem::temp_directory_path().string()));

    TemporaryFolder home;
    platform.userFolder = home.file("config/orvane");
    platform.userStrings[{settingsFile::registryKey, settingsFile::fileName}] = "";
    HeadlessImage image(8, 8);
    TOrvane scene(&image, platform);
    EXPECT_EQ(scene.settingsPath, home.file("config/orvane/Orvane.ini"));
}

// Opening a FIFO would wait for a writer for good: what is not a regular file is refused at
// once, with the file named, and a scene does not start on it.
TEST(LinuxDesktopPlatform, SettingsThatAreNoRegularFileAreRefusedWithoutWaiting) {
    TemporaryFolder folder;
    const std::string fifo = folder.file("Orvane.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        try {
            standardFiles::readFile(path, 5);
            ADD_FAILURE() << path << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot read \"" + path + "\": not a regular file");
        }
    }
    LinuxDesktopPlatform platform;
    platform.exePath = folder.file("orvane");
    platform.userStrings[{settingsFile::registryKey, settingsFile::fileName}] = "";
    HeadlessImage image(8, 8);
    EXPECT_THROW(TOrvane(&image, platform), std::runtime_error);
}
