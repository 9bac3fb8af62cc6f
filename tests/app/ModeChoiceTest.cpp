#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ModeChoice.h"

TEST(Startup, ModeFromTheFirstArgumentOnly) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
    };
    const Case cases[] = {
        {{}, Mode::settings},
        {{"/s"}, Mode::saver},
        {{"/S"}, Mode::saver},
        {{"/p"}, Mode::preview},
        {{"/P", "1234"}, Mode::preview},
        {{"/p", "1234", "extra"}, Mode::preview},
        {{"/s:1"}, Mode::settings},
        {{"/sx"}, Mode::settings},
        {{"s"}, Mode::settings},
        {{"-s"}, Mode::settings},
        {{"/c"}, Mode::settings},
        {{"/c:1234"}, Mode::settings},
        {{"/C:1234"}, Mode::settings},
        {{"x", "/s"}, Mode::settings},
        {{""}, Mode::settings},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseMode(c.args), c.mode) << testing::PrintToString(c.args);
}

TEST(Startup, LowerCaseTouchesAsciiLettersOnly) {
    EXPECT_EQ(lowerCase("/S"), "/s");
    EXPECT_EQ(lowerCase("AbZ-\xC3\x89"), "abz-\xC3\x89");
}

TEST(Startup, WindowNumbers) {
    struct Case {
        std::string text;
        long long value;
    };
    const Case good[] = {
        {"0", 0}, {"1234", 1234}, {"0x1a00007", 0x1a00007}, {"0X1F", 31}, {"$ff", 255}};
    for (const Case& c : good)
        EXPECT_EQ(windowNumber(c.text), c.value) << c.text;
    for (const char* bad : {"", "abc", "12ab", "0x", "$", " 12", "0xZZ", "99999999999999999999"})
        EXPECT_THROW(windowNumber(bad), std::invalid_argument) << bad;
}
