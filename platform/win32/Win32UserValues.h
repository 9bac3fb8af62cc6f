#pragma once
#include "platform/UserValues.h"

// This user's values in the registry, under HKEY_CURRENT_USER, and the user's roaming
// application data for the settings.
class Win32UserValues : public UserValues {
public:
    std::string readUserString(const std::string& key, const std::string& name) const override;
    void writeUserString(const std::string& key, const std::string& name,
                         const std::string& value) override;
    std::string userSettingsFolder() const override;
};
