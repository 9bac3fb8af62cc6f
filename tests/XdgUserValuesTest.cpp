/*
 * Checks where settings are kept on a desktop that follows the XDG folders: XdgUserValues answers
 * from the environment, and SettingsFileStore combines it with PortableFiles to choose, write and
 * find the file again. ScopedVariable changes the environment until the end of its scope. The
 * answers follow the variables as they stand at the time of the call, so a guard has to come
 * before the calls it is to affect.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "SceneFixture.h"
#include "platform/files/PortableFiles.h"
#include "platform/linux/XdgUserValues.h"
#include "settings/SettingsStore.h"

namespace {
// Sets an environment variable (unsets it for nullptr) for one test and puts back what it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        // Copied at once, since the setenv below may invalidate what getenv returned.
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name;
    // Empty means the variable was unset, which differs from being set to an empty string.
    std::optional<std::string> saved;
};
} // namespace

TEST(XdgUserValues, StandInForTheRegistryValue) {
    ScopedVariable config("XDG_CONFIG_HOME", "/tmp/cfg");
    const XdgUserValues values;
    EXPECT_EQ(values.readUserString("\\Control Panel\\Desktop", "Orvane.ini"),
              "/tmp/cfg/orvane/Orvane.ini");
    EXPECT_EQ(values.readUserString("\\Control Panel\\Desktop", "Other"), "");
    EXPECT_EQ(values.userSettingsFolder(), "/tmp/cfg/orvane");
    // A second guard on the same variable saves /tmp/cfg; the guards end in reverse order, so that
    // comes back first and the original value last.
    ScopedVariable relative("XDG_CONFIG_HOME", "relative/path"); // not absolute: ignored
    ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(xdgConfigHome(), "/home/someone/.config");
    EXPECT_EQ(values.userSettingsFolder(), "/home/someone/.config/orvane");
}

TEST(XdgUserValues, SettingsFolderNotMadeYet) {
    ScopedVariable config("XDG_CONFIG_HOME", "/tmp/not-yet");
    EXPECT_EQ(xdgSettingsFolder(), "/tmp/not-yet/orvane");
}

TEST(XdgUserValues, RunningExecutableIsThisProgram) {
    EXPECT_EQ(runningExecutable(), std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST(XdgUserValues, AnInstalledCopySavesIntoAConfigFolderNotMadeYet) {
    // The executable's folder is closed, and $XDG_CONFIG_HOME names a folder not there yet.
    struct Installed : PortableFiles {
        using PortableFiles::PortableFiles;
        bool folderWritable(const std::string&) const override { return false; }
    };
    TemporaryFolder folder;
    Installed files(folder.file("bin/orvane"));
    XdgUserValues values;
    ScopedVariable config("XDG_CONFIG_HOME", folder.file("new/config").c_str());
    SettingsFileStore store(files, values);
    EXPECT_EQ(store.path(), folder.file("new/config/orvane/Orvane.ini"));
    store.save({37, false});
    EXPECT_TRUE(std::filesystem::exists(store.path()));
    EXPECT_EQ(std::filesystem::status(folder.file("new/config/orvane")).permissions(),
              std::filesystem::perms::owner_all);
    // A fresh store has to find the file by itself, so the 37 comes from disk and not from the
    // first store.
    EXPECT_EQ(SettingsFileStore(files, values).load().moonCount, 37) << "found again by the value";
}

TEST(XdgUserValues, WithoutHomeTheHomeFolderIsThePasswordDatabases) {
    // A copy in a folder closed to its user, started without $HOME (env -i, a service): its
    // settings are the user's own still, never beside it.
    struct Closed : PortableFiles {
        using PortableFiles::PortableFiles;
        bool folderWritable(const std::string&) const override { return false; }
    };
    const passwd* user = getpwuid(getuid());
    ASSERT_TRUE(user && user->pw_dir);
    // Copied before the calls below, as a later password lookup may overwrite the record getpwuid
    // points to.
    const std::string expected = std::string(user->pw_dir) + "/.config/orvane/Orvane.ini";
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    ScopedVariable home("HOME", nullptr);
    TemporaryFolder folder;
    Closed files(folder.file("read-only/orvane"));
    XdgUserValues values;
    EXPECT_EQ(SettingsFileStore(files, values).path(), expected);
    ScopedVariable relative("HOME", "relative"); // not absolute: no home either
    EXPECT_EQ(SettingsFileStore(files, values).path(), expected);
}
