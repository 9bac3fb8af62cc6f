/*
 * Answers per-user lookups with paths in the user's configuration folder, and finds the running
 * program's own file. The paths are built in steps: xdgConfigHome picks the base,
 * xdgSettingsFolder adds the program's folder and xdgUserString the file name. An empty string
 * from one step passes through the next as no answer.
 */
#include "XdgUserValues.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string xdgConfigHome() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        return configHome;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config";
    // Without $HOME (a service, env -i, a cron job) the home folder is the one the password
    // database gives, as the shell itself would take it.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return std::string(user->pw_dir) + "/.config";
    return "";
}

std::string xdgSettingsFolder() {
    const std::string folder = xdgConfigHome();
    // Without this test an empty base would give "/orvane", a folder at the root.
    return folder.empty() ? "" : folder + "/orvane";
}

std::string xdgUserString(const std::string& key, const std::string& name) {
    // Both strings must match exactly, case included; the answer is the file's path, not its
    // contents.
    if (key != "\\Control Panel\\Desktop" || name != "Orvane.ini")
        return "";
    const std::string folder = xdgSettingsFolder();
    return folder.empty() ? "" : folder + "/Orvane.ini";
}

std::string XdgUserValues::readUserString(const std::string& key, const std::string& name) const {
    return xdgUserString(key, name);
}

std::string XdgUserValues::userSettingsFolder() const {
    return xdgSettingsFolder();
}

std::string runningExecutable() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}
