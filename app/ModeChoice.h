#pragma once
#include <optional>
#include <string>
#include <vector>

// How the operating system started the program, from its first argument.
enum class Mode { saver, preview, settings };

// The mode as Windows and the tools that start screen savers spell it, in any case: "/s" or "-s"
// runs the saver; "/p HWND", "/p:HWND" or "-p HWND" the preview in that window; "/c", "/c:HWND"
// or "/c HWND" the settings, owned by that window when one is named; anything else, or nothing,
// the settings on their own. Only the first argument, and the one after it, count.
struct Invocation {
    Mode mode = Mode::settings;
    // The window that the preview draws in, or that owns the settings; "" when none is named.
    std::string window;
};
Invocation invocation(const std::vector<std::string>& arguments);

inline Mode chooseMode(const std::vector<std::string>& arguments) {
    return invocation(arguments).mode;
}

// The argument with "A" to "Z" lowered and every other character kept.
std::string lowerCase(std::string text);

// A window number as the command line gives it: decimal, or hexadecimal after "0x" or "$".
// Throws std::invalid_argument, naming the text, when it is no number, and saying that the
// number is missing when the text is empty.
long long windowNumber(const std::string& text);

