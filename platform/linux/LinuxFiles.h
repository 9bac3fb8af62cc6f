#pragma once
#include <string>

#include "platform/files/PortableFiles.h"

// The file system of a Linux desktop. A copy installed into the system's folders (/usr, /opt,
// ...) never keeps settings beside itself, not even when its user may write there: root's save
// in /usr/bin would become every user's settings and outlive the package. Its users, root among
// them, keep their own.
class LinuxFiles : public PortableFiles {
public:
    using PortableFiles::PortableFiles;
    bool folderWritable(const std::string& folder) const override;
};

// True for a folder in or under one of the system's own hierarchies, where packages install.
bool isSystemFolder(const std::string& folder);
