#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// The settings dialog's choice to start Orvane after some minutes without input: an XDG
// autostart entry that runs the idle watcher (`orvane -idle SECONDS`) at every login, and the
// watcher of this session, which the choice starts, restarts with another wait, or ends at once,
// so that it holds from the moment the user presses OK.
class IdleAutostart {
public:
    static constexpr int fewestMinutes = 1;
    static constexpr int mostMinutes = 120;
    static constexpr int defaultMinutes = 10;

    // The entry at `entryPath`, for the watcher `program`, which holds the session lock "idle"
    // on `display`.
    IdleAutostart(std::string entryPath, std::string program, std::string display);
    // The user's entry ($XDG_CONFIG_HOME/autostart/orvane-idle.desktop), for this program, on
    // the display that its watcher watches.
    static IdleAutostart forThisSession();

    // The choice as the dialog opens: on when the entry exists and is not turned off, with the
    // minutes from its command line.
    bool enabled() const { return enabledAtOpening; }
    int minutes() const { return minutesAtOpening; }

    // The choice on OK. On and as it was: the entry stays as it is (the user may have written it),
    // and a watcher is started only where none runs. On with another wait: the entry is written,
    // a watcher with another wait is ended and one with this wait started. Off, having been on: the entry is removed and the watcher ended.
    // Throws std::runtime_error with a message for the user when a step fails.
    void apply(bool enabled, int minutes);

private:
    std::string entryPath;
    std::string program;
    std::string display;
    bool enabledAtOpening = false;
    int secondsAtOpening = defaultMinutes * 60; // the entry's own wait, which may be no whole minute
    int minutesAtOpening = defaultMinutes;
};

// The autostart entry's text, and the wait (in seconds) that an entry's text starts the watcher
// with: nothing when it starts none (no -idle on its command line, or turned off by Hidden=true
// or by GNOME's X-GNOME-Autostart-enabled=false).
std::string idleAutostartEntry(const std::string& program, int seconds);
std::optional<int> idleAutostartSeconds(const std::string& entry);

// A command line as a desktop entry's Exec value, every argument quoted and escaped as the
// desktop entry rules ask; and the arguments that such a value names.
std::string desktopExecValue(const std::vector<std::string>& arguments);
std::vector<std::string> desktopExecArguments(const std::string& value);

// Ends the process that holds the session lock "idle" on `display` (SIGTERM) and waits, at most
// two seconds, for the lock to be free; false when it stays held.
bool endIdleWatcher(const std::string& display);
// Starts `program -idle SECONDS` in a session of its own, its input from /dev/null, and waits
// (at most a second) until it holds the lock "idle" on `display`. Throws std::runtime_error
// when it cannot be started or ends at once.
pid_t startIdleWatcher(const std::string& program, int seconds, const std::string& display);
// The wait that the watcher `pid` was started with, from its command line.
std::optional<int> idleWatcherSeconds(pid_t pid);
