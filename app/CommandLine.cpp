/*
 * Turns the program's arguments into a CommandLine that says which mode to run, in which window
 * and with which settings overridden, or carries an error message or a request for help. One table
 * of options drives both the parser and the usage and help texts, so a new row appears in all of
 * them. Arguments that start with a dash go straight to the option parser; the others go through
 * invocation() first, and the saver mode then hands the rest of its line to the same parser.
 * Failures travel as returned results with an error text, and checks on combinations wait until
 * every option has been read, so they do not depend on the order given.
 */
#include "CommandLine.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "settings/SettingsStore.h"

namespace {
constexpr int fewestMoons = Settings::fewestMoons;
constexpr int mostMoons = Settings::mostMoons;
constexpr unsigned long long lastWindowNumber = 0xFFFFFFFF; // X11 numbers are 32 bits wide
constexpr int shortestWait = 1;    // seconds without input before the idle watcher's saver
constexpr int longestWait = 86400; // a day: longer is no screen saver's wait

// A whole number from `least` to `most`, written as nothing else.
std::optional<int> numberIn(std::string_view text, int least, int most) {
    // from_chars skips no blanks and takes no plus sign, and it reports a number too large for int
    // as an error. Comparing `end` with the end of the text refuses trailing characters: "60s"
    // stops at the "s" and gives nothing, although 60 was read.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least ||
        value > most)
        return std::nullopt;
    return value;
}

bool isWindowNumber(const std::string& text) {
    try {
        // Held in 64 bits so that a number wider than an X11 one is still seen as such:
        // 0x100000000 is refused here rather than cut down to 0.
        const long long value = windowNumber(text);
        return value >= 0 && static_cast<unsigned long long>(value) <= lastWindowNumber;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// The text between quotes in a message, kept on its one line.
std::string quoted(std::string text) {
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
    // hence below 0x20, and each would turn into a question mark.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return "'" + text + "'";
}

// These four strings are built when the program starts, and the option table copies them when it
// is first asked for, so entries() must not be called from another file's static initializers.
const std::string moonRange = std::to_string(fewestMoons) + "-" + std::to_string(mostMoons);
const std::string moonWords =
    "a number from " + std::to_string(fewestMoons) + " to " + std::to_string(mostMoons);
const std::string waitRange = std::to_string(shortestWait) + "-" + std::to_string(longestWait);
const std::string waitWords = "a number of seconds from " + std::to_string(shortestWait) + " to " +
                              std::to_string(longestWait);

// What each option does to the command line. `value` is the text after it, for an option that
// takes one; the answer is an error message, or nothing when the option holds.
using Take = std::optional<std::string> (*)(CommandLine& result, const std::string& given,
                                            const std::string& value,
                                            const std::optional<std::string>& xscreensaverWindow);

// One row of the table: the public description of an option together with the private part that
// parses it. `take` is a plain function pointer, so a row's lambda can capture nothing and gets
// all it needs as arguments.
struct Entry {
    HackOption option;
    std::string needs; // what its value must be, for the message when it is missing
    Take take;
};

const std::vector<Entry>& entries() {
    using Window = std::optional<std::string>;
    // The order of the rows is the order in the usage line and the help. Options of one group must
    // stand next to each other, since the usage line opens a new bracket whenever the group
    // changes. Names and aliases must differ between rows, because the parser's search runs to the
    // end and keeps the last match.
    static const std::vector<Entry> table = {
        {{"-root", "", "", "", 0,
          "draw into the window $XSCREENSAVER_WINDOW names, or the root window", true},
         "",
         [](CommandLine& r, const std::string&, const std::string&,
            const Window& window) -> std::optional<std::string> {
             r.mode = Mode::preview;
             // A variable that is set but empty counts as unset. This must be decided before the
             // next line, which reads through `window` only when it holds a text.
             r.rootWindow = !window || window->empty();
             r.host = r.rootWindow ? "" : *window;
             if (!r.rootWindow && !isWindowNumber(r.host))
                 return "$XSCREENSAVER_WINDOW is no window number: " + quoted(r.host);
             return std::nullopt;
         }},
        {{"-window-id", "", "ID", "ID", 0,
          "draw into the X11 window ID (decimal, or hexadecimal as 0x1a00007)\n"
          "without either, run the saver over the whole screen, as /s does",
          false},
         "a window number",
         [](CommandLine& r, const std::string& given, const std::string& id,
            const Window&) -> std::optional<std::string> {
             if (!isWindowNumber(id))
                 return given + " needs a window number, not " + quoted(id);
             r.mode = Mode::preview;
             // Undoes an earlier -root, as -root in turn overwrites `host`: when both are given,
             // the later one decides.
             r.rootWindow = false;
             r.host = id;
             return std::nullopt;
         }},
        {{"-wayland", "", "", "", 0,
          "run the saver on the Wayland compositor ($WAYLAND_DISPLAY) even where\n"
          "$DISPLAY names an X display (/s and these options choose Wayland by\n"
          "themselves when only $WAYLAND_DISPLAY is set)",
          false},
         "",
         [](CommandLine& r, const std::string&, const std::string&,
            const Window&) -> std::optional<std::string> {
             r.wayland = true;
             return std::nullopt;
         }},
        {{"-idle", "", "SECONDS", waitRange, 0,
          "stay for the session and run the saver after SECONDS without input,\n"
          "again after each time input ends it (the saved settings; not where\n"
          "the XScreenSaver daemon runs)",
          false},
         waitWords,
         [](CommandLine& r, const std::string& given, const std::string& seconds,
            const Window&) -> std::optional<std::string> {
             // An empty result doubles as the sign of failure: "0" and "86401" both leave
             // idleSeconds empty and end in the message below.
             r.idleSeconds = numberIn(seconds, shortestWait, longestWait);
             if (!r.idleSeconds)
                 return given + " needs " + waitWords + ", not " + quoted(seconds);
             return std::nullopt;
         }},
        {{"-moons", "", "N", moonRange, 1,
          "draw N moons (" + std::to_string(fewestMoons) + " to " + std::to_string(mostMoons) +
              ") instead of the saved number",
          true},
         moonWords,
         [](CommandLine& r, const std::string& given, const std::string& count,
            const Window&) -> std::optional<std::string> {
             r.run.overrides.moons = numberIn(count, fewestMoons, mostMoons);
             if (!r.run.overrides.moons)
                 return given + " needs " + moonWords + ", not " + quoted(count);
             return std::nullopt;
         }},
        {{"-sun", "", "", "", 2, "show the sun's marker instead of the saved choice", false},
         "",
         [](CommandLine& r, const std::string&, const std::string&,
            const Window&) -> std::optional<std::string> {
             // Shares its field with -no-sun, so the last of the two on the line holds. The field
             // stays empty when neither is given, which is different from false.
             r.run.overrides.showSun = true;
             return std::nullopt;
         }},
        {{"-no-sun", "", "", "", 2, "hide the sun's marker instead of the saved choice", true},
         "",
         [](CommandLine& r, const std::string&, const std::string&,
            const Window&) -> std::optional<std::string> {
             r.run.overrides.showSun = false;
             return std::nullopt;
         }},
        {{"-fps", "", "", "", 3, "show the frame rate", true},
         "",
         [](CommandLine& r, const std::string&, const std::string&,
            const Window&) -> std::optional<std::string> {
             r.run.showFrameRate = true;
             return std::nullopt;
         }},
        {{"-h", "-help", "", "", 4, "print this and end", false},
         "",
         [](CommandLine& r, const std::string&, const std::string&,
            const Window&) -> std::optional<std::string> {
             r.action = CommandLine::Action::help;
             return std::nullopt;
         }},
    };
    return table;
}

// Starts from a fresh CommandLine, so nothing that the options before the error had set reaches
// the caller.
CommandLine usageError(std::string message) {
    CommandLine result;
    result.action = CommandLine::Action::usageError;
    result.error = std::move(message);
    return result;
}

// Reads the options from left to right, each changing `result` through its row's `take`, and stops
// at the first error. The rules about combinations follow the loop.
CommandLine parseHackOptions(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& xscreensaverWindow) {
    CommandLine result;
    result.mode = Mode::saver; // until -root or -window-id names a window to draw in
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        // "--name" and "-name" are one option; a lone "-" or "--" is none.
        std::string_view name = given;
        // Drops one dash only, so "--moons" is looked up as "-moons", while "---moons" becomes
        // "--moons" and matches no row.
        if (name.substr(0, 2) == "--")
            name.remove_prefix(1);
        const Entry* entry = nullptr;
        for (const Entry& e : entries())
            if (name == e.option.name || (!e.option.alias.empty() && name == e.option.alias))
                entry = &e;
        if (!entry)
            return usageError("unknown option " + quoted(given));
        std::string value;
        // A non-empty placeholder in the row is what marks an option as taking a value. The next
        // argument is then consumed whatever it looks like: in "-moons -fps" the text "-fps" is
        // taken as the count and refused as no number.
        if (!entry->option.value.empty()) {
            if (i + 1 >= arguments.size())
                return usageError(given + " needs " + entry->needs);
            value = arguments[++i];
        }
        if (const auto error = entry->take(result, given, value, xscreensaverWindow))
            return usageError(*error);
        // Help ends the parsing at once and skips the checks below: "-h -bogus" prints the help,
        // whereas "-bogus -h" is an error because the unknown option comes first.
        if (result.action == CommandLine::Action::help)
            return result;
    }
    if (result.wayland && result.mode == Mode::preview)
        return usageError("-wayland runs the saver; it draws into no X11 window");
    // The watcher's saver is the user's, as the settings dialog saved it, on the session's own
    // window system: nothing else on its line would reach it.
    const bool onlyWaiting = result.mode == Mode::saver && !result.wayland &&
                             !result.run.overrides.moons && !result.run.overrides.showSun &&
                             !result.run.showFrameRate;
    // -root and -window-id are caught here as well, through the mode they set.
    if (result.idleSeconds && !onlyWaiting)
        return usageError("-idle takes no other option: its saver uses the saved settings");
    // A run in a host's window is XScreenSaver's, whose settings panel leaves out every option
    // at its default: an option missing there means the default, so that what the panel shows
    // is what is drawn, whatever Orvane's own dialog saved.
    if (result.mode == Mode::preview) {
        // Only gaps are filled: a count given with -moons stays. In saver mode the overrides are
        // left empty.
        result.run.overrides.moons =
            result.run.overrides.moons.value_or(Settings::defaultMoonCount);
        result.run.overrides.showSun = result.run.overrides.showSun.value_or(true);
    }
    return result;
}

// "-name" and its alias as the help writes them: "-h, --help".
std::string namesOf(const HackOption& option) {
    // The stored alias already has one dash, so adding another gives the two-dash form.
    std::string names = option.name;
    if (!option.alias.empty())
        names += ", -" + option.alias;
    if (!option.value.empty())
        names += " " + option.value;
    return names;
}
} // namespace

const std::vector<HackOption>& hackOptions() {
    // Copied out of the table once, on the first call; the reference handed out stays valid until
    // the program ends.
    static const std::vector<HackOption> options = [] {
        std::vector<HackOption> list;
        for (const Entry& entry : entries())
            list.push_back(entry.option);
        return list;
    }();
    return options;
}

const std::string& usageLine() {
    static const std::string line = [] {
        std::string text = "usage: orvane";
        // Below every group number in the table, so that the first option opens a bracket without
        // closing one.
        int group = -1;
        for (const HackOption& option : hackOptions()) {
            // Groups 0, 0, 1 come out as " [a | b] [c": a bar within a group, a closing and an
            // opening bracket between two. The last bracket is closed after the loop.
            text += option.group == group ? " | " : (group < 0 ? " [" : "] [");
            group = option.group;
            text += option.name + (option.range.empty() ? "" : " " + option.range);
        }
        return text + "]";
    }();
    return line;
}

const std::string& helpText() {
    static const std::string text = [] {
        constexpr std::size_t column = 18; // where the descriptions start
        std::string help =
            usageLine() + "\n       orvane /s [OPTION]... | /p ID | /c\n\n"
                          "Moons lit by a wandering sun. As an XScreenSaver hack (every option may "
                          "also be\nwritten with two dashes, as --root):\n";
        for (const HackOption& option : hackOptions()) {
            std::string line = "  " + namesOf(option);
            std::string description = option.help;
            // One turn for each line of the description. The last line has no newline, so `end`
            // falls on the size and `start` then passes it, which ends the loop; an empty
            // description would still print the option's name.
            for (std::size_t start = 0; start <= description.size();) {
                const std::size_t end = std::min(description.find('\n', start), description.size());
                // Pads to the column, or by one blank when the names already reach it. "
                // -window-id ID" has 15 characters and gets 3 blanks; a continuation line starts
                // empty and becomes 18 blanks.
                line.resize(std::max(line.size() + 1, column), ' ');
                help += line + description.substr(start, end - start) + "\n";
                line.clear();
                start = end + 1;
            }
        }
        return help + "Options last for one run; the saved settings change only in the settings "
                      "dialog.\n"
                      "\n"
                      "As a Windows-style screen saver:\n"
                      "  /s              the saver over every screen; any key, a mouse button or "
                      "moving the\n"
                      "                  mouse ends it. It takes -wayland, -moons, -sun, -no-sun "
                      "and -fps\n"
                      "  /p ID           a preview inside the X11 window ID\n"
                      "  anything else   the settings dialog\n";
    }();
    return text;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& xscreensaverWindow) {
    // The emptiness tests come first because the last one reads the first character.
    if (!arguments.empty() && !arguments[0].empty() && arguments[0][0] == '-')
        return parseHackOptions(arguments, xscreensaverWindow);
    CommandLine result;
    const Invocation invoked = invocation(arguments);
    // The saver over the screen takes the hack's options that suit it, so that nothing on its
    // line passes in silence; those that choose another run are refused.
    if (invoked.mode == Mode::saver && arguments.size() > 1) {
        // The window variable is withheld, so -root after the saver's argument fails no check of
        // that variable and is refused below for the mode it chose.
        result = parseHackOptions({arguments.begin() + 1, arguments.end()}, std::nullopt);
        // Only a result that would run is tested: help and usage errors from the options go back
        // to the caller unchanged.
        if (result.action == CommandLine::Action::run &&
            (result.mode != Mode::saver || result.idleSeconds))
            return usageError(quoted(arguments[0]) +
                              " runs the saver over the screen, without -root, -window-id or "
                              "-idle");
        return result;
    }
    // Reached by the other modes and by the saver without options, whose overrides stay empty.
    result.mode = invoked.mode;
    if (result.mode == Mode::preview)
        result.host = invoked.window;
    return result;
}
