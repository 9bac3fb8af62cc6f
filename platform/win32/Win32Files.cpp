/*
 * Answers questions about paths and reads files through the wide Win32 calls, turning UTF-8 paths
 * into UTF-16 at each call, while creating folders and replacing files go to standardFiles. The
 * yes-or-no questions answer false when a system call fails; readFile throws an error that names
 * the path and the system's reason.
 */
#include "Win32Files.h"

#include <windows.h>

#include <stdexcept>

#include "WideText.h"
#include "platform/files/StandardFiles.h"

namespace {
// The code comes in as an argument because building the message makes system calls that could
// overwrite the last error.
[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD code) {
    throw std::runtime_error("Cannot " + what + " \"" + path + "\": " + systemMessage(code));
}

// Owns one open handle and closes it on leaving scope, also when fail throws. Copying is barred,
// since two owners would close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle(handle) {}
    ~Handle() { close(); }
    void close() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle; }
    bool valid() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

// True for the Windows folder and every folder inside it (System32, SysWOW64, ...).
bool insideWindowsFolder(const std::wstring& folder) {
    wchar_t windows[MAX_PATH], full[MAX_PATH];
    const DWORD windowsLength = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    const DWORD fullLength = GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr);
    // A result of MAX_PATH or more is the size needed, with no path stored, so nothing can be
    // compared.
    if (windowsLength == 0 || windowsLength >= MAX_PATH || fullLength == 0 ||
        fullLength >= MAX_PATH)
        return false;
    std::wstring outer(windows, windowsLength), inner(full, fullLength);
    while (!outer.empty() && outer.back() == L'\\')
        outer.pop_back();
    while (!inner.empty() && inner.back() == L'\\')
        inner.pop_back();
    // The character after the shared prefix must be a separator: "C:\WindowsOld" matches the ten
    // characters of "C:\Windows" but goes on with "O", so it is outside.
    return inner.size() >= outer.size() &&
           _wcsnicmp(inner.c_str(), outer.c_str(), outer.size()) == 0 &&
           (inner.size() == outer.size() || inner[outer.size()] == L'\\');
}
} // namespace

std::string Win32Files::executablePath() const {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut and the full buffer size returned, so only a smaller
        // length proves it whole; otherwise the buffer doubles, from 260 to 520 and on. A failed
        // call returns 0 and gives an empty string.
        if (length < path.size()) {
            path.resize(length);
            return narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

void Win32Files::createFolders(const std::string& folder) {
    standardFiles::createFolders(folder);
}

bool Win32Files::fileExists(const std::string& path) const {
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Files::folderWritable(const std::string& folder) const {
    // An administrator can write System32, but a file there would hand that one user's choice
    // to every user of the machine, and outlive the program: the system's folders are treated
    // as closed to everyone, so each user keeps a file of their own.
    if (insideWindowsFolder(wide(folder)))
        return false;
    const std::wstring probe =
        wide(folder) + L"\\.orvane-probe-" + std::to_wstring(GetCurrentProcessId());
    // Creating a file is the test itself. CREATE_NEW leaves an existing file of that name
    // untouched, and the probe is deleted when its handle closes on return.
    Handle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.valid();
}

std::string Win32Files::readFile(const std::string& path, std::size_t maxBytes) const {
    Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        fail("open", path, GetLastError());
    // Reserves the full limit first, then shrinks to what was read: a 10-byte file under a limit
    // of 4096 gives 10 bytes. A longer file gives its beginning, without an error.
    std::string bytes(maxBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(maxBytes), &read, nullptr))
        fail("read", path, GetLastError());
    bytes.resize(read);
    return bytes;
}

void Win32Files::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    standardFiles::replaceFile(path, bytes);
}
