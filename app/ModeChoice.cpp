/*
 * Sorts the first argument into a mode and picks out the window's text, falling back to the
 * settings instead of failing. The text stays unchecked until windowNumber() converts it, which
 * throws on a bad number.
 */
#include "ModeChoice.h"

#include <charconv>
#include <stdexcept>

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

Invocation invocation(const std::vector<std::string>& arguments) {
    Invocation result;
    if (arguments.empty())
        return result;
    const std::string first = lowerCase(arguments[0]);
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-'))
        return result;
    if (first.size() > 2 && first[2] != ':')
        return result; // "/sx", "-settings": no starter spells a mode so
    switch (first[1]) {
    case 's':
        result.mode = Mode::saver;
        return result;
    case 'p':
        result.mode = Mode::preview;
        break;
    // The mode is settings already; only the window is left to read.
    case 'c':
        break;
    default:
        return result;
    }
    // The window after the colon, or as the next argument.
    if (first.size() > 2)
        result.window = arguments[0].substr(3);
    else if (arguments.size() > 1)
        result.window = arguments[1];
    // The colon form never looks at the next argument: "/p:" followed by "12" gives an empty
    // window.
    return result;
}

long long windowNumber(const std::string& text) {
    // Nothing at all after "/p": quoting "" would leave the user to guess what was wanted.
    if (text.empty())
        throw std::invalid_argument("A window number is missing: the preview needs the number of "
                                    "the window to show it in.");
    std::string_view digits = text;
    int base = 10;
    // "0x1F" and "$1F" both give 31. A bare "0x" is too short to count as a prefix and is refused
    // below, because parsing stops at the "x".
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    } else if (digits.size() > 1 && digits[0] == '$') {
        digits.remove_prefix(1);
        base = 16;
    }
    long long value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars accepts a number with text after it, so "12ab" is caught only by comparing the
    // end.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("\"" + text + "\" is not a valid window number");
    return value;
}
