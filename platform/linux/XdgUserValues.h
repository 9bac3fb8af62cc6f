#pragma once
#include <string>

#include "platform/UserValues.h"

// The Linux stand-in for the per-user registry. Linux has no registry; what the Windows build
// reads from HKEY_CURRENT_USER answers here from the user's XDG configuration folder:
//
//   "\Control Panel\Desktop" value "Orvane.ini"  ->  $XDG_CONFIG_HOME/orvane/Orvane.ini
//
// ($XDG_CONFIG_HOME defaulting to ~/.config, and ignored unless absolute, as the XDG base
// directory rules say; ~ is $HOME, or the password database's home without it). Every other value
// is missing, as an unset registry value would be.
class XdgUserValues : public UserValues {
public:
    std::string readUserString(const std::string& key, const std::string& name) const override;
    // The one value there is always names the file in the user's settings folder, which is where
    // a save that needs the value puts the file: there is nothing to record.
    void writeUserString(const std::string&, const std::string&, const std::string&) override {}
    std::string userSettingsFolder() const override;
};

std::string xdgUserString(const std::string& key, const std::string& name);

// $XDG_CONFIG_HOME, or ~/.config with ~ from $HOME, else from the password database; "" when
// none of them says.
std::string xdgConfigHome();

// $XDG_CONFIG_HOME/orvane, the folder of this user's settings; "" when there is none.
std::string xdgSettingsFolder();

// The running program's file, from /proc; "" when the system does not say.
std::string runningExecutable();
