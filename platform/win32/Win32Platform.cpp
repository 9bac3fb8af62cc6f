/*
 * Gives the program its Windows services: the path of the executable, strings in the registry,
 * files and timers. Text comes in and goes out as std::string and is converted by wide and narrow
 * around the wide-character calls. A registry string that cannot be read comes back empty, while a
 * failed file read or registry write throws with the system's message. Timers share one map from
 * timer number to object, through which the system's callback reaches its owner.
 */
#include "Win32Platform.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <map>
#include <stdexcept>

#include "WideText.h"
#include "platform/files/StandardFiles.h"

namespace {
[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD code) {
    throw std::runtime_error("Cannot " + what + " \"" + path + "\": " + systemMessage(code));
}

// Owns one file handle and closes it on each way out of a scope, exceptions included.
// INVALID_HANDLE_VALUE, which CreateFileW returns on failure, is the empty state. Copying is
// barred because two owners would close the same handle.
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

// Thread timers: the system calls back with the timer's number, which finds its owner here.
class Win32Timer : public Timer {
public:
    // A new timer is stopped until setEnabled(true). The interval's count goes unchanged to
    // SetTimer, which reads it as milliseconds.
    Win32Timer(TimerInterval interval, TimerCallback onTick)
        : interval(static_cast<UINT>(interval.count())), onTick(std::move(onTick)) {}
    ~Win32Timer() override { setEnabled(false); }

    // A nonzero id means running, so switching to the present state does nothing. Without a window
    // SetTimer chooses the number itself, so the map entry can only follow the call; no tick comes
    // between, as ticks arrive when this thread dispatches messages.
    void setEnabled(bool enabled) override {
        if (enabled && !id) {
            id = SetTimer(nullptr, 0, interval, &Win32Timer::tick);
            running()[id] = this;
        } else if (!enabled && id) {
            KillTimer(nullptr, id);
            running().erase(id);
            id = 0;
        }
    }
    bool enabled() const override { return id != 0; }

private:
    // The map has no lock: timers must be switched and destroyed on the thread that created them.
    static std::map<UINT_PTR, Win32Timer*>& running() {
        static std::map<UINT_PTR, Win32Timer*> timers; // the GUI thread's timers only
        return timers;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
        // KillTimer does not remove a WM_TIMER already in the queue, so a tick can arrive after
        // its timer was stopped or destroyed; its number is then no longer in the map.
        const auto found = running().find(id);
        if (found == running().end())
            return;
        try {
            found->second->onTick();
        } catch (...) {
            // A frame that fails is skipped; a box every 40 ms would help nobody.
        }
    }

    UINT interval;
    TimerCallback onTick;
    UINT_PTR id = 0;
};
} // namespace

namespace {
// True for the Windows folder and every folder inside it (System32, SysWOW64, ...).
bool insideWindowsFolder(const std::wstring& folder) {
    wchar_t windows[MAX_PATH], full[MAX_PATH];
    const DWORD windowsLength = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    // Makes the path absolute and resolves "." and "..", so that the comparison below can go by
    // text alone.
    const DWORD fullLength = GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr);
    // A length of MAX_PATH or more means that the path did not fit. The answer is then false, and
    // folderWritable goes on to its probe.
    if (windowsLength == 0 || windowsLength >= MAX_PATH || fullLength == 0 ||
        fullLength >= MAX_PATH)
        return false;
    std::wstring outer(windows, windowsLength), inner(full, fullLength);
    while (!outer.empty() && outer.back() == L'\\')
        outer.pop_back();
    while (!inner.empty() && inner.back() == L'\\')
        inner.pop_back();
    // With "C:\Windows" as outer, "c:\windows\System32" matches in its first 10 characters, case
    // ignored, and has a backslash at index 10: inside. "C:\WindowsOld" has an "O" there: outside.
    return inner.size() >= outer.size() &&
           _wcsnicmp(inner.c_str(), outer.c_str(), outer.size()) == 0 &&
           (inner.size() == outer.size() || inner[outer.size()] == L'\\');
}

// A REG_EXPAND_SZ value with its %NAME% references replaced, as the system reads such values
// ("%APPDATA%\MyOrvane\Orvane.ini"); a name that is not set stays as written.
std::wstring expandedEnvironment(const std::wstring& text) {
    std::wstring expanded(text.size() + 1, L'\0');
    for (;;) {
        // The returned length counts the terminating null and, when the buffer is too small, is
        // the size needed. "%APPDATA%\a" starts with 12 characters of room; if it expands to 31,
        // the call returns 32, the buffer grows to that, and the next round fits.
        const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(),
                                                       static_cast<DWORD>(expanded.size()));
        if (length == 0)
            return text;
        if (length <= expanded.size()) {
            expanded.resize(length - 1); // without its terminating null
            return expanded;
        }
        expanded.resize(length);
    }
}
} // namespace

std::string Win32Platform::executablePath() const {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path returns the full buffer size, so only a smaller length proves that it
        // fitted. Otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            return narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string Win32Platform::readUserString(const std::string& key, const std::string& name) const {
    // The registry calls want a path relative to the root key, so one leading backslash is
    // dropped: "\Software\A" becomes "Software\A".
    const std::string relative = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(relative).c_str(), 0, KEY_READ, &opened) !=
        ERROR_SUCCESS)
        return "";
    const std::wstring valueName = wide(name);
    DWORD type = 0, size = 0;
    std::string value;
    // The first query fetches only the type and the size in bytes, to check the one and allocate
    // for the other.
    if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        // A stored string may lack its terminating null, so there is room for one more character,
        // which stays zero. "abc" stored without a null has 6 bytes and gets 4 characters.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS) {
            text.resize(wcsnlen(text.c_str(), text.size()));
            if (type == REG_EXPAND_SZ)
                text = expandedEnvironment(text);
            value = narrow(text);
        }
    }
    RegCloseKey(opened);
    return value; // a value of another type counts as missing
}

void Win32Platform::writeUserString(const std::string& key, const std::string& name,
                                    const std::string& value) {
    const std::string relative = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
    HKEY opened = nullptr;
    // Opens the key, or creates it if it is missing. Both steps leave their result in status, so
    // the one check at the end covers them, after the key is closed.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(relative).c_str(), 0, nullptr, 0,
                                     KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (status == ERROR_SUCCESS) {
        const std::wstring text = wide(value);
        // The size is in bytes and includes the terminating null: "abc" takes 8. The type is
        // REG_SZ, so readUserString returns %NAME% references in it as written.
        status = RegSetValueExW(opened, wide(name).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(opened);
    }
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("Cannot set the value \"" + name + "\" of HKEY_CURRENT_USER" +
                                 key + ": " + systemMessage(static_cast<DWORD>(status)));
}

std::string Win32Platform::userSettingsFolder() const {
    // The user's roaming application data, where a program keeps what follows the user.
    wchar_t folder[MAX_PATH];
    // An empty result means that the system could not name the folder. The path is only put
    // together here, not created.
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return "";
    return narrow(folder) + "\\Orvane";
}

void Win32Platform::createFolders(const std::string& folder) {
    standardFiles::createFolders(folder);
}

bool Win32Platform::fileExists(const std::string& path) const {
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::folderWritable(const std::string& folder) const {
    // An administrator can write System32, but a file there would hand that one user's choice
    // to every user of the machine, and outlive the program: the system's folders are treated
    // as closed to everyone, so each user keeps a file of their own.
    if (insideWindowsFolder(wide(folder)))
        return false;
    const std::wstring probe =
        wide(folder) + L"\\.orvane-probe-" + std::to_wstring(GetCurrentProcessId());
    // CREATE_NEW fails rather than touch an existing file, and the system deletes the probe when
    // the handle closes on return. The process number in its name keeps two running copies apart.
    Handle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.valid();
}

// Returns at most maxBytes from the start of the file; a longer file is cut without an error, and
// an empty one gives an empty string.
std::string Win32Platform::readFile(const std::string& path, std::size_t maxBytes) const {
    Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        fail("open", path, GetLastError());
    std::string bytes(maxBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(maxBytes), &read, nullptr))
        fail("read", path, GetLastError());
    bytes.resize(read);
    return bytes;
}

void Win32Platform::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    standardFiles::replaceFile(path, bytes);
}

std::unique_ptr<Timer> Win32Platform::createTimer(TimerInterval interval, TimerCallback onTick) {
    return std::make_unique<Win32Timer>(interval, std::move(onTick));
}
