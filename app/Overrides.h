#pragma once
#include <optional>

class TOrvane;

// Settings that one run takes from its command line instead of the settings file. They last for
// that run only: nothing here is ever saved.
struct Overrides {
    std::optional<int> moons;
    std::optional<bool> showSun;

    // Puts them into a scene that has read its settings; a new count lays the moons out again.
    void applyTo(TOrvane& scene) const;
};
