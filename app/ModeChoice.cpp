#include "ModeChoice.h"

#include <charconv>
#include <stdexcept>

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

Mode chooseMode(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return Mode::settings;
    const std::string first = lowerCase(arguments[0]);
    if (first == "/s")
        return Mode::saver;
    if (first == "/p")
        return Mode::preview;
    return Mode::settings;
}

long long windowNumber(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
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
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("\"" + text + "\" is not a valid window number");
    return value;
}
