/*
 * Checks how a scene's settings reach the disk and come back: which place is chosen for the file,
 * how its bytes are read and written, and what a failed save leaves behind. A test first arranges
 * the files, the per-user value and the folder's writability, then calls make(), which builds a
 * store and a scene on it. The scene takes its settings while it is built, so a file written later
 * does not change its count. saveSettings() goes through the same store, and the tests compare raw
 * bytes: a 32-bit count, lowest byte first, then one byte for the sun.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneFixture.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace {
// The key and the value name under which the store looks for a chosen file's path. They are
// spelled out here instead of taken from settingsFile, so a change to those constants shows up as
// failing tests.
const std::pair<std::string, std::string> registryValue{"\\Control Panel\\Desktop", "Orvane.ini"};

// The real file system, with an executable whose folder a test may close to the user.
class ClosableFiles : public PortableFiles {
public:
    using PortableFiles::PortableFiles;
    // Can close a folder but not open one: with `writable` false the answer is no without asking
    // the disk, otherwise the real answer stands.
    bool folderWritable(const std::string& folder) const override {
        return writable && PortableFiles::folderWritable(folder);
    }
    bool writable = true;
};

// A scene whose settings store finds its file as a program in a fresh folder would.
struct SettingsFixture {
    SettingsFixture() : files(folder.file("orvane")), processors(1), image(20, 20) {
        userValues.values[registryValue] = "";
    }
    // Acts as a fresh start of the program: a new store looks for its file again and a new scene
    // reads it. The scene returned by an earlier call is destroyed, so references to it must not
    // be used afterwards.
    TOrvane& make() {
        // The old scene saves through the old store, so it has to go before that store is
        // replaced.
        scene.reset();
        store = std::make_unique<SettingsFileStore>(files, userValues);
        scene = std::make_unique<TOrvane>(&image, processors, *store, sun);
        return *scene;
    }
    std::string besideExecutable() const { return folder.file("Orvane.ini"); }
    // Declared first because `files` is built from its path; it is also destroyed last, when the
    // scene and the store are gone. The scene comes after the store for the same reason.
    TemporaryFolder folder;
    ClosableFiles files;
    FakeUserValues userValues;
    SystemProcessors processors;
    HeadlessImage image;
    SunOrbit sun;
    std::unique_ptr<SettingsFileStore> store;
    std::unique_ptr<TOrvane> scene;
};
} // namespace

TEST(Settings, FileLengthDecidesWhatIsRead) {
    struct Case {
        std::string bytes;
        int moons;
        bool sun;
    };
    // The explicit lengths matter: a plain literal would end at its first zero byte. Missing high
    // bytes count as zero, so 2C 01 is 0x012C = 300, which becomes 250. Without a fifth byte the
    // sun stays shown; a fifth byte of 2 also means shown, and bytes after it are ignored.
    const Case cases[] = {
        {std::string("\x2A\x00\x00\x00\x00", 5), 42, false},
        {std::string("\x25\x00\x00\x00\x01", 5), 37, true},
        // A damaged file's count outside the dialog's 1 to 250 is read as the nearer end, what
        // the dialog shows.
        {std::string("\x2C\x01", 2), 250, true},
        {std::string("\x07", 1), 7, true},
        {"", 100, true},
        {std::string("\x05\x00\x00\x00", 4), 5, true},
        {std::string("\x03\x00\x00\x00\x02\xFF\xFF\xFF\xFF", 9), 3, true},
        {std::string("\xFF\xFF\xFF\xFF\x01", 5), 1, true}, // -1
        {std::string("\x00\x00\x00\x00\x01", 5), 1, true},
        {std::string("\x00\x00\x00\x80\x01", 5), 1, true},   // the lowest 32-bit count
        {std::string("\x10\x27\x00\x00\x01", 5), 250, true}, // 10,000
        {std::string("\xFA\x00\x00\x00\x01", 5), 250, true},
        {std::string("\xFF\xFF\xFF\x7F\x01", 5), 250, true},
    };
    for (const Case& c : cases) {
        SettingsFixture f;
        // Must come before make(), which reads the file.
        writeBytes(f.besideExecutable(), c.bytes);
        TOrvane& scene = f.make();
        EXPECT_EQ(scene.getMoonCount(), c.moons) << testing::PrintToString(c.bytes);
        EXPECT_EQ(scene.getShowSun(), c.sun) << testing::PrintToString(c.bytes);
    }
}

// Decoding does not limit the count: FF FF FF FF comes out as -1 here, while the scene in the test
// above ends up with 1. Four bytes hold no sun flag, so it is left unset for the caller to fill
// in.
TEST(Settings, DecodePassesAnyCountOn) {
    EXPECT_EQ(settingsFile::decode(std::string("\xFF\xFF\xFF\xFF", 4), 100).moonCount, -1);
    EXPECT_FALSE(settingsFile::decode("abcd", 100).showSun.has_value());
}

// The count is saved as it was set, even 0, although a file holding 0 is read back as 1.
TEST(Settings, SaveWritesFiveBytes) {
    struct Case {
        int moons;
        bool sun;
        std::string bytes;
    };
    const Case cases[] = {{250, true, std::string("\xFA\x00\x00\x00\x01", 5)},
                          {1, false, std::string("\x01\x00\x00\x00\x00", 5)},
                          {0, true, std::string("\x00\x00\x00\x00\x01", 5)}};
    for (const Case& c : cases) {
        SettingsFixture f;
        TOrvane& scene = f.make();
        scene.setMoonCount(c.moons);
        scene.setShowSun(c.sun);
        scene.saveSettings();
        EXPECT_EQ(readBytes(f.besideExecutable()), c.bytes);
    }
}

// Looking for settings has no effect on the disk; the file appears with the first save. 0x64 is
// the default of 100.
TEST(Settings, NoFileGivesDefaultsAndCreatesNothingUntilSaved) {
    SettingsFixture f;
    TOrvane& scene = f.make();
    EXPECT_EQ(scene.getMoonCount(), 100);
    EXPECT_TRUE(scene.getShowSun());
    EXPECT_FALSE(fs::exists(f.besideExecutable()));
    scene.saveSettings();
    EXPECT_EQ(readBytes(f.besideExecutable()), std::string("\x64\x00\x00\x00\x01", 5));
}

TEST(Settings, RegistryValueCountsOnlyWhenItsFileExists) {
    {
        SettingsFixture f;
        const std::string named = f.folder.file("elsewhere.bin");
        writeBytes(named, std::string("\x09\x00\x00\x00\x00", 5));
        // A second file with another count, so that the 9 read below can only have come from the
        // named one.
        writeBytes(f.besideExecutable(), std::string("\x02\x00\x00\x00\x01", 5));
        f.userValues.values[registryValue] = named;
        TOrvane& scene = f.make();
        EXPECT_EQ(f.store->path(), named);
        EXPECT_EQ(scene.getMoonCount(), 9);
        scene.setMoonCount(4);
        scene.saveSettings();
        // The sun was not touched, so the 0 loaded from this file is written back with the new
        // count.
        EXPECT_EQ(readBytes(named), std::string("\x04\x00\x00\x00\x00", 5));
        EXPECT_EQ(readBytes(f.besideExecutable()), std::string("\x02\x00\x00\x00\x01", 5));
    }
    {
        SettingsFixture f;
        // The folder of this file exists and just the file is missing, so the store falls back to
        // the place beside the executable. In the next test the folder is missing too, and the
        // save fails instead.
        const std::string named = f.folder.file("missing.bin");
        f.userValues.values[registryValue] = named;
        TOrvane& scene = f.make();
        EXPECT_EQ(f.store->path(), f.besideExecutable());
        scene.saveSettings();
        EXPECT_FALSE(fs::exists(named)) << "the named file is never created";
        EXPECT_TRUE(fs::exists(f.besideExecutable()));
    }
}

TEST(Settings, ChosenFileOutOfReachIsReportedNeverReplaced) {
    // The per-user value names a file on a drive or share that is away: the save says so, and
    // neither writes elsewhere nor changes the value; once it is back, the save goes there.
    for (const bool installed : {false, true}) {
        // Both places a save might fall back to are covered: beside the executable when its folder
        // is writable, and the user's own folder when it is not.
        SettingsFixture f;
        f.files.writable = !installed;
        f.userValues.folder = (f.folder.path / "own").string();
        const fs::path away = f.folder.path / "share";
        const std::string named = (away / "Orvane.ini").string();
        f.userValues.values[registryValue] = named;
        TOrvane& scene = f.make();
        EXPECT_EQ(scene.getMoonCount(), 100) << "the defaults, while it is away";
        scene.setMoonCount(7);
        try {
            scene.saveSettings();
            // Unlike FAIL, this does not leave the test, so the checks below still show what was
            // written.
            ADD_FAILURE() << "saved somewhere";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("cannot be reached"), std::string::npos);
        }
        EXPECT_EQ(f.userValues.values[registryValue], named);
        EXPECT_FALSE(fs::exists(f.besideExecutable()));
        EXPECT_FALSE(fs::exists(f.folder.path / "own"));

        // The same scene and store go on once the folder is back. The save looks for the file
        // afresh and writes the 7 still held in memory over the 2 found there.
        fs::create_directories(away);
        writeBytes(named, std::string("\x02\x00\x00\x00\x01", 5));
        scene.saveSettings();
        EXPECT_EQ(readBytes(named), std::string("\x07\x00\x00\x00\x01", 5));
        EXPECT_EQ(f.userValues.values[registryValue], named);
    }
}

TEST(Settings, InstalledCopySavesToANewUsersOwnFolder) {
    // The executable's folder cannot be written, and the user's settings folder does not exist
    // yet: the first save creates it, and names the file in the per-user value.
    SettingsFixture f;
    f.files.writable = false;
    // Several levels are missing at once, so the save has to create the parents as well.
    const fs::path userFolder = f.folder.path / "home" / ".config" / "orvane";
    f.userValues.folder = userFolder.string();
    const std::string perUser = (userFolder / "Orvane.ini").string();
    TOrvane& scene = f.make();
    EXPECT_EQ(f.store->path(), perUser);
    EXPECT_EQ(scene.getMoonCount(), 100);
    scene.setMoonCount(12);
    scene.saveSettings();
    EXPECT_EQ(readBytes(perUser), std::string("\x0C\x00\x00\x00\x01", 5));
    EXPECT_FALSE(fs::exists(f.besideExecutable()));
    EXPECT_EQ(f.userValues.values[registryValue], perUser);
    // This replaces the scene, so `scene` is not used after it. The new store finds the file
    // through the per-user value that the save has set.
    EXPECT_EQ(f.make().getMoonCount(), 12) << "the next start reads it";
}

// Reading and saving use different places here: the shared file supplies 11 moons and no sun, and
// the first save puts 20 in the user's own file, carrying the hidden sun along.
TEST(Settings, FileBesideAnInstalledCopyGivesTheDefaultsUntilTheFirstSave) {
    SettingsFixture f;
    f.files.writable = false;
    f.userValues.folder = f.folder.file("config");
    const std::string perUser = (f.folder.path / "config" / "Orvane.ini").string();
    const std::string systemWide = std::string("\x0B\x00\x00\x00\x00", 5);
    writeBytes(f.besideExecutable(), systemWide);
    TOrvane& scene = f.make();
    EXPECT_EQ(scene.getMoonCount(), 11);
    EXPECT_FALSE(scene.getShowSun());
    scene.setMoonCount(20);
    scene.saveSettings();
    EXPECT_EQ(readBytes(perUser), std::string("\x14\x00\x00\x00\x00", 5));
    EXPECT_EQ(readBytes(f.besideExecutable()), systemWide) << "the shared file is not written";
    EXPECT_EQ(f.make().getMoonCount(), 20) << "from then on the user's own file wins";
}

TEST(Settings, WritableFolderKeepsTheFileBesideTheExecutable) {
    // A copy in a folder of the user's own keeps its settings beside itself, even when a
    // per-user folder is known.
    SettingsFixture f;
    f.userValues.folder = f.folder.file("config");
    TOrvane& scene = f.make();
    EXPECT_EQ(f.store->path(), f.besideExecutable());
    scene.saveSettings();
    EXPECT_TRUE(fs::exists(f.besideExecutable()));
    EXPECT_FALSE(fs::exists(f.folder.file("config")));
    EXPECT_EQ(f.userValues.values[registryValue], "") << "nothing to name";
}

TEST(Settings, SaveReplacesReadOnlyFilesKeepsThemReadOnlyAndLeavesNoTemporaries) {
    SettingsFixture f;
    // Nine bytes, so the five expected after the save also show that no old tail remains.
    writeBytes(f.besideExecutable(), std::string("\x03\x00\x00\x00\x01\x00\x00\x00\x00", 9));
    fs::permissions(f.besideExecutable(), fs::perms::owner_read | fs::perms::group_read);
    TOrvane& scene = f.make();
    EXPECT_EQ(scene.getMoonCount(), 3);
    scene.saveSettings();
    EXPECT_EQ(readBytes(f.besideExecutable()), std::string("\x03\x00\x00\x00\x01", 5));
    EXPECT_EQ(fs::status(f.besideExecutable()).permissions() & fs::perms::owner_write,
              fs::perms::none);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f.folder.path))
        ++entries;
    // The settings file alone; a leftover temporary would make it two.
    EXPECT_EQ(entries, 1);
    // Where a read-only file cannot be deleted, the folder's destructor would leave it behind
    // silently, since it ignores errors.
    fs::permissions(f.besideExecutable(), fs::perms::owner_write, fs::perm_options::add);
}

TEST(Settings, FailedSaveRaisesNamesTheFileAndKeepsTheOldOne) {
    SettingsFixture f;
    // A folder where the file should be: the rename fails, and what was there stays.
    fs::create_directories(f.besideExecutable());
    TOrvane& scene = f.make();
    ASSERT_EQ(f.store->path(), f.besideExecutable());
    try {
        scene.saveSettings();
        FAIL() << "the save should have failed";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(f.besideExecutable()), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(f.besideExecutable()));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f.folder.path))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
    // A folder that cannot be made, where a file stands in the way.
    writeBytes(f.folder.file("a-file"), "");
    // The executable's folder is now a path that is a plain file. path() still names a file there;
    // the failure comes when the save needs the folder. `scene` is gone after the next make().
    f.files = ClosableFiles((f.folder.path / "a-file" / "orvane").string());
    TOrvane& blocked = f.make();
    ASSERT_EQ(f.store->path(), (f.folder.path / "a-file" / "Orvane.ini").string());
    EXPECT_THROW(blocked.saveSettings(), std::runtime_error);
}

TEST(Settings, FolderOfAPath) {
    struct Case {
        std::string path;
        char separator;
        std::string folder;
    };
    // A root keeps its separator, since "C:" alone would mean the current folder of that drive and
    // an empty string no folder at all. A bare name gives an empty folder.
    const Case cases[] = {{"C:\\Orvane.scr", '\\', "C:\\"},
                          {"C:\\Windows\\System32\\Orvane.scr", '\\', "C:\\Windows\\System32"},
                          {"/usr/bin/orvane", '/', "/usr/bin"},
                          {"/orvane", '/', "/"},
                          {"orvane", '/', ""}};
    for (const Case& c : cases)
        EXPECT_EQ(settingsFile::folderOf(c.path, c.separator), c.folder) << c.path;
}

// The folder "C:\" already ends in a separator, so joining the file name must not add a second
// one.
TEST(Settings, ExecutableInADriveRootGetsOneBackslash) {
    class WindowsLike : public PortableFiles {
    public:
        using PortableFiles::PortableFiles;
        char pathSeparator() const override { return '\\'; }
        // Keeps the answer independent of what is on the disk of the machine running the test.
        bool fileExists(const std::string&) const override { return false; }
    } files("C:\\Orvane.scr");
    FakeUserValues userValues;
    EXPECT_EQ(SettingsFileStore(files, userValues).path(), "C:\\Orvane.ini");
}

// A program that knows no executable and no per-user value (the tests' own) finds no settings
// file anywhere, not beside itself, not in the user's folder, not at the root that the folder
// of an empty path would give: it gets the defaults.
TEST(Settings, AProgramWithoutAFileFindsNoSettings) {
    PortableFiles files;
    FakeUserValues userValues;
    SettingsFileStore store(files, userValues);
    EXPECT_EQ(store.path(), "");
    // The defaults come from load() itself, as no scene is involved.
    EXPECT_EQ(store.load().moonCount, TOrvane::defaultMoonCount);
    EXPECT_TRUE(store.load().showSun);
}
