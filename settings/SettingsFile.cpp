/*
 * Turns the settings into five bytes and back, the count lowest byte first and then the sun flag,
 * and cuts the folder out of a path.
 */
#include "SettingsFile.h"


namespace settingsFile {

Contents decode(std::string_view bytes, std::int32_t defaultMoonCount) {
    // The count is read over the default in place, lowest byte first.
    auto count = static_cast<std::uint32_t>(defaultMoonCount);
    // Bytes that a short file lacks keep the default's: the single byte 0x05 over 0x0102 gives
    // 0x0105.
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
        const unsigned shift = 8 * static_cast<unsigned>(i);
        // Without the unsigned char step, a byte from 0x80 up could sign-extend into the higher
        // bytes.
        count = (count & ~(0xFFu << shift)) |
                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << shift;
    }
    Contents contents{static_cast<std::int32_t>(count), std::nullopt};
    if (bytes.size() >= 5)
        contents.showSun = bytes[4] != 0;
    return contents;
}

std::array<std::uint8_t, size> encode(std::int32_t moonCount, bool showSun) {
    const auto count = static_cast<std::uint32_t>(moonCount);
    return {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24),
            static_cast<std::uint8_t>(showSun ? 1 : 0)};
}

std::string folderOf(const std::string& path, char separator) {
    const auto last = path.rfind(separator);
    if (last == std::string::npos)
        return "";
    // A root keeps its separator: "C:\a" gives "C:\", since "C:" alone means the drive's current
    // folder.
    const bool isRoot = last == 0 || (last == 2 && path[1] == ':');
    return path.substr(0, isRoot ? last + 1 : last);
}

} // namespace settingsFile
