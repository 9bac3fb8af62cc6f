#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The settings file "Orvane.ini": despite its name, 5 raw bytes, a little-endian signed 32-bit
// moon count and a sun flag byte (0 = no sun). No header and no version.
namespace settingsFile {

constexpr const char* fileName = "Orvane.ini";
constexpr const char* registryKey = "\\Control Panel\\Desktop";
constexpr std::size_t size = 5;
// The most moons that the settings can ask for: the most that the settings dialog can show. A
// damaged file's larger count is read as this, so that the saver draws what the dialog shows.
constexpr std::int32_t maximumMoonCount = 250;

struct Contents {
    std::int32_t moonCount;
    std::optional<bool> showSun; // absent when the file is too short to hold the flag
};

// What a file's bytes say. A short file keeps the default count's bytes where it has none of
// its own, so 2C 01 is 300 and an empty file is 100; bytes after the fifth are ignored.
Contents decode(std::string_view bytes, std::int32_t defaultMoonCount);

std::array<std::uint8_t, size> encode(std::int32_t moonCount, bool showSun);

// The folder part of a path: without its last component and the separator before it, except
// that a root keeps its separator ("C:\", "/").
std::string folderOf(const std::string& path, char separator);

} // namespace settingsFile
