#pragma once
#include <optional>
#include <string>
#include <vector>

#include "RunOptions.h"
#include "ModeChoice.h"

// What the Linux program's command line asks for. It speaks two languages: a first argument
// that starts with a dash is XScreenSaver's (a "hack" run, where every option may also be
// spelt with two dashes), anything else is the Windows screen saver's (/s, /p ID, the rest).
// The options after /s are the hack's that suit a saver over the screen; nothing else is read
// after the first argument (and the window number after /p).
struct CommandLine {
    enum class Action {
        run,        // make the window of `mode`
        help,       // print helpText() on stdout and end with 0
        usageError, // print `error` and usageLine() on one line on stderr and end with 2
    };
    Action action = Action::run;
    Mode mode = Mode::settings;
    // Preview: the host window's number as text; "" when none was given.
    std::string host;
    // Preview: draw into the root window, whose number only the display knows.
    bool rootWindow = false;
    RunOptions run; // the window's options for this run
    // The saver on the Wayland compositor, whatever $DISPLAY says (-wayland).
    bool wayland = false;
    // -idle SECONDS: watch the session and run the saver after this many seconds without input.
    std::optional<int> idleSeconds;
    std::string error;
};

// `xscreensaverWindow` is $XSCREENSAVER_WINDOW, the window that -root draws into when it is set.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& xscreensaverWindow);

// One option of a hack run, as the parser, the usage and the help know it.
struct HackOption {
    std::string name;  // with one dash; two dashes name it too
    std::string alias; // a second name, or ""
    std::string value; // the value that follows it, as the help names it, or "" for none
    std::string range; // what the value may be, as the usage line shows it
    int group;         // the usage's brackets: the options of one group exclude one another
    std::string help;  // what it does, for the help; a second line after '\n'
    bool inPanel;      // whether XScreenSaver's settings panel can pass it
};

// Every option of a hack run, in the order of the usage.
const std::vector<HackOption>& hackOptions();

// The options of a hack run, on one line, for the end of an error message.
const std::string& usageLine();
// The answer to -h and --help.
const std::string& helpText();
