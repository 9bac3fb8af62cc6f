#pragma once
#include <cstdint>
#include <span>
#include <string>

// File operations written on the C++ standard library alone, shared by the platforms whose
// file system needs nothing more.
namespace standardFiles {
bool fileExists(const std::string& path);
bool folderWritable(const std::string& folder);
// Up to maxBytes from the start of the file; throws std::runtime_error naming the file when it
// exists but cannot be read.
std::string readFile(const std::string& path, std::size_t maxBytes);
// Writes a temporary file beside the target and renames it over the target.
void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);
} // namespace standardFiles
