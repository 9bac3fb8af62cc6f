/*
 * Reads and writes the user's strings under HKEY_CURRENT_USER and names the folder for the user's
 * settings. Each registry call opens its key and closes it again, so nothing is kept between
 * calls. Reading answers an empty string when there is nothing usable, while writing throws.
 */
#include "Win32UserValues.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <stdexcept>

#include "WideText.h"

namespace {
// A REG_EXPAND_SZ value with its %NAME% references replaced, as the system reads such values
// ("%APPDATA%\MyOrvane\Orvane.ini"); a name that is not set stays as written.
std::wstring expandedEnvironment(const std::wstring& text) {
    std::wstring expanded(text.size() + 1, L'\0');
    for (;;) {
        // The result counts the terminating null; a result above the buffer's size is the size
        // needed, and the next round runs with that much room.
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

// A missing key, a missing value, another type and an empty string look the same to the caller:
// all give "".
std::string Win32UserValues::readUserString(const std::string& key, const std::string& name) const {
    const std::string relative = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(relative).c_str(), 0, KEY_READ, &opened) !=
        ERROR_SUCCESS)
        return "";
    const std::wstring valueName = wide(name);
    DWORD type = 0, size = 0;
    std::string value;
    if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        // The size is in bytes, and the stored text may have no terminating null. The extra
        // character stays zero and ends it.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS) {
            // Cuts at the first null: "abc" stored with its null has 8 bytes, gets 5 characters
            // here and shrinks to 3.
            text.resize(wcsnlen(text.c_str(), text.size()));
            if (type == REG_EXPAND_SZ)
                text = expandedEnvironment(text);
            value = narrow(text);
        }
    }
    RegCloseKey(opened);
    return value; // a value of another type counts as missing
}

void Win32UserValues::writeUserString(const std::string& key, const std::string& name,
                                      const std::string& value) {
    const std::string relative = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
    HKEY opened = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(relative).c_str(), 0, nullptr, 0,
                                     KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (status == ERROR_SUCCESS) {
        const std::wstring text = wide(value);
        // Counts bytes with the terminating null, so even an empty value writes 2.
        status = RegSetValueExW(opened, wide(name).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(opened);
    }
    // Checked only after the key is closed, so the exception leaves no key open.
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("Cannot set the value \"" + name + "\" of HKEY_CURRENT_USER" +
                                 key + ": " + systemMessage(static_cast<DWORD>(status)));
}

std::string Win32UserValues::userSettingsFolder() const {
    // The user's roaming application data, where a program keeps what follows the user.
    wchar_t folder[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return "";
    return narrow(folder) + "\\Orvane";
}
