#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Overrides.h"
#include "Startup.h"

// What the Linux program's command line asks for. It speaks two languages: a first argument
// that starts with a dash is XScreenSaver's (a "hack" run, where every option may also be
// spelt with two dashes), anything else is the Windows screen saver's (/s, /p ID, the rest).
struct CommandLine {
    enum class Action {
        run,        // make the window of `mode`
        help,       // print helpText on stdout and end with 0
        usageError, // print `error` and usageLine on one line on stderr and end with 2
    };
    Action action = Action::run;
    Mode mode = Mode::settings;
    // Preview: the host window's number as text; "" when none was given.
    std::string host;
    // Preview: draw into the root window, whose number only the display knows.
    bool rootWindow = false;
    Overrides overrides;
    bool showFrameRate = false;
    // The saver on the Wayland compositor, whatever $DISPLAY says (-wayland).
    bool wayland = false;
    std::string error;
};

// `xscreensaverWindow` is $XSCREENSAVER_WINDOW, the window that -root draws into when it is set.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& xscreensaverWindow);

// The options of a hack run, on one line, for the end of an error message.
extern const char* const usageLine;
// The answer to -h and --help.
extern const char* const helpText;
