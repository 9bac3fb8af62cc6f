#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "SceneFixture.h"
#include "platform/files/StandardFiles.h"
#include "platform/linux/LinuxFiles.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

// A copy in the system's folders keeps each user's settings in the user's own folder, even
// for root, who could write beside it: root's file in /usr/bin would be every user's.
TEST(LinuxFiles, AnInstalledCopyNeverKeepsSettingsBesideItself) {
    for (const char* folder : {"/usr/bin", "/usr/libexec/xscreensaver", "/usr/local/bin", "/bin",
                               "/opt/orvane", "/usr/bin/../lib", "/nix/store/abc-orvane/bin"})
        EXPECT_TRUE(isSystemFolder(folder)) << folder;
    for (const char* folder : {"/home/someone/bin", "/tmp", "/usrlocal", "/optional", "/"})
        EXPECT_FALSE(isSystemFolder(folder)) << folder;

    LinuxFiles files("/usr/bin/orvane");
    EXPECT_FALSE(files.folderWritable("/usr/bin"));
    EXPECT_FALSE(files.folderWritable("/usr/bin/"));
    EXPECT_TRUE(files.folderWritable(std::filesystem::temp_directory_path().string()));

    TemporaryFolder home;
    FakeUserValues userValues;
    userValues.folder = home.file("config/orvane");
    EXPECT_EQ(SettingsFileStore(files, userValues).path(), home.file("config/orvane/Orvane.ini"));
}

// Opening a FIFO would wait for a writer for good: what is not a regular file is refused at
// once, with the file named, and a scene does not start on it.
TEST(LinuxFiles, SettingsThatAreNoRegularFileAreRefusedWithoutWaiting) {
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
    LinuxFiles files(folder.file("orvane"));
    FakeUserValues userValues;
    SettingsFileStore store(files, userValues);
    SystemProcessors processors(1);
    HeadlessImage image(8, 8);
    SunOrbit sun;
    EXPECT_THROW(TOrvane(&image, processors, store, sun), std::runtime_error);
}
