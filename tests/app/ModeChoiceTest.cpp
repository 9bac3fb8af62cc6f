/*
 * Checks tables of command lines and window numbers against the functions that interpret them. The
 * first argument alone picks the mode, and one that is not recognised falls back to settings. The
 * window stays text at this stage; windowNumber turns it into a number separately and throws when
 * it cannot.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ModeChoice.h"

TEST(ModeChoice, ModeAndWindowInEveryFormThatStartersUse) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        // Kept as written, such as 0x1A. It is empty when no window is given, when the switch is
        // not recognised and for the saver, so /S:123 drops its number.
        std::string window;
    };
    const Case cases[] = {
        {{}, Mode::settings, ""},
        {{"/s"}, Mode::saver, ""},
        {{"/S"}, Mode::saver, ""},
        {{"-s"}, Mode::saver, ""},
        {{"/S:123"}, Mode::saver, ""},
        {{"/s", "1234"}, Mode::saver, ""},
        {{"/p"}, Mode::preview, ""},
        {{"/P", "1234"}, Mode::preview, "1234"},
        {{"/p", "1234", "extra"}, Mode::preview, "1234"},
        {{"/p:1234"}, Mode::preview, "1234"},
        {{"/P:0x1A"}, Mode::preview, "0x1A"},
        {{"-p", "1234"}, Mode::preview, "1234"},
        {{"-P:77"}, Mode::preview, "77"},
        {{"/p:"}, Mode::preview, ""},
        {{"/c"}, Mode::settings, ""},
        {{"/c:1234"}, Mode::settings, "1234"},
        {{"/C:1234"}, Mode::settings, "1234"},
        {{"-c", "99"}, Mode::settings, "99"},
        {{"/sx"}, Mode::settings, ""},
        {{"/px", "1234"}, Mode::settings, ""},
        {{"s"}, Mode::settings, ""},
        {{"/"}, Mode::settings, ""},
        {{"/a", "1234"}, Mode::settings, ""},
        {{"x", "/s"}, Mode::settings, ""},
        {{""}, Mode::settings, ""},
    };
    for (const Case& c : cases) {
        const Invocation got = invocation(c.args);
        EXPECT_EQ(got.mode, c.mode) << testing::PrintToString(c.args);
        EXPECT_EQ(got.window, c.window) << testing::PrintToString(c.args);
        // Both functions read the same arguments, so they must agree on the mode.
        EXPECT_EQ(chooseMode(c.args), c.mode) << testing::PrintToString(c.args);
    }
}

TEST(ModeChoice, LowerCaseTouchesAsciiLettersOnly) {
    EXPECT_EQ(lowerCase("/S"), "/s");
    // C3 89 is one accented capital letter in UTF-8; changing either byte alone would break the
    // character.
    EXPECT_EQ(lowerCase("AbZ-\xC3\x89"), "abz-\xC3\x89");
}

TEST(ModeChoice, WindowNumbers) {
    struct Case {
        std::string text;
        long long value;
    };
    const Case good[] = {
        {"0", 0}, {"1234", 1234}, {"0x1a00007", 0x1a00007}, {"0X1F", 31}, {"$ff", 255}};
    for (const Case& c : good)
        EXPECT_EQ(windowNumber(c.text), c.value) << c.text;
    // A prefix needs digits after it, a leading blank is refused, and the last entry has twenty
    // digits, more than a long long holds.
    for (const char* bad : {"", "abc", "12ab", "0x", "$", " 12", "0xZZ", "99999999999999999999"})
        EXPECT_THROW(windowNumber(bad), std::invalid_argument) << bad;
}

TEST(ModeChoice, WindowNumberMessagesSayWhatIsWrong) {
    const auto message = [](const std::string& text) {
        try {
            windowNumber(text);
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
        // Reached when nothing is thrown, so a wrongly accepted text shows as a mismatch below.
        return std::string("no error");
    };
    EXPECT_EQ(message(""), "A window number is missing: the preview needs the number of the "
                           "window to show it in.");
    EXPECT_EQ(message("pane"), "\"pane\" is not a valid window number");
}
