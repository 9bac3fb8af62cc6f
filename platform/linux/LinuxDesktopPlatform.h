#pragma once
#include "platform/headless/HeadlessPlatform.h"

// The Linux desktop's answers where they differ from the headless ones: the running
// executable's path, and the per-user values from the XDG configuration folder (see
// XdgUserStrings.h). Timers come from the toolkit that derives from it.
//
// A copy installed into the system's folders (/usr, /opt, ...) never keeps settings beside
// itself, not even when its user may write there: root's save in /usr/bin would become every
// user's settings and outlive the package. Its users, root among them, keep their own.
class LinuxDesktopPlatform : public HeadlessPlatform {
public:
    LinuxDesktopPlatform();
    std::string readUserString(const std::string& key, const std::string& name) const override;
    std::string userSettingsFolder() const override;
    bool folderWritable(const std::string& folder) const override;
};

// True for a folder in or under one of the system's own hierarchies, where packages install.
bool isSystemFolder(const std::string& folder);
