/*
 * Checks how XDG_CONFIG_HOME and HOME lead to the settings path, first through the plain functions
 * and then through a scene that saves its file there. The environment belongs to the whole
 * process, so each test notes XDG_CONFIG_HOME, sets its own value and puts the old one back at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SceneFixture.h"
#include "platform/XdgUserStrings.h"
#include "platform/linux/LinuxDesktopPlatform.h"

TEST(XdgUserStrings, StandInForTheRegistryValue) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate the pointers that getenv returned;
    // afterwards the pointers serve only to tell set from unset.
    const std::string saved = oldConfig ? oldConfig : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(xdgUserString("\\Control Panel\\Desktop", "Orvane.ini"),
              "/tmp/cfg/orvane/Orvane.ini");
    EXPECT_EQ(xdgUserString("\\Control Panel\\Desktop", "Other"), "");
    setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(xdgConfigHome(), "/home/someone/.config");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(XdgUserStrings, SettingsFolder) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", "/tmp/not-yet", 1);
    EXPECT_EQ(xdgSettingsFolder(), "/tmp/not-yet/orvane");
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(XdgUserStrings, AnInstalledCopySavesIntoAConfigFolderNotMadeYet) {
    // The executable's folder is closed, and $XDG_CONFIG_HOME names a folder not there yet.
    class Installed : public LinuxDesktopPlatform {
    public:
        // Denying the executable's folder leaves the user's configuration folder as the place for
        // the settings.
        bool folderWritable(const std::string&) const override { return false; }
    } platform;
    TemporaryFolder folder;
    platform.exePath = folder.file("bin/orvane");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", folder.file("new/config").c_str(), 1);
    {
        // The inner scope destroys the scene while the variable still names the temporary folder.
        HeadlessImage image(8, 8);
        TOrvane scene(&image, platform);
        EXPECT_EQ(scene.settingsPath, folder.file("new/config/orvane/Orvane.ini"));
        scene.saveSettings();
        EXPECT_TRUE(std::filesystem::exists(scene.settingsPath));
        // owner_all is mode 0700: the folder made on saving is open to its user alone.
        EXPECT_EQ(std::filesystem::status(folder.file("new/config/orvane")).permissions(),
                  std::filesystem::perms::owner_all);
    }
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
