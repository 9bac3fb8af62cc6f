// Replacing files where POSIX has more to keep than Windows: links, permission bits, signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "SceneFixture.h"
#include "platform/files/FileOperations.h"
#include "platform/files/StandardFiles.h"

namespace fs = std::filesystem;

namespace {
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}
} // namespace

TEST(PosixFiles, ReplacementKeepsTheMode) {
    for (mode_t mode : {0600, 0444, 0640, 0400, 0755}) {
        TemporaryFolder folder;
        const std::string target = folder.file("Orvane.ini");
        writeBytes(target, "old");
        chmod(target.c_str(), mode);
        standardFiles::replaceFile(target, bytesOf("new"));
        EXPECT_EQ(readBytes(target), "new") << std::oct << mode;
        EXPECT_EQ(modeOf(target), mode) << std::oct << mode;
    }
}

TEST(PosixFiles, NothingButARegularFileIsReplaced) {
    // A pipe, or a link to one, stays what it is: a replacement would put a regular file there.
    TemporaryFolder folder;
    const std::string pipe = folder.file("pipe.png");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = folder.file("link.png");
    fs::create_symlink(pipe, link);
    for (const std::string& target : {pipe, link}) {
        EXPECT_THROW(standardFiles::replaceFile(target, bytesOf("new")), std::runtime_error)
            << target;
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe))) << target;
    }
    EXPECT_EQ(namesIn(folder.path), (std::set<std::string>{"pipe.png", "link.png"}));
}

TEST(PosixFiles, ANewFileGetsTheUsualMode) {
    TemporaryFolder folder;
    const mode_t mask = umask(022);
    standardFiles::replaceFile(folder.file("frame.ppm"), bytesOf("P6"));
    umask(mask);
    EXPECT_EQ(modeOf(folder.file("frame.ppm")), 0644);
}

TEST(PosixFiles, ReplacementWritesThroughSymbolicLinks) {
    // link -> ../real/hop (relative) -> /abs/real/Orvane.ini; the file at the end is replaced,
    // its temporary beside it, and every link stays a link.
    TemporaryFolder folder;
    fs::create_directories(folder.path / "links");
    fs::create_directories(folder.path / "real");
    const std::string real = folder.file("real/Orvane.ini");
    writeBytes(real, "old");
    chmod(real.c_str(), 0600);
    fs::create_symlink(real, folder.path / "real/hop");
    fs::create_symlink("../real/hop", folder.path / "links/Orvane.ini");
    standardFiles::replaceFile(folder.file("links/Orvane.ini"), bytesOf("new"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "links/Orvane.ini"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "real/hop"));
    EXPECT_EQ(readBytes(real), "new");
    EXPECT_EQ(modeOf(real), 0600u);
    EXPECT_EQ(namesIn(folder.path / "links"), std::set<std::string>{"Orvane.ini"});
    EXPECT_EQ(namesIn(folder.path / "real"), (std::set<std::string>{"Orvane.ini", "hop"}));

    // A link to a file not there yet creates that file.
    fs::create_symlink("later.png", folder.path / "real/pending");
    standardFiles::replaceFile(folder.file("real/pending"), bytesOf("png"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "real/pending"));
    EXPECT_EQ(readBytes(folder.file("real/later.png")), "png");

    // A loop is an error, not a hang.
    fs::create_symlink("loop-b", folder.path / "real/loop-a");
    fs::create_symlink("loop-a", folder.path / "real/loop-b");
    EXPECT_THROW(standardFiles::replaceFile(folder.file("real/loop-a"), bytesOf("x")),
                 std::runtime_error);
}

TEST(PosixFiles, LongMultiByteNamesAreCutAtACharacter) {
    TemporaryFolder folder;
    std::string name;
    while (name.size() + 2 <= 254)
        name += "\xC3\xA9"; // é
    name += "x";            // 255 bytes
    ASSERT_EQ(name.size(), 255u);
    standardFiles::replaceFile(folder.file(name), bytesOf("new"));
    EXPECT_EQ(readBytes(folder.file(name)), "new");
    EXPECT_EQ(namesIn(folder.path), std::set<std::string>{name});
}

TEST(PosixFiles, FoldersAreCreatedForTheOwnerAlone) {
    TemporaryFolder folder;
    const std::string deep = folder.file("a/b/c");
    standardFiles::createFolders(deep);
    EXPECT_EQ(modeOf(folder.file("a")), 0700u);
    EXPECT_EQ(modeOf(deep), 0700u);
    standardFiles::createFolders(deep); // there already: nothing to do
    writeBytes(folder.file("file"), "");
    EXPECT_THROW(standardFiles::createFolders(folder.file("file/sub")), std::runtime_error);
}

namespace {
// Replaces a file in a child process that receives `signal` halfway through its write; the
// child's exit status. The child starts with the signal's default action, or ignoring it as a
// process started in a shell's background ignores SIGINT. (It inherits the test runner's own
// actions otherwise, and those depend on how the runner was started.)
int replaceAndGetSignalled(const std::string& target, int signal, bool tidy,
                           bool startedIgnoring = false) {
    const pid_t child = fork();
    if (child == 0) {
        ::signal(signal, startedIgnoring ? SIG_IGN : SIG_DFL);
        if (tidy)
            standardFiles::removeTemporariesOnTermination();
        class Interrupted : public FileOperations {
        public:
            explicit Interrupted(int signal) : signal(signal) {}
            std::string separators() const override { return real->separators(); }
            std::string followLinks(const std::string& p) override { return real->followLinks(p); }
            std::optional<std::uint32_t> keptMode(const std::string& p) override {
                return real->keptMode(p);
            }
            std::size_t longestName(const std::string& f) override { return real->longestName(f); }
            bool createNew(const std::string& p, std::optional<std::uint32_t> m) override {
                return real->createNew(p, m);
            }
            void write(std::span<const std::uint8_t> bytes) override {
                real->write(bytes.first(1));
                kill(getpid(), signal);
                real->write(bytes.subspan(1));
            }
            void flush() override { real->flush(); }
            void close() override { real->close(); }
            void rename(const std::string& f, const std::string& t) override { real->rename(f, t); }
            void flushFolder(const std::string& f) override { real->flushFolder(f); }
            void discard(const std::string& p) noexcept override { real->discard(p); }
            std::vector<std::string> namesIn(const std::string& f) override {
                return real->namesIn(f);
            }
            std::uint32_t processId() override { return real->processId(); }
            bool processRunning(std::uint32_t id) override { return real->processRunning(id); }

        private:
            int signal;
            std::unique_ptr<FileOperations> real = systemFileOperations();
        } files(signal);
        try {
            standardFiles::replaceFile(target, bytesOf("new contents"), files);
        } catch (...) {
            _exit(3); // never back into the test runner's own process
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}
} // namespace

TEST(PosixFiles, TerminationRemovesTheTemporaryOfAReplacement) {
    for (int signal : {SIGTERM, SIGINT}) {
        for (bool tidy : {true, false}) {
            TemporaryFolder folder;
            const std::string target = folder.file("frame.png");
            writeBytes(target, "old");
            const int status = replaceAndGetSignalled(target, signal, tidy);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(readBytes(target), "old");
            // Without the handler the temporary stays: the case the handler is there for.
            EXPECT_EQ(namesIn(folder.path).size(), tidy ? 1u : 2u) << signal;
        }
    }
}

TEST(PosixFiles, ASignalTheProcessWasStartedToIgnoreStaysIgnored) {
    for (int signal : {SIGTERM, SIGINT}) {
        TemporaryFolder folder;
        const std::string target = folder.file("frame.png");
        writeBytes(target, "old");
        const int status = replaceAndGetSignalled(target, signal, true, true);
        ASSERT_TRUE(WIFEXITED(status)) << "the ignored signal " << signal << " ended the process";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(readBytes(target), "new contents");
        EXPECT_EQ(namesIn(folder.path).size(), 1u) << signal;
    }
}
