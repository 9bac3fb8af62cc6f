#pragma once
#include "platform/headless/HeadlessPlatform.h"

// The Linux desktop's answers where they differ from the headless ones: the running
// executable's path, and the per-user values from the XDG configuration folder (see
// XdgUserStrings.h). Timers come from the toolkit that derives from it.
class LinuxDesktopPlatform : public HeadlessPlatform {
public:
    LinuxDesktopPlatform();
    std::string readUserString(const std::string& key, const std::string& name) const override;
    std::string userSettingsFolder() const override;
};
