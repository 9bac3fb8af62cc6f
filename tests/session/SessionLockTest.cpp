#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/session/SessionLock.h"

namespace {
// A runtime folder of the test's own, named in $XDG_RUNTIME_DIR while it lives.
struct RuntimeFolder {
    RuntimeFolder() {
        char pattern[] = "/tmp/orvane-lock-XXXXXX";
        path = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeFolder() {
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(path);
    }
    std::string path;
};
} // namespace

TEST(SessionLock, OneHolderPerDisplayAndPurpose) {
    RuntimeFolder runtime;
    auto first = SessionLock::take("saver", "wayland-1");
    ASSERT_TRUE(first);
    EXPECT_FALSE(SessionLock::take("saver", "wayland-1")) << "a second saver on the display";
    EXPECT_EQ(SessionLock::holder("saver", "wayland-1"), getpid());
    EXPECT_TRUE(SessionLock::take("saver", "wayland-2")) << "another display is another session";
    EXPECT_TRUE(SessionLock::take("idle", "wayland-1")) << "the watcher is not a saver";
    first.reset();
    EXPECT_FALSE(SessionLock::holder("saver", "wayland-1"));
    EXPECT_TRUE(SessionLock::take("saver", "wayland-1")) << "free again once its holder let go";
}

// A saver that is killed never keeps the next one out: the kernel lets go of its lock.
TEST(SessionLock, AKilledHolderLetsGo) {
    RuntimeFolder runtime;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = SessionLock::take("saver", ":5");
        char byte = lock ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_FALSE(SessionLock::take("saver", ":5"));
    EXPECT_EQ(SessionLock::holder("saver", ":5"), child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(SessionLock::take("saver", ":5"));
    close(ready[0]);
    close(ready[1]);
}

TEST(SessionLock, PathsKeepToTheRuntimeFolder) {
    struct Case {
        std::string display, path;
    };
    const Case cases[] = {
        {"wayland-0", "/run/user/7/orvane-saver-wayland-0.lock"},
        {":0", "/run/user/7/orvane-saver-:0.lock"},
        {":0.1", "/run/user/7/orvane-saver-:0.lock"}, // a screen of the same display
        {"host:10.0", "/run/user/7/orvane-saver-host:10.lock"},
        {"unix:0", "/run/user/7/orvane-saver-:0.lock"}, // the same socket by another name
        {"unix:0.2", "/run/user/7/orvane-saver-:0.lock"},
        {"/tmp/../etc/sock", "/run/user/7/orvane-saver-_tmp_.._etc_sock.lock"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionLockPath("saver", c.display, "/run/user/7"), c.path) << c.display;
}

// Without $XDG_RUNTIME_DIR the lock lives in a folder of the user's own under /tmp, and a folder
// there that someone else could write in is not used.
TEST(SessionLock, WithoutARuntimeFolderOnlyAPrivateOne) {
    RuntimeFolder temporary; // stands for /tmp
    const std::string folder = temporary.path + "/orvane-" + std::to_string(getuid());
    EXPECT_EQ(sessionLockPath("idle", ":3", "", temporary.path), folder + "/orvane-idle-:3.lock");
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    chmod(folder.c_str(), 0777);
    EXPECT_EQ(sessionLockPath("idle", ":3", "", temporary.path), "") << "others may write there";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory_symlink(temporary.path, folder);
    EXPECT_EQ(sessionLockPath("idle", ":3", "", temporary.path), "") << "a link made by another";
}
