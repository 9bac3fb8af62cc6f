#include "SettingsStore.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "SettingsFile.h"

namespace {
std::string withSeparator(std::string folder, char separator) {
    if (folder.empty() || folder.back() != separator)
        folder += separator;
    return folder;
}
} // namespace

SettingsFileStore::SettingsFileStore(Files& files, UserValues& userValues)
    : files(files), userValues(userValues) {
    findSettingsPath();
}

void SettingsFileStore::findSettingsPath() {
    settingsPath = userValues.readUserString(settingsFile::registryKey, settingsFile::fileName);
    if (files.fileExists(settingsPath))
        return;
    // The user chose a place on a drive or share that cannot be reached now (a roaming folder
    // away from its network): it stays their choice, which no save replaces by another. The
    // user's own default place (where a desktop's per-user value always points) is not a choice:
    // a save creates its folder.
    if (!settingsPath.empty()) {
        const char separator = files.pathSeparator();
        const std::string chosenFolder = settingsFile::folderOf(settingsPath, separator);
        const std::string userFolder = userValues.userSettingsFolder();
        const bool ownDefault =
            !userFolder.empty() &&
            settingsPath == withSeparator(userFolder, separator) + settingsFile::fileName;
        if (!ownDefault && !chosenFolder.empty() && !files.folderWritable(chosenFolder))
            unreachableSettingsPath = settingsPath;
    }
    // A program that knows no executable (the tests') has no settings beside it: without this,
    // the folder of "" would be the root.
    if (files.executablePath().empty())
        return;
    const char separator = files.pathSeparator();
    const std::string folder =
        withSeparator(settingsFile::folderOf(files.executablePath(), separator), separator);
    const std::string besideExecutable = folder + settingsFile::fileName;
    settingsPath = besideExecutable;
    // An installed copy lives in a folder that its users cannot write, so each of them keeps
    // the settings in a folder of their own, which the first save creates. Until then a file
    // beside the executable, put there for every user, gives the starting values.
    const std::string userFolder = userValues.userSettingsFolder();
    if (userFolder.empty() || files.folderWritable(folder))
        return;
    settingsPath = withSeparator(userFolder, separator) + settingsFile::fileName;
    settingsNeedNaming = true;
    if (files.fileExists(besideExecutable))
        settingsDefaultsPath = besideExecutable;
}

Settings SettingsOrDefaults::load() {
    problem.clear();
    try {
        return store.load();
    } catch (const std::runtime_error& error) {
        problem = error.what();
        return {};
    }
}

Settings SettingsFileStore::load() {
    Settings settings;
    const std::string& source = files.fileExists(settingsPath) ? settingsPath : settingsDefaultsPath;
    if (!files.fileExists(source))
        return settings;
    const auto contents = settingsFile::decode(files.readFile(source, settingsFile::size),
                                               Settings::defaultMoonCount);
    settings.moonCount = std::clamp(contents.moonCount, Settings::fewestMoons, Settings::mostMoons);
    if (contents.showSun)
        settings.showSun = *contents.showSun; // a file too short for the flag leaves the sun shown
    return settings;
}

void SettingsFileStore::save(const Settings& settings) {
    if (!unreachableSettingsPath.empty()) {
        if (!files.fileExists(unreachableSettingsPath))
            throw std::runtime_error("The settings file \"" + unreachableSettingsPath +
                                     "\" cannot be reached, so the settings were not saved. "
                                     "Connect its drive or share, then try again.");
        settingsPath = unreachableSettingsPath; // back again: saved where the user chose
        settingsDefaultsPath.clear();
        settingsNeedNaming = false;
        unreachableSettingsPath.clear();
    }
    const auto bytes = settingsFile::encode(settings.moonCount, settings.showSun);
    const std::string folder = settingsFile::folderOf(settingsPath, files.pathSeparator());
    if (!folder.empty())
        files.createFolders(folder); // a new user's settings folder may not exist yet
    files.replaceFile(settingsPath, bytes);
    if (settingsNeedNaming &&
        userValues.readUserString(settingsFile::registryKey, settingsFile::fileName) !=
            settingsPath) {
        try {
            userValues.writeUserString(settingsFile::registryKey, settingsFile::fileName,
                                       settingsPath);
        } catch (const std::exception&) {
            // The settings are saved. Without the value a later lookup still finds them, as
            // long as the executable's folder stays closed to this user.
        }
    }
}
