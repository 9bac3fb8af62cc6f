// Feeds arbitrary arguments to the Linux program's command line. The bytes are the arguments,
// each ended by a zero byte; a first one of the form XSCREENSAVER_WINDOW=VALUE is that variable
// instead. Whatever they are, the parser must answer within its promises: a usage error is one
// non-empty line, a run draws 1 to 250 moons when it says how many, a hack run's window is an
// X11 window number, and the idle watcher's wait is 1 to 86400 seconds with no other option.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    if (arguments.back().empty())
        arguments.pop_back();
    std::optional<std::string> window;
    const std::string variable = "XSCREENSAVER_WINDOW=";
    if (!arguments.empty() && arguments[0].rfind(variable, 0) == 0) {
        window = arguments[0].substr(variable.size());
        arguments.erase(arguments.begin());
    }

    const CommandLine command = parseCommandLine(arguments, window);
    const bool hack = !arguments.empty() && !arguments[0].empty() && arguments[0][0] == '-';
    // "/s" and options after it: the saver over the screen, with the hack's options that suit it.
    const bool saverOptions = !hack && chooseMode(arguments) == Mode::saver && arguments.size() > 1;
    switch (command.action) {
    case CommandLine::Action::usageError:
        if (!(hack || saverOptions) || command.error.empty())
            std::abort();
        for (char c : command.error)
            if (static_cast<unsigned char>(c) < 0x20)
                std::abort(); // one line, whatever the arguments held
        break;
    case CommandLine::Action::help:
        if (!(hack || saverOptions))
            std::abort();
        break;
    case CommandLine::Action::run:
        if (command.run.overrides.moons &&
            (*command.run.overrides.moons < 1 || *command.run.overrides.moons > 250))
            std::abort();
        if (!hack && !saverOptions &&
            (command.run.overrides.moons || command.run.overrides.showSun ||
             command.run.showFrameRate || command.rootWindow || command.wayland))
            std::abort(); // the Windows-style line takes no options but the saver's
        if (saverOptions && (command.mode != Mode::saver || command.idleSeconds))
            std::abort(); // after /s, the saver over the screen and nothing else
        if (hack && command.mode == Mode::settings)
            std::abort(); // never the settings dialog on top of a screen saver
        if (command.idleSeconds &&
            (*command.idleSeconds < 1 || *command.idleSeconds > 86400 ||
             command.mode != Mode::saver || command.wayland || command.run.overrides.moons ||
             command.run.overrides.showSun || command.run.showFrameRate))
            std::abort(); // the watcher's wait, and nothing that its saver would not honour
        if (hack && command.mode == Mode::preview && !command.rootWindow) {
            const long long number = windowNumber(command.host); // throws: a fault
            if (number < 0 || number > 0xFFFFFFFFLL)
                std::abort();
        }
        break;
    }
    return 0;
}
