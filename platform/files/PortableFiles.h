#pragma once
#include <filesystem>

#include "../Files.h"

// The file system through the standard library (see StandardFiles.h), for a program whose own
// file is `executablePath` ("" for one that has none to speak of, as the tests give).
class PortableFiles : public Files {
public:
    explicit PortableFiles(std::string executablePath = "") : executable(std::move(executablePath)) {}

    std::string executablePath() const override { return executable; }
    char pathSeparator() const override {
        return static_cast<char>(std::filesystem::path::preferred_separator);
    }
    bool fileExists(const std::string& path) const override;
    bool folderWritable(const std::string& folder) const override;
    std::string readFile(const std::string& path, std::size_t maxBytes) const override;
    void createFolders(const std::string& folder) override;
    void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;

private:
    std::string executable;
};
