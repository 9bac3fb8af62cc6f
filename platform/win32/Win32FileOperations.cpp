// The file system calls under the file replacement on Windows, through the wide-character
// functions (so that any path works), and what ends a console process there.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cwchar>

#include "WideText.h"
#include "platform/files/FileOperations.h"
#include "platform/files/PendingTemporaries.h"
#include "platform/files/StandardFiles.h"

namespace {
[[noreturn]] void failStep(DWORD code = GetLastError()) {
    throw FileStepError(systemMessage(code));
}

// The temporaries being written right now, for the console's control handler to delete.
PendingTemporaries<wchar_t, 1024> pending;
using PendingTemporary = PendingTemporaries<wchar_t, 1024>::Slot;

BOOL WINAPI removePending(DWORD) {
    pending.removeReady([](const wchar_t* path) {
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path);
    });
    return FALSE; // and the system's own handling ends the process
}

constexpr DWORD keptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

class Win32FileOperations : public FileOperations {
public:
    ~Win32FileOperations() override {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        pending.forget(slot);
    }

    std::string separators() const override { return "\\/"; }

    std::string followLinks(const std::string& path) override {
        const std::wstring name = wide(path);
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return path;
        HANDLE opened = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            return path; // a link to nothing: written as it stands
        std::wstring final(32768, L'\0');
        const DWORD length =
            GetFinalPathNameByHandleW(opened, final.data(), static_cast<DWORD>(final.size()), 0);
        CloseHandle(opened);
        if (length == 0 || length >= final.size())
            return path;
        final.resize(length);
        if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() > 6 && final[5] == L':')
            final.erase(0, 4); // "\\?\C:\..." as an ordinary path
        return narrow(final);
    }

    std::optional<std::uint32_t> keptMode(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return std::nullopt;
        return attributes & keptAttributes;
    }

    // In UTF-16 units, which a UTF-8 name never has more of than it has bytes.
    std::size_t longestName(const std::string&) override { return 255; }

    bool createNew(const std::string& path, std::optional<std::uint32_t> mode) override {
        const std::wstring name = wide(path);
        file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                return false;
            failStep(code);
        }
        slot = pending.remember(name);
        attributes = mode.value_or(0);
        return true;
    }

    void write(std::span<const std::uint8_t> bytes) override {
        while (!bytes.empty()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            if (!WriteFile(file, bytes.data(), chunk, &written, nullptr))
                failStep();
            bytes = bytes.subspan(written);
        }
    }

    void flush() override {
        if (!FlushFileBuffers(file))
            failStep();
    }

    void close() override {
        HANDLE closing = file;
        file = INVALID_HANDLE_VALUE;
        if (!CloseHandle(closing))
            failStep();
    }

    void rename(const std::string& from, const std::string& to) override {
        const std::wstring source = wide(from), target = wide(to);
        // The temporary takes the target's attributes only now: a read-only file could not
        // have been written. The target must lose its read-only one to be replaced.
        if (attributes && !SetFileAttributesW(source.c_str(), attributes))
            failStep();
        const DWORD old = GetFileAttributesW(target.c_str());
        const bool readOnly = old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY);
        if (readOnly)
            SetFileAttributesW(target.c_str(), old & ~FILE_ATTRIBUTE_READONLY);
        if (!MoveFileExW(source.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD code = GetLastError();
            if (readOnly)
                SetFileAttributesW(target.c_str(), old);
            failStep(code);
        }
        pending.forget(slot);
    }

    // MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
    void flushFolder(const std::string&) override {}

    void discard(const std::string& path) noexcept override {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        try {
            const std::wstring name = wide(path);
            SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(name.c_str());
        } catch (...) {
        }
        pending.forget(slot);
    }

    std::vector<std::string> namesIn(const std::string& folder) override {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((wide(folder) + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(narrow(name));
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    std::uint32_t processId() override { return GetCurrentProcessId(); }

    bool processRunning(std::uint32_t id) override {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (!process)
            return GetLastError() == ERROR_ACCESS_DENIED; // someone else's, alive
        DWORD code = 0;
        const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
        CloseHandle(process);
        return running;
    }

private:
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD attributes = 0;
    PendingTemporary* slot = nullptr;
};
} // namespace

std::unique_ptr<FileOperations> systemFileOperations() {
    return std::make_unique<Win32FileOperations>();
}

namespace standardFiles {

void createFolders(const std::string& folder) {
    // Each folder from the top down; a part that cannot be made (a drive, a share, a folder
    // that exists) is no error as long as the whole exists at the end.
    const std::wstring path = wide(folder);
    DWORD code = ERROR_SUCCESS;
    for (std::size_t end = path.find_first_of(L"\\/", 1);;
         end = path.find_first_of(L"\\/", end + 1)) {
        const std::wstring part = path.substr(0, end);
        if (!CreateDirectoryW(part.c_str(), nullptr))
            code = GetLastError();
        if (end == std::wstring::npos)
            break;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::runtime_error("Cannot create the folder \"" + folder +
                                 "\": " + systemMessage(code));
}

void removeTemporariesOnTermination() {
    SetConsoleCtrlHandler(removePending, TRUE);
}

} // namespace standardFiles
