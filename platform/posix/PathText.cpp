#include "platform/files/PathText.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace {
constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// The character encoding of the locale that the environment names. Not the process's current
// one: Qt moves a program whose locale is not UTF-8 to a UTF-8 one as it starts, while the names
// on disk stay in the user's. With no usable locale, UTF-8, as Qt and most systems assume.
std::string userEncoding() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (!user)
        return "UTF-8";
    std::string encoding = nl_langinfo_l(CODESET, user);
    freelocale(user);
    // "C" reports ASCII, in which no byte above 127 means anything: those are taken as UTF-8.
    return encoding == "ANSI_X3.4-1968" || encoding.empty() ? "UTF-8" : encoding;
}
} // namespace

std::string pathText(const std::string& path) {
    if (std::all_of(path.begin(), path.end(), [](char c) { return (c & 0x80) == 0; }))
        return path; // ASCII reads the same in every encoding that a locale can have
    iconv_t converter = iconv_open("UTF-8", userEncoding().c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        converter = iconv_open("UTF-8", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return path;
    std::string text;
    char* in = const_cast<char*>(path.data());
    std::size_t inLeft = path.size();
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        text.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte that is no character here, or a character cut short at the end.
            text += replacement;
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return text;
}
