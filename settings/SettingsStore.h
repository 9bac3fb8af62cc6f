#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/Files.h"
#include "platform/UserValues.h"
#include "scene/Settings.h"

// Settings kept in memory: those of a run that reads no file (the web page's), and the tests'.
class FixedSettings : public SettingsStore {
public:
    explicit FixedSettings(Settings settings = {}) : settings(settings) {}
    Settings load() override { return settings; }
    void save(const Settings& given) override { settings = given; }

    Settings settings;
};

// Another store's settings, or the defaults when they cannot be read (a FIFO, which would wait
// for a writer; a device, which never ends; a file that this user may not read, or that another
// program holds open without sharing): a window draws all the same, and says what it could not
// read as suits it. Saves go to the other store as before.
class SettingsOrDefaults : public SettingsStore {
public:
    explicit SettingsOrDefaults(SettingsStore& store) : store(store) {}
    Settings load() override;
    void save(const Settings& settings) override { store.save(settings); }
    // Why the last load gave the defaults, as the store said it; "" when it read the settings.
    const std::string& unread() const { return problem; }

private:
    SettingsStore& store;
    std::string problem;
};

// The settings file "Orvane.ini" (see SettingsFile.h), found as on Windows: the file that the
// per-user value "Orvane.ini" names when that file exists; otherwise the file beside the
// executable, unless the executable's folder is not this user's to write: then a file in the
// user's own settings folder, which the first save creates and records in the per-user value,
// while a file beside the executable, put there for every user, gives the starting values.
class SettingsFileStore : public SettingsStore {
public:
    // Finds the file at once; reads it only on load.
    SettingsFileStore(Files& files, UserValues& userValues);

    // A save throws, naming the file, while the file that the per-user value names cannot be
    // reached (its drive or share away): the user's choice is never replaced by another place.

    Settings load() override;
    void save(const Settings& settings) override;

    // The file that load reads first and save writes; "" for a program that has none (no
    // executable to speak of and no per-user value).
    const std::string& path() const { return settingsPath; }
    // Read in place of path() while that file does not exist: a system-wide file beside an
    // installed copy, whose users save to a file of their own. "" when there is none.
    const std::string& defaultsPath() const { return settingsDefaultsPath; }

private:
    void findSettingsPath();

    Files& files;
    UserValues& userValues;
    std::string settingsPath;
    std::string settingsDefaultsPath;
    // Whether a save must make the per-user value name settingsPath, so that later lookups
    // find the file by that value.
    bool settingsNeedNaming = false;
    // The file that the per-user value names, when its folder could not be reached at the
    // lookup: a save goes there or nowhere. "" otherwise.
    std::string unreachableSettingsPath;
};
