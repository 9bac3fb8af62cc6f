#include "CommandLine.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

const char* const usageLine =
    "usage: orvane [-root | -window-id ID] [-moons 1-250] [-sun | -no-sun] [-fps] [-h]";

const char* const helpText =
    "usage: orvane [-root | -window-id ID] [-moons 1-250] [-sun | -no-sun] [-fps] [-h]\n"
    "       orvane /s | /p ID | /c\n"
    "\n"
    "Moons lit by a wandering sun. As an XScreenSaver hack (every option may also be\n"
    "written with two dashes, as --root):\n"
    "  -root           draw into the window $XSCREENSAVER_WINDOW names, or the root window\n"
    "  -window-id ID   draw into the X11 window ID (decimal, or hexadecimal as 0x1a00007)\n"
    "                  without either, run the saver over the whole screen, as /s does\n"
    "  -moons N        draw N moons (1 to 250) instead of the saved number\n"
    "  -sun, -no-sun   show or hide the sun's marker instead of the saved choice\n"
    "  -fps            show the frame rate\n"
    "  -h, --help      print this and end\n"
    "Options last for one run; the saved settings change only in the settings dialog.\n"
    "\n"
    "As a Windows-style screen saver:\n"
    "  /s              the saver over every screen; any key, a mouse button or moving the\n"
    "                  mouse ends it\n"
    "  /p ID           a preview inside the X11 window ID\n"
    "  anything else   the settings dialog\n";

namespace {
constexpr int fewestMoons = 1; // the range of the settings dialog's track bar
constexpr int mostMoons = 250;
constexpr unsigned long long lastWindowNumber = 0xFFFFFFFF; // X11 numbers are 32 bits wide

std::optional<int> moonCount(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < fewestMoons || value > mostMoons)
        return std::nullopt;
    return value;
}

bool isWindowNumber(const std::string& text) {
    try {
        const long long value = windowNumber(text);
        return value >= 0 && static_cast<unsigned long long>(value) <= lastWindowNumber;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// The text between quotes in a message, kept on its one line.
std::string quoted(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return "'" + text + "'";
}

CommandLine usageError(std::string message) {
    CommandLine result;
    result.action = CommandLine::Action::usageError;
    result.error = std::move(message);
    return result;
}

CommandLine parseHackOptions(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& xscreensaverWindow) {
    CommandLine result;
    result.mode = Mode::saver; // until -root or -window-id names a window to draw in
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        // "--name" and "-name" are one option; a lone "-" or "--" is none.
        std::string_view name = given;
        if (name.substr(0, 2) == "--")
            name.remove_prefix(1);
        const auto value = [&]() -> const std::string* {
            return i + 1 < arguments.size() ? &arguments[++i] : nullptr;
        };
        if (name == "-h" || name == "-help") {
            result.action = CommandLine::Action::help;
            return result;
        } else if (name == "-root") {
            result.mode = Mode::preview;
            result.rootWindow = !xscreensaverWindow || xscreensaverWindow->empty();
            result.host = result.rootWindow ? "" : *xscreensaverWindow;
            if (!result.rootWindow && !isWindowNumber(result.host))
                return usageError("$XSCREENSAVER_WINDOW is no window number: " +
                                  quoted(result.host));
        } else if (name == "-window-id") {
            const std::string* id = value();
            if (!id)
                return usageError(given + " needs a window number");
            if (!isWindowNumber(*id))
                return usageError(given + " needs a window number, not " + quoted(*id));
            result.mode = Mode::preview;
            result.rootWindow = false;
            result.host = *id;
        } else if (name == "-moons") {
            const std::string* count = value();
            if (!count)
                return usageError(given + " needs a number from 1 to 250");
            const auto moons = moonCount(*count);
            if (!moons)
                return usageError(given + " needs a number from 1 to 250, not " + quoted(*count));
            result.overrides.moons = moons;
        } else if (name == "-sun" || name == "-no-sun") {
            result.overrides.showSun = name == "-sun";
        } else if (name == "-fps") {
            result.showFrameRate = true;
        } else {
            return usageError("unknown option " + quoted(given));
        }
    }
    return result;
}
} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& xscreensaverWindow) {
    if (!arguments.empty() && !arguments[0].empty() && arguments[0][0] == '-')
        return parseHackOptions(arguments, xscreensaverWindow);
    CommandLine result;
    const Invocation invoked = invocation(arguments);
    result.mode = invoked.mode;
    if (result.mode == Mode::preview)
        result.host = invoked.window;
    return result;
}
