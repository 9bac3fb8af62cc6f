#pragma once
#include "platform/Files.h"

// The file system of Windows, through its wide-character calls so that any path works. The
// system's own folders are closed to settings, even to an administrator who may write them.
class Win32Files : public Files {
public:
    std::string executablePath() const override;
    char pathSeparator() const override { return '\\'; }
    bool fileExists(const std::string& path) const override;
    bool folderWritable(const std::string& folder) const override;
    std::string readFile(const std::string& path, std::size_t maxBytes) const override;
    void createFolders(const std::string& folder) override;
    void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
};
