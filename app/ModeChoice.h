#pragma once
#include <optional>
#include <string>
#include <vector>

// How the operating system started the program, from its first argument.
enum class Mode { saver, preview, settings };

// "/s" runs the saver, "/p" the preview, anything else (or nothing) the settings dialog. Only the
// first argument counts, compared whole after ASCII lower-casing: "/S" is the saver, "/s:1" and
// "/c:1234" open the settings.
Mode chooseMode(const std::vector<std::string>& arguments);

// The argument with "A" to "Z" lowered and every other character kept.
std::string lowerCase(std::string text);

// A window number as the command line gives it: decimal, or hexadecimal after "0x" or "$".
// Throws std::invalid_argument, naming the text, when it is no number.
long long windowNumber(const std::string& text);

