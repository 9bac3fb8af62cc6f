#pragma once
#include <string>

// This user's own values: the per-user registry on Windows, its stand-in elsewhere.
class UserValues {
public:
    virtual ~UserValues() = default;

    // A per-user string value, read only: the value, or "" when it or its key is missing. A
    // value written to be expanded has the environment's values put in for its references.
    virtual std::string readUserString(const std::string& key, const std::string& name) const = 0;

    // Sets a per-user string value, which readUserString returns from then on. Throws on
    // failure with a message naming the value and the system's reason.
    virtual void writeUserString(const std::string& key, const std::string& name,
                                 const std::string& value) = 0;

    // The folder of this user's own settings, used when the executable's folder is not theirs
    // to write. It may not exist yet; "" when the system names none.
    virtual std::string userSettingsFolder() const = 0;
};
