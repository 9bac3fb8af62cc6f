#include "SettingsFile.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "TOrvane.h"

namespace settingsFile {

Contents decode(std::string_view bytes, std::int32_t defaultMoonCount) {
    // The count is read over the default in place, lowest byte first.
    auto count = static_cast<std::uint32_t>(defaultMoonCount);
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
        const unsigned shift = 8 * static_cast<unsigned>(i);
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
    const bool isRoot = last == 0 || (last == 2 && path[1] == ':');
    return path.substr(0, isRoot ? last + 1 : last);
}

} // namespace settingsFile

namespace {
std::string withSeparator(std::string folder, char separator) {
    if (folder.empty() || folder.back() != separator)
        folder += separator;
    return folder;
}
} // namespace

void TOrvane::findSettingsPath() {
    settingsPath = platform.readUserString(settingsFile::registryKey, settingsFile::fileName);
    if (platform.fileExists(settingsPath))
        return;
    // The user chose a place on a drive or share that cannot be reached now (a roaming folder
    // away from its network): it stays their choice, which no save replaces by another.
    // The user's own default place (where a desktop's per-user value always points) is not a
    // choice: a save creates its folder.
    if (!settingsPath.empty()) {
        const char separator = platform.pathSeparator();
        const std::string chosenFolder = settingsFile::folderOf(settingsPath, separator);
        const std::string userFolder = platform.userSettingsFolder();
        const bool ownDefault =
            !userFolder.empty() &&
            settingsPath == withSeparator(userFolder, separator) + settingsFile::fileName;
        if (!ownDefault && !chosenFolder.empty() && !platform.folderWritable(chosenFolder))
            unreachableSettingsPath = settingsPath;
    }
    // A platform that knows no executable (the headless one) has no settings beside it: without
    // this, the folder of "" would be the root.
    if (platform.executablePath().empty())
        return;
    const char separator = platform.pathSeparator();
    const std::string folder =
        withSeparator(settingsFile::folderOf(platform.executablePath(), separator), separator);
    const std::string besideExecutable = folder + settingsFile::fileName;
    settingsPath = besideExecutable;
    // An installed copy lives in a folder that its users cannot write, so each of them keeps
    // the settings in a folder of their own, which the first save creates. Until then a file
    // beside the executable, put there for every user, gives the starting values.
    const std::string userFolder = platform.userSettingsFolder();
    if (userFolder.empty() || platform.folderWritable(folder))
        return;
    settingsPath = withSeparator(userFolder, separator) + settingsFile::fileName;
    settingsNeedNaming = true;
    if (platform.fileExists(besideExecutable))
        settingsDefaultsPath = besideExecutable;
}

void TOrvane::loadSettings() {
    const std::string& source =
        platform.fileExists(settingsPath) ? settingsPath : settingsDefaultsPath;
    if (!platform.fileExists(source)) {
        setMoonCount(defaultMoonCount);
        showSun = true;
        return;
    }
    const auto contents =
        settingsFile::decode(platform.readFile(source, settingsFile::size), defaultMoonCount);
    if (contents.showSun)
        showSun = *contents.showSun; // a file too short for the flag leaves the sun shown
    setMoonCount(std::min(contents.moonCount, settingsFile::maximumMoonCount));
}

void TOrvane::saveSettings() {
    if (!unreachableSettingsPath.empty()) {
        if (!platform.fileExists(unreachableSettingsPath))
            throw std::runtime_error("The settings file \"" + unreachableSettingsPath +
                                     "\" cannot be reached, so the settings were not saved. "
                                     "Connect its drive or share, then try again.");
        settingsPath = unreachableSettingsPath; // back again: saved where the user chose
        settingsDefaultsPath.clear();
        settingsNeedNaming = false;
        unreachableSettingsPath.clear();
    }
    const auto bytes = settingsFile::encode(getMoonCount(), showSun);
    const std::string folder = settingsFile::folderOf(settingsPath, platform.pathSeparator());
    if (!folder.empty())
        platform.createFolders(folder); // a new user's settings folder may not exist yet
    platform.replaceFile(settingsPath, bytes);
    if (settingsNeedNaming && platform.readUserString(settingsFile::registryKey,
                                                      settingsFile::fileName) != settingsPath) {
        try {
            platform.writeUserString(settingsFile::registryKey, settingsFile::fileName,
                                     settingsPath);
        } catch (const std::exception&) {
            // The settings are saved. Without the value a later lookup still finds them, as
            // long as the executable's folder stays closed to this user.
        }
    }
}
