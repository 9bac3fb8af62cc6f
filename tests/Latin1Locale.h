#pragma once
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// An environment variable set while the object lives, and put back as it was after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name(name) {
        if (const char* was = std::getenv(name))
            old = was;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { old ? setenv(name, old->c_str(), 1) : unsetenv(name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> old;
};

// The user's locale set to French in Latin-1 (fr_FR.ISO-8859-1) while the object lives, as the
// environment names it. The locale is compiled into the given folder and found there through
// LOCPATH, so the machine needs the locales' sources (Debian's "locales") but none generated.
class Latin1Locale {
public:
    explicit Latin1Locale(const std::filesystem::path& folder)
        : made(compile(folder)), path("LOCPATH", folder.string()),
          all("LC_ALL", "fr_FR.ISO-8859-1") {}

    const bool made;

    // Whether this program can read the locale and convert from Latin-1: a static build (the
    // suites that run under qemu) cannot load the system's converters, and then cannot.
    static bool usable() {
        locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t{});
        if (!user)
            return false;
        const std::string encoding = nl_langinfo_l(CODESET, user);
        freelocale(user);
        iconv_t converter = iconv_open("UTF-8", "ISO-8859-1");
        if (converter == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv_close(converter);
        return encoding == "ISO-8859-1";
    }

private:
    static bool compile(const std::filesystem::path& folder) {
        const auto compiled = folder / "fr_FR.ISO-8859-1";
        const std::string make =
            "localedef -i fr_FR -f ISO-8859-1 '" + compiled.string() + "' >/dev/null 2>&1";
        // localedef warns with a non-zero exit about sources that it takes all the same.
        [[maybe_unused]] const int status = std::system(make.c_str());
        return std::filesystem::exists(compiled / "LC_CTYPE");
    }
    ScopedVariable path, all;
};
