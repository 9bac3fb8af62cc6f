// The settings dialog's idle choice: the autostart entry it writes and reads back, and the
// watcher of the session that it starts and ends, played by a real stand-in process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../Latin1Locale.h"
#include "../SceneFixture.h"
#include "app/session/IdleAutostart.h"
#include "app/session/SessionLock.h"

namespace {
std::string text(const std::string& path) {
    std::ifstream file(path);
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
}

std::string execLine(const std::string& entry) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Exec="))
            return line.substr(5);
    return "";
}
} // namespace

TEST(DesktopExec, ArgumentsQuotedAsTheRulesAsk) {
    const struct {
        std::string argument, value;
    } cases[] = {
        {"/usr/bin/orvane", "/usr/bin/orvane"},
        {"/opt/orvane-1.2_x+y,z:w@v=u/orvane", "/opt/orvane-1.2_x+y,z:w@v=u/orvane"},
        {"", R"("")"},
        {"/opt/my apps/orvane", R"("/opt/my apps/orvane")"},
        {"/home/a$b/orvane", R"("/home/a\\$b/orvane")"},
        {"/home/a\\b/orvane", R"("/home/a\\\\b/orvane")"},
        {"/home/\"q\"/orvane", R"("/home/\\"q\\"/orvane")"},
        {"/home/`x`/orvane", R"("/home/\\`x\\`/orvane")"},
        {"/home/100%/orvane", R"("/home/100%%/orvane")"},
        {"/home/a'b;c&d|e<f>g~h*i?j#k(l)/orvane", R"("/home/a'b;c&d|e<f>g~h*i?j#k(l)/orvane")"},
        {"/home/line\nbreak/orvane", R"("/home/line\nbreak/orvane")"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(desktopExecValue({each.argument}), each.value) << each.argument;
        EXPECT_EQ(desktopExecArguments(desktopExecValue({each.argument, "-idle", "600"})),
                  (std::vector<std::string>{each.argument, "-idle", "600"}))
            << each.argument;
    }
}

TEST(DesktopExec, ReadsWhatOthersWrite) {
    const struct {
        std::string value;
        std::vector<std::string> arguments;
    } cases[] = {
        {"orvane -idle 300", {"orvane", "-idle", "300"}},
        {"  orvane   -idle\t300 ", {"orvane", "-idle", "300"}},
        {R"("/opt/my\sapps/orvane" -idle 60)", {"/opt/my apps/orvane", "-idle", "60"}},
        {R"(/opt/my\sapps/orvane -idle 60)", {"/opt/my", "apps/orvane", "-idle", "60"}},
        {R"("/opt/my apps/orvane" %U -idle 60)", {"/opt/my apps/orvane", "", "-idle", "60"}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(desktopExecArguments(each.value), each.arguments) << each.value;
}

TEST(IdleAutostartEntry, TheWaitItStartsTheWatcherWith) {
    const std::string ours = idleAutostartEntry("/opt/my apps/orvane", 900);
    EXPECT_EQ(execLine(ours), R"("/opt/my apps/orvane" -idle 900)");
    EXPECT_NE(ours.find("Type=Application\n"), std::string::npos);
    const struct {
        std::string entry;
        std::optional<int> seconds;
    } cases[] = {
        {ours, 900},
        {"[Desktop Entry]\r\nExec=orvane -idle 120\r\n", 120},
        {"[Desktop Entry]\nExec = orvane -idle 120\n", 120},
        {ours + "Hidden=true\n", std::nullopt}, // the XDG way to turn an entry off
        {ours + "X-GNOME-Autostart-enabled=false\n", std::nullopt},
        {ours + "X-GNOME-Autostart-enabled=true\n", 900},
        {"[Desktop Entry]\nExec=orvane\n", std::nullopt},
        {"[Desktop Entry]\nExec=orvane -idle\n", std::nullopt},
        {"[Desktop Entry]\nExec=orvane -idle ten\n", std::nullopt},
        {"[Desktop Entry]\nExec=orvane -idle 0\n", std::nullopt},
        {"[Desktop Action x]\nExec=orvane -idle 60\n", std::nullopt}, // not the entry's own
        {"", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(idleAutostartSeconds(each.entry), each.seconds) << each.entry;
}

namespace {
// A watcher played by a script: it writes what it was started with (its arguments, its input,
// its session) to a report, takes the session lock as the real one does, and waits until a
// SIGTERM ends it. Its folder's name has a space and a dollar sign, which the entry must quote.
constexpr const char* standIn = R"(#!/bin/bash
trap 'kill $!; exit 0' TERM
[ "$IDLE_TEST_IGNORE_TERM" = 1 ] && trap '' TERM
{ echo "$@"; readlink /proc/self/fd/0; ps -o sid= -p $$ | tr -d ' '; } >"$IDLE_TEST_REPORTS/$$"
sleep 30 &
echo $! >"$IDLE_TEST_REPORTS/../sleepers/$$"
exec 9<>"$IDLE_TEST_LOCK"
flock -n 9 || exit 3
echo $$ >"$IDLE_TEST_LOCK"
wait)";

struct IdleAutostartTest : ::testing::Test {
    IdleAutostartTest() {
        std::filesystem::create_directories(folder.path / "runtime");
        chmod(folder.file("runtime").c_str(), 0700);
        std::filesystem::create_directories(folder.path / "reports");
        std::filesystem::create_directories(folder.path / "sleepers");
        std::filesystem::create_directories(folder.path / "my $apps");
        std::ofstream(program) << standIn;
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    ~IdleAutostartTest() override {
        for (const char* started : {"reports", "sleepers"})
            for (const auto& each : std::filesystem::directory_iterator(folder.path / started))
                kill(std::stoi(started[0] == 'r' ? each.path().filename().string()
                                                 : text(each.path().string())),
                     SIGKILL);
        endIdleWatcher(display);
    }
    IdleAutostart open() const { return IdleAutostart(entry, program, display); }
    std::optional<pid_t> watcher() const { return SessionLock::holder("idle", display); }
    // The report of the watcher `pid`: its arguments, its input, its session.
    std::string report(pid_t pid) const {
        return text(folder.file("reports/" + std::to_string(pid)));
    }

    TemporaryFolder folder;
    const std::string display = ":77";
    const std::string entry = folder.file("config/autostart/orvane-idle.desktop");
    const std::string program = folder.file("my $apps/orvane");
    ScopedVariable runtime{"XDG_RUNTIME_DIR", folder.file("runtime")};
    ScopedVariable lock{"IDLE_TEST_LOCK", sessionLockPath("idle", display, folder.file("runtime"))};
    ScopedVariable reports{"IDLE_TEST_REPORTS", folder.file("reports")};
};
} // namespace

TEST_F(IdleAutostartTest, OnStartsTheWatcherAtOnceAndAtEveryLogin) {
    EXPECT_FALSE(open().enabled());
    EXPECT_EQ(open().minutes(), 10) << "until the user chooses";
    open().apply(true, 5);
    EXPECT_EQ(execLine(text(entry)), desktopExecValue({program, "-idle", "300"}));
    ASSERT_TRUE(watcher()) << "no watcher holds the lock";
    const pid_t first = *watcher();
    EXPECT_EQ(report(first), "-idle 300\n/dev/null\n" + std::to_string(first) + "\n")
        << "its arguments, its input, its session (its own)";

    const IdleAutostart again = open();
    EXPECT_TRUE(again.enabled());
    EXPECT_EQ(again.minutes(), 5);
    open().apply(true, 5);
    EXPECT_EQ(watcher(), first) << "the same wait keeps the running watcher";

    open().apply(true, 120);
    ASSERT_TRUE(watcher());
    EXPECT_NE(*watcher(), first) << "another wait starts another watcher";
    EXPECT_NE(kill(first, 0), 0) << "and ends the first";
    EXPECT_EQ(report(*watcher()).substr(0, 11), "-idle 7200\n");
    EXPECT_EQ(open().minutes(), 120);
}

// OK with the choice as it was keeps an entry that the user wrote by hand, wrapper, delay and a
// wait of no whole minute included, and starts its watcher, with its wait, where none runs.
TEST_F(IdleAutostartTest, AnUnchangedChoiceKeepsAHandWrittenEntry) {
    const std::string handWritten = "[Desktop Entry]\nType=Application\nName=My saver\n"
                                    "Exec=env LANG=C " + desktopExecValue({program}) +
                                    " -idle 30\nX-GNOME-Autostart-Delay=20\n";
    std::filesystem::create_directories(std::filesystem::path(entry).parent_path());
    std::ofstream(entry) << handWritten;
    const IdleAutostart opened = open();
    ASSERT_TRUE(opened.enabled());
    IdleAutostart(entry, program, display).apply(true, opened.minutes());
    EXPECT_EQ(text(entry), handWritten);
    ASSERT_TRUE(watcher());
    EXPECT_EQ(report(*watcher()).substr(0, 9), "-idle 30\n");
}

// A FIFO where the entry belongs is no entry, and reading it does not hang.
TEST_F(IdleAutostartTest, AFifoIsNoEntry) {
    std::filesystem::create_directories(std::filesystem::path(entry).parent_path());
    ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
    EXPECT_FALSE(open().enabled());
}

TEST_F(IdleAutostartTest, OffRemovesTheEntryAndEndsTheWatcher) {
    open().apply(true, 1);
    ASSERT_TRUE(watcher());
    const pid_t running = *watcher();
    open().apply(false, 1);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(watcher()) << "the lock is free when apply returns";
    EXPECT_NE(kill(running, 0), 0);
    EXPECT_FALSE(open().enabled());
}

TEST_F(IdleAutostartTest, OffFromTheStartLeavesAWatcherOfTheUsersOwn) {
    startIdleWatcher(program, 60, display);
    ASSERT_TRUE(watcher());
    open().apply(false, 10);
    EXPECT_TRUE(watcher()) << "OK with the box left clear ended a watcher it did not start";
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(IdleAutostartTest, AWatcherThatWillNotEndIsReportedAndNoSecondStarts) {
    {
        ScopedVariable stubborn("IDLE_TEST_IGNORE_TERM", "1");
        open().apply(true, 1);
    }
    ASSERT_TRUE(watcher());
    const pid_t running = *watcher();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(open().apply(true, 2), std::runtime_error);
    // Gives up after its own wait of a few seconds instead of waiting on the watcher for good.
    // The bound leaves a loaded machine room: it tells a bounded wait from an endless one, and
    // is no measure of speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(watcher(), running);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path / "reports"),
                            std::filesystem::directory_iterator()),
              1)
        << "a second watcher was started beside the first";
}

TEST_F(IdleAutostartTest, AProgramThatCannotWatchIsReported) {
    for (const std::string& broken : {std::string("/bin/false"), folder.file("missing")}) {
        IdleAutostart choice(entry, broken, display);
        EXPECT_THROW(choice.apply(true, 10), std::runtime_error) << broken;
    }
}

TEST_F(IdleAutostartTest, NoConfigurationFolderIsReported) {
    IdleAutostart nowhere("", program, display);
    EXPECT_FALSE(nowhere.enabled());
    EXPECT_THROW(nowhere.apply(true, 10), std::runtime_error);
    EXPECT_FALSE(watcher());
}
