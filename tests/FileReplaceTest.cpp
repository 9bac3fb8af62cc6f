// Replacing a file, step by step: a test's file operations fail any one step, and the file must
// hold its old contents or the new ones, never a mix, with nothing left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "SceneFixture.h"
#include "platform/files/FileOperations.h"
#include "platform/files/StandardFiles.h"

namespace fs = std::filesystem;

namespace {
// Bare names without their folder, so that a test can compare the whole folder with a set and a
// forgotten temporary shows as one name too many.
std::set<std::string> namesIn(const TemporaryFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path))
        names.insert(entry.path().filename().string());
    return names;
}

// The system's operations, with a record of the steps taken and a step that fails.
class ScriptedFiles : public FileOperations {
public:
    std::string separators() const override { return real->separators(); }
    std::string followLinks(const std::string& path) override { return real->followLinks(path); }
    std::optional<std::uint32_t> keptMode(const std::string& path) override {
        return real->keptMode(path);
    }
    std::size_t longestName(const std::string& folder) override {
        return real->longestName(folder);
    }
    // The path is recorded only once the step has passed, so an injected "create" fault leaves no
    // entry in created. While takenNames lasts, a file is put at the path first, and the real
    // exclusive creation then finds the name in use, as it would if another program had been
    // quicker.
    bool createNew(const std::string& path, std::optional<std::uint32_t> mode) override {
        step("create");
        created.push_back(path);
        if (takenNames > 0) {
            --takenNames;
            writeBytes(path, "someone else's"); // the name is taken under our feet
        }
        return real->createNew(path, mode);
    }
    // This fault does not go through step: half of the bytes must really reach the temporary
    // before the error, so that the test sees a partly written file being cleaned up. A failed
    // write is therefore missing from steps.
    void write(std::span<const std::uint8_t> bytes) override {
        if (failing == "write") {
            real->write(bytes.first(bytes.size() / 2)); // half of it, then the disk is full
            throw FileStepError("No space left on device");
        }
        step("write");
        real->write(bytes);
    }
    void flush() override {
        step("flush");
        real->flush();
    }
    void close() override {
        step("close");
        real->close();
    }
    void rename(const std::string& from, const std::string& to) override {
        step("rename");
        real->rename(from, to);
    }
    void flushFolder(const std::string& folder) override {
        step("flushFolder");
        real->flushFolder(folder);
    }
    // Recorded directly and not through step, which may throw: an exception leaving a noexcept
    // function would end the program.
    void discard(const std::string& path) noexcept override {
        steps.push_back("discard");
        real->discard(path);
    }
    std::vector<std::string> namesIn(const std::string& folder) override {
        return real->namesIn(folder);
    }
    std::uint32_t processId() override { return real->processId(); }
    // Answered from the test's own set, not by the system, so that a test decides which writers
    // count as alive.
    bool processRunning(std::uint32_t id) override { return running.count(id) != 0; }

    // The name of the step that throws, spelt as in the calls of step; left unset, it matches none
    // of them.
    std::string failing;
    // How many of the next creations find their name already taken; each one uses up one.
    int takenNames = 0;
    std::set<std::uint32_t> running;
    std::vector<std::string> steps;
    std::vector<std::string> created;

private:
    // Records before it throws, so a step that fails this way is still listed.
    void step(const std::string& name) {
        steps.push_back(name);
        if (name == failing)
            throw FileStepError("injected fault");
    }
    std::unique_ptr<FileOperations> real = systemFileOperations();
};
} // namespace

// The flush must come before the rename, or a power cut could leave the new name on a file whose
// contents never reached the disk. The folder is flushed last because the rename itself is a
// change to the folder. Comparing the whole list also shows that a replacement that succeeds
// discards nothing.
TEST(FileReplace, FlushesTheFileBeforeTheRenameAndTheFolderAfter) {
    TemporaryFolder folder;
    const std::string target = folder.file("Orvane.ini");
    writeBytes(target, "old contents");
    ScriptedFiles files;
    standardFiles::replaceFile(target, bytesOf("new"), files);
    EXPECT_EQ(readBytes(target), "new");
    const std::vector<std::string> expected = {"create", "write",  "flush",
                                               "close",  "rename", "flushFolder"};
    EXPECT_EQ(files.steps, expected);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"Orvane.ini"});
}

TEST(FileReplace, AFaultAtAnyStepLeavesTheOldOrTheNewContents) {
    struct Case {
        std::string failing;
        std::string left; // what the target holds afterwards
        std::string verb; // of the message
    };
    const Case cases[] = {
        {"create", "old contents", "Cannot create"},
        {"write", "old contents", "Cannot write"},
        {"flush", "old contents", "Cannot flush"},
        {"close", "old contents", "Cannot write"},
        {"rename", "old contents", "Cannot replace"},
        // The rename is done: the new file is in place, but its survival of a power cut is not
        // assured, and the caller hears of it.
        {"flushFolder", "new contents!", "Cannot flush the folder of"},
    };
    // Each case has a folder and a target of its own, so that nothing left by one fault can hide
    // or cause the failure of another.
    for (const Case& c : cases) {
        TemporaryFolder folder;
        const std::string target = folder.file("Orvane.ini");
        writeBytes(target, "old contents");
        ScriptedFiles files;
        files.failing = c.failing;
        try {
            standardFiles::replaceFile(target, bytesOf("new contents!"), files);
            // Reached only if replaceFile returns normally, that is, if it swallowed the injected
            // fault.
            ADD_FAILURE() << c.failing << ": no error";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix; the reason after the colon is left open, since it differs from step to
            // step.
            EXPECT_EQ(message.rfind(c.verb + " \"" + target + "\": ", 0), 0) << message;
        }
        EXPECT_EQ(readBytes(target), c.left) << c.failing;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"Orvane.ini"}) << c.failing;
    }
}

TEST(FileReplace, TemporariesAreCreatedExclusivelyUnderNewNames) {
    TemporaryFolder folder;
    const std::string target = folder.file("frame.png");
    ScriptedFiles files;
    // The first three names are taken as they are tried, so the fourth creation is the one that
    // succeeds: four paths recorded, all different.
    files.takenNames = 3;
    standardFiles::replaceFile(target, bytesOf("picture"), files);
    EXPECT_EQ(readBytes(target), "picture");
    ASSERT_EQ(files.created.size(), 4u);
    EXPECT_EQ(std::set<std::string>(files.created.begin(), files.created.end()).size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readBytes(files.created[i]), "someone else's") << "a taken name was written";
}

TEST(FileReplace, LeftoversOfDeadWritersAreRemovedOthersKept) {
    TemporaryFolder folder;
    const std::string target = folder.file("Orvane.ini");
    ScriptedFiles files;
    // Only 111 counts as running, so the writers 222 and 4000000000 are dead. This process's own
    // number is not added, and its file must be kept even so.
    files.running = {111};
    const std::string own = std::to_string(files.processId());
    const std::vector<std::string> gone = {"Orvane.ini.tmp-222-0badf00d",
                                           "Orvane.ini.tmp-4000000000-12345678"};
    // The whole folder must equal this set afterwards, the target included. The names that are not
    // ours miss the pattern by one detail each: seven or nine digits at the end where eight
    // belong, no process number, a letter inside the number, or something after the digits.
    const std::set<std::string> kept = {
        "Orvane.ini",
        "Orvane.ini.tmp-111-0badf00d",         // its writer runs: maybe halfway through
        "Orvane.ini.tmp-" + own + "-aaaaaaaa", // this process's own
        "Orvane.ini.tmp-222-0badf00",          // not of our naming
        "Orvane.ini.tmp-222-0badf00dd",
        "Orvane.ini.tmp--0badf00d",
        "Orvane.ini.tmp-2x2-0badf00d",
        "Other.ini.tmp-222-0badf00d", // another target's
        "Orvane.ini.tmp-222-0badf00d.keep",
    };
    for (const std::string& name : gone)
        writeBytes(folder.file(name), "half");
    for (const std::string& name : kept)
        writeBytes(folder.file(name), "x");
    standardFiles::replaceFile(target, bytesOf("new"), files);
    EXPECT_EQ(namesIn(folder), kept);
}

// These and the ones below go through the system's own operations alone.
TEST(FileReplace, NamesUpToTheLimitWorkAndLeftoversGo) {
    // The suffix ".tmp-4000000000-0badf00d" has 24 characters, so 231 is the longest name that
    // takes it whole within 255, the usual limit for a file name. The lengths lie on both sides of
    // that point: 230 and 231 fit uncut, while 237, 250 and 255 are cut to 231 before the suffix
    // is added.
    for (std::size_t length : {1, 230, 231, 237, 250, 255}) {
        TemporaryFolder folder;
        const std::string name(length, 'n');
        const std::string target = folder.file(name);
        // Left by a killed replacement: no process has such a number. A long name is cut.
        writeBytes(folder.file(name.substr(0, std::min<std::size_t>(length, 231)) +
                               ".tmp-4000000000-0badf00d"),
                   "half");
        standardFiles::replaceFile(target, bytesOf("new"));
        EXPECT_EQ(readBytes(target), "new") << length;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{name}) << length;
    }
}

TEST(FileReplace, KeepsAReadOnlyFileReadOnly) {
    TemporaryFolder folder;
    const std::string target = folder.file("Orvane.ini");
    writeBytes(target, "old");
    // On POSIX systems a rename needs write permission on the folder and not on the file, so the
    // replacement can succeed here; the new file must then take over the old one's mode.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    standardFiles::replaceFile(target, bytesOf("new"));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add); // to clean up
}
