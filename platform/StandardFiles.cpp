#include "StandardFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {
[[noreturn]] void fail(const std::string& what, const std::string& path, const std::string& why) {
    throw std::runtime_error("Cannot " + what + " \"" + path + "\": " + why);
}

// A name beside the target that no other process or scene will pick at the same time.
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return path + ".tmp-" + std::to_string(stamp) + "-" + std::to_string(counter++);
}
} // namespace

namespace standardFiles {

bool fileExists(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    const auto status = fs::status(path, error); // follows symbolic links
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool folderWritable(const std::string& folder) {
    // Asking the permission bits would miss read-only mounts and access lists; trying is exact.
    const std::string probe = temporaryNameFor((fs::path(folder) / ".orvane-probe").string());
    std::FILE* file = std::fopen(probe.c_str(), "wbx");
    if (!file)
        return false;
    std::fclose(file);
    std::error_code ignored;
    fs::remove(probe, ignored);
    return true;
}

std::string readFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("open", path, std::strerror(errno));
    std::string bytes(maxBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
    if (in.bad())
        fail("read", path, std::strerror(errno));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string temporary = temporaryNameFor(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            fail("create", path, std::strerror(errno));
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            const std::string why = std::strerror(errno);
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            fail("write", path, why);
        }
    }
    // The rename replaces the old file in one step, and the new one has the ordinary
    // permissions. POSIX renames over a read-only file; Windows refuses until the file's
    // read-only attribute is cleared, which is what adding the write permission does there.
    std::error_code error;
    if (fs::exists(path, error))
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        fail("replace", path, error.message());
    }
}

} // namespace standardFiles
