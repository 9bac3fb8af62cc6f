#include "LinuxFiles.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {
// Where packages put programs, by the Filesystem Hierarchy Standard, and the stores of the
// distributions that install elsewhere.
constexpr std::array<std::string_view, 9> systemHierarchies = {
    "/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/opt", "/snap", "/nix/store"};
} // namespace

bool isSystemFolder(const std::string& folder) {
    std::error_code error;
    // A link such as /bin -> usr/bin, or a folder named with "..", is judged where it leads.
    auto path = std::filesystem::weakly_canonical(folder, error);
    if (error)
        path = std::filesystem::path(folder).lexically_normal();
    const std::string text = path.string();
    for (const std::string_view top : systemHierarchies)
        if (text.starts_with(top) && (text.size() == top.size() || text[top.size()] == '/'))
            return true;
    return false;
}

bool LinuxFiles::folderWritable(const std::string& folder) const {
    return !isSystemFolder(folder) && PortableFiles::folderWritable(folder);
}
