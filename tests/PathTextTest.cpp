// Paths in messages on POSIX systems: bytes in the user's locale's encoding, shown as UTF-8.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "Latin1Locale.h"
#include "SceneFixture.h"
#include "platform/files/PathText.h"
#include "platform/files/StandardFiles.h"

// A test in a Latin-1 locale of its own, compiled into its scratch folder.
class InALatin1Locale : public ::testing::Test {
protected:
    void SetUp() override {
        latin1.emplace(folder.path);
        ASSERT_TRUE(latin1->made) << "localedef could not make fr_FR.ISO-8859-1 (package \"locales\")";
        if (!Latin1Locale::usable())
            GTEST_SKIP() << "this build cannot read the locale or convert from Latin-1 (a static build)";
    }

    TemporaryFolder folder;
    std::optional<Latin1Locale> latin1;
};

TEST_F(InALatin1Locale, PathNamesReadAsLatin1) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"/home/lat\xEEn n\xE9/.config/Orvane.ini", "/home/lat\u00EEn n\u00E9/.config/Orvane.ini"},
        {"/home/plain/Orvane.ini", "/home/plain/Orvane.ini"},
        // UTF-8 bytes under Latin-1 are two Latin-1 characters each, as the system sees them.
        {"/caf\xC3\xA9", "/caf\u00C3\u00A9"},
    };
    for (const auto& path : cases)
        EXPECT_EQ(pathText(path.bytes), path.text) << path.bytes;
}

TEST(PathTextTest, Utf8NamesReadInAUtf8Locale) {
    ScopedVariable utf8("LC_ALL", "C.UTF-8");
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"/home/lat\u00EEn n\u00E9", "/home/lat\u00EEn n\u00E9"},
        {"/home/lat\xEEn n\xE9", "/home/lat\uFFFDn n\uFFFD"}, // Latin-1 bytes mean nothing here
        {"/cut\xC3", "/cut\uFFFD"},                           // a character cut short
    };
    for (const auto& path : cases)
        EXPECT_EQ(pathText(path.bytes), path.text) << path.bytes;
}

// What the error box and a terminal are given when a save fails in a Latin-1 home folder.
TEST_F(InALatin1Locale, FailedSaveNamesTheFolderAsText) {
    const std::string missing = folder.file("lat\xEEn n\xE9") + "/Orvane.ini";
    const std::array<std::uint8_t, 5> bytes{100, 0, 0, 0, 1};
    try {
        standardFiles::replaceFile(missing, bytes);
        ADD_FAILURE() << "saved into a folder that does not exist";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("/lat\u00EEn n\u00E9/Orvane.ini\""),
                  std::string::npos)
            << error.what();
        // A terminal, which reads the bytes in the same locale, is given them as they are.
        EXPECT_NE(error.withPathAsGiven().find("\"" + missing + "\": "), std::string::npos)
            << error.withPathAsGiven();
    }
}
