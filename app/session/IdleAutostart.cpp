/*
 * Carries out the choice whether the saver starts by itself, and after how many minutes, in two
 * places that must agree: a desktop autostart entry for later sessions and a watcher process for
 * this one. The constructor reads the entry into the AtOpening fields, and apply compares the new
 * choice with them to decide what to write, remove, start or end. Exec values go through a
 * matching writer and reader, so a path with spaces or quotes reads back unchanged. A running
 * watcher is found by the session lock it holds, not by a remembered process id.
 */
#include "IdleAutostart.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "SessionLock.h"
#include "platform/files/StandardFiles.h"
#include "platform/linux/XdgUserValues.h"

extern char** environ;

namespace {
constexpr const char* lockPurpose = "idle";
constexpr auto endWait = std::chrono::seconds(2);
constexpr auto startWait = std::chrono::seconds(1);
constexpr auto lookEvery = std::chrono::milliseconds(20);
constexpr std::size_t largestEntry = 64 * 1024;
// What an Exec argument may hold unquoted: none of the desktop entry rules' reserved characters.
constexpr const char* plainCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+,:@=-";

std::optional<int> number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a positive int: "300" gives 300, while "", "0", "-5", "300s" and a
    // number too large for int give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

// Finds -idle at any position, so an entry with a wrapper in front, such as env A=1 orvane -idle
// 300, still gives 300. Only the first -idle counts.
std::optional<int> secondsAfterIdle(const std::vector<std::string>& arguments) {
    const auto option = std::find(arguments.begin(), arguments.end(), "-idle");
    if (option == arguments.end() || option + 1 == arguments.end())
        return std::nullopt;
    return number(option[1]);
}

// Rounds to the nearest minute, then clamps: 89 seconds give 119 / 60 = 1, 90 give 120 / 60 = 2,
// and 20 give 0 before the clamp.
int minutesOf(int seconds) {
    return std::clamp((seconds + 30) / 60, IdleAutostart::fewestMinutes,
                      IdleAutostart::mostMinutes);
}

// A value's string escapes (\s \n \t \r \\), which come off before the Exec quoting is read.
std::string unescapedValue(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 's'   ? ' '
                : next == 'n' ? '\n'
                : next == 't' ? '\t'
                : next == 'r' ? '\r'
                              : next;
    }
    return text;
}

// What a regular file holds, up to `largestEntry` bytes; "" for anything else: a FIFO put where
// the entry belongs would hang the dialog before it shows.
std::string fileText(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return "";
    struct stat status {};
    std::string text;
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
        // The size is not taken from st_size, which is 0 for files in /proc, and
        // idleWatcherSeconds reads one of those. Reading stops at the end of the file, at an error
        // or when the buffer is full.
        text.resize(largestEntry);
        std::size_t filled = 0;
        ssize_t got = 0;
        while (filled < text.size() &&
               (got = read(file, text.data() + filled, text.size() - filled)) > 0)
            filled += static_cast<std::size_t>(got);
        text.resize(filled);
    }
    close(file);
    return text;
}

void waitForChild(pid_t pid) {
    // Only a child of ours: a watcher started in an earlier run is another process's child.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
}
} // namespace

std::string desktopExecValue(const std::vector<std::string>& arguments) {
    std::string value;
    for (const std::string& argument : arguments) {
        if (!value.empty())
            value += ' ';
        // An empty argument is not plain and is written as "", since unquoted it would vanish
        // between two spaces. On reading, the opening quote begins an argument even if nothing
        // follows inside.
        const bool plain =
            !argument.empty() && argument.find_first_not_of(plainCharacters) == std::string::npos;
        if (!plain)
            value += '"';
        for (char c : argument) {
            // Inside quotes " ` $ \ take a backslash; the value's own escaping then doubles
            // every backslash, and % would start a field code.
            if (c == '"' || c == '`' || c == '$')
                value += "\\\\";
            // Three here and the character itself below make four: unescapedValue halves them to
            // two, and the quoted branch of desktopExecArguments reads those as one. A $ gets two
            // in front, of which one is left after unescaping and none after unquoting.
            if (c == '\\')
                value += "\\\\\\";
            if (c == '%')
                value += '%';
            value += c == '\n'   ? std::string("\\n")
                     : c == '\t' ? "\\t"
                     : c == '\r' ? "\\r"
                                 : std::string(1, c);
        }
        if (!plain)
            value += '"';
    }
    return value;
}

std::vector<std::string> desktopExecArguments(const std::string& value) {
    const std::string text = unescapedValue(value);
    std::vector<std::string> arguments;
    std::string argument;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the quotes, because desktopExecValue doubles a % inside quotes: "50%%"
        // reads back as 50%. A % at the very end has no code after it and is kept as an ordinary
        // character.
        if (c == '%' && i + 1 < text.size()) {
            if (text[++i] == '%') // other field codes stand for nothing here
                argument += '%';
            inArgument = true;
        } else if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < text.size())
                argument += text[++i];
            else
                argument += c;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(std::move(argument));
            argument.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(argument));
    return arguments;
}

// Only the Comment text is rounded to minutes; Exec keeps the exact seconds, which
// idleAutostartSeconds reads back. Limits aside, 90 seconds are described as 2 minutes but started
// with -idle 90.
std::string idleAutostartEntry(const std::string& program, int seconds) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvane idle watcher\n"
           "Comment=Starts the Orvane screen saver after " +
           std::to_string(minutesOf(seconds)) + (minutesOf(seconds) == 1 ? " minute" : " minutes") +
           " without input; chosen in Orvane's settings\n"
           "Exec=" +
           desktopExecValue({program, "-idle", std::to_string(seconds)}) +
           "\n"
           "Icon=orvane\n"
           "Terminal=false\n"
           "NoDisplay=true\n";
}

// A turned-off entry gives nothing whether the key stands before or after Exec, because the
// decision waits until the last line is read. Keys in other groups are ignored, and of several
// Exec lines the last decides, even if it has no -idle.
std::optional<int> idleAutostartSeconds(const std::string& entry) {
    std::istringstream lines(entry);
    std::optional<int> seconds;
    bool inMainGroup = false, turnedOff = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        key.erase(key.find_last_not_of(' ') + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (key == "Exec")
            seconds = secondsAfterIdle(desktopExecArguments(value));
        else if ((key == "Hidden" && value == "true") ||
                 (key == "X-GNOME-Autostart-enabled" && value == "false"))
            turnedOff = true;
    }
    return turnedOff ? std::nullopt : seconds;
}

// The arguments in cmdline are each ended by a NUL, so orvane, -idle and 300 come back as three
// strings; the min covers a last one without it. A process that has gone reads as empty and gives
// no value, which apply takes as a different wait.
std::optional<int> idleWatcherSeconds(pid_t pid) {
    const std::string line = fileText("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = std::min(line.find('\0', start), line.size());
        arguments.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return secondsAfterIdle(arguments);
}

// Success is judged by the lock alone: true at once when nobody holds it, true when it is let go
// within endWait, and false if it is still held after that.
bool endIdleWatcher(const std::string& display) {
    const std::optional<pid_t> holder = SessionLock::holder(lockPurpose, display);
    if (!holder)
        return true;
    kill(*holder, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + endWait;
    while (SessionLock::holder(lockPurpose, display)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        waitForChild(*holder);
        std::this_thread::sleep_for(lookEvery);
    }
    waitForChild(*holder);
    return true;
}

pid_t startIdleWatcher(const std::string& program, int seconds, const std::string& display) {
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    // Its own session, so that closing the terminal or the dialog's process group leaves it
    // running; the signals as a fresh process has them, whatever the toolkit blocked or ignored.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // posix_spawn ignores the signal mask and the default set given above unless their flags are
    // set here.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::string wait = std::to_string(seconds);
    char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-idle"),
                         const_cast<char*>(wait.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0)
        throw std::runtime_error("Cannot start the idle watcher " + program + ": " +
                                 std::strerror(error));

    const auto deadline = std::chrono::steady_clock::now() + startWait;
    // An empty optional also differs from pid, so the wait goes on while nobody holds the lock. A
    // child that is still running when startWait is over counts as started and its pid is
    // returned; one seen to end before it holds the lock makes this throw.
    while (SessionLock::holder(lockPurpose, display) != pid &&
           std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            throw std::runtime_error(
                "The idle watcher " + program + " -idle " + wait + " ended at once (" +
                (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                   : "signal " + std::to_string(WTERMSIG(status))) +
                "); its messages are on the dialog's standard error");
        std::this_thread::sleep_for(lookEvery);
    }
    return pid;
}

IdleAutostart::IdleAutostart(std::string entryPath, std::string program, std::string display)
    : entryPath(std::move(entryPath)), program(std::move(program)), display(std::move(display)) {
    // The parameter of the same name was moved from, hence this->. A missing, unreadable or
    // turned-off entry, or one without a usable -idle, leaves the AtOpening fields untouched.
    if (const std::optional<int> seconds = idleAutostartSeconds(fileText(this->entryPath))) {
        enabledAtOpening = true;
        secondsAtOpening = *seconds;
        minutesAtOpening = minutesOf(*seconds);
    }
}

IdleAutostart IdleAutostart::forThisSession() {
    const std::string config = xdgConfigHome();
    return IdleAutostart(config.empty() ? "" : config + "/autostart/orvane-idle.desktop",
                         runningExecutable(), sessionDisplay(waylandSession()));
}

void IdleAutostart::apply(bool enabled, int minutes) {
    if (entryPath.empty())
        throw std::runtime_error("There is no folder for the autostart entry: neither "
                                 "$XDG_CONFIG_HOME nor $HOME names one");
    if (!enabled) {
        // Off from the start: a watcher that the user runs by other means is left alone.
        if (!enabledAtOpening)
            return;
        // Removing a file that is already gone is no error, and enabledAtOpening is cleared only
        // after the watcher has ended, so a call that failed halfway can be repeated and does the
        // rest.
        std::error_code error;
        std::filesystem::remove(entryPath, error);
        if (error)
            throw std::runtime_error("Cannot remove " + entryPath + ": " + error.message());
        if (!endIdleWatcher(display))
            throw std::runtime_error("The running idle watcher did not end");
        enabledAtOpening = false;
        return;
    }
    // Unchanged: an entry that the user wrote by hand (another wait, a wrapper, a delay) stays as
    // it is, and so does its watcher; one is started, with the entry's wait, only where none runs.
    if (enabledAtOpening && minutes == minutesAtOpening) {
        // The comparison above is in rounded minutes: a hand-written -idle 100 opens as 130 / 60 =
        // 2, limits aside, and applying 2 keeps the 100 seconds.
        if (!SessionLock::holder(lockPurpose, display))
            startIdleWatcher(program, secondsAtOpening, display);
        return;
    }
    const int seconds = std::clamp(minutes, fewestMinutes, mostMinutes) * 60;
    const std::string entry = idleAutostartEntry(program, seconds);
    standardFiles::createFolders(std::filesystem::path(entryPath).parent_path().string());
    standardFiles::replaceFile(entryPath,
                               {reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size()});
    // These mirror the entry, not the watcher, so they are set as soon as the file is written. If
    // the start below throws, applying the same minutes again takes the branch above, which starts
    // a watcher if none runs and leaves the entry alone.
    enabledAtOpening = true;
    secondsAtOpening = seconds;
    minutesAtOpening = seconds / 60;
    // A watcher that already has this wait is kept, however it was started. Any other must let go
    // of the lock before the new one starts, because startIdleWatcher waits to see the new process
    // as the holder.
    const std::optional<pid_t> running = SessionLock::holder(lockPurpose, display);
    if (running && idleWatcherSeconds(*running) == seconds)
        return;
    if (running && !endIdleWatcher(display))
        throw std::runtime_error("The running idle watcher (process " + std::to_string(*running) +
                                 ") did not end, to start again with the new wait");
    startIdleWatcher(program, seconds, display);
}
