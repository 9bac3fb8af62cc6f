#pragma once
#include <cstdint>

// The scene's two settings, and where a scene made by a program loads them from and saves them
// to. The scene knows no file: settings/ keeps them in one (SettingsFileStore).
struct Settings {
    static constexpr std::int32_t defaultMoonCount = 100;
    // The moon counts a user can choose: the settings dialog's track bar and a hack's -moons. A
    // damaged file's count outside them is read as the nearer end (0 or less as 1, more than
    // 250 as 250), so that the saver and the preview draw what the dialog shows, and OK saves it.
    static constexpr std::int32_t fewestMoons = 1;
    static constexpr std::int32_t mostMoons = 250;

    std::int32_t moonCount = defaultMoonCount;
    bool showSun = true;
};

// Where a scene's settings come from and go to on OK.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored settings, or the defaults where none are stored.
    virtual Settings load() = 0;
    // Throws with a message naming the file and the reason when they cannot be kept.
    virtual void save(const Settings& settings) = 0;
};
