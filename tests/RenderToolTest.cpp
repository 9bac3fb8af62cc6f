/*
 * Checks the render tool's parts one at a time: its command line, its output names, its image
 * encoding and its scene files. Input goes in as literals and comes back as parsed fields, names
 * or bytes, so nothing is rendered here. Refusals are exceptions, UsageError for the command line
 * and SceneFileError for scenes, and the tables of bad input also look for the option or place in
 * the message. The output stream test alone touches the disk, in a folder of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/ImageFiles.h"
#include "tools/OutputPattern.h"
#include "tools/OutputStream.h"
#include "tools/RenderOptions.h"
#include "tools/SceneFile.h"

TEST(RenderOptions, ParsesEveryOption) {
    const auto o = parseRenderOptions({"--size", "320x200", "--moons", "7", "--seed",
                                       "18446744073709551615", "--frames", "3", "--threads", "5",
                                       "--no-sun", "--dump-scene", "s.json", "--out", "f.png"});
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 200);
    EXPECT_EQ(o.moons, 7);
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, so a seed that passed
    // through a signed or narrower type would not compare equal.
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(*o.threads, 5);
    EXPECT_TRUE(o.noSun);
    EXPECT_EQ(*o.dumpScene, "s.json");
    EXPECT_EQ(o.out, "f.png");
    // The sun, frame and thread options may stand beside --scene; the size, moons and seed, which
    // describe a random layout, are refused there in the next test.
    const auto scene = parseRenderOptions(
        {"--scene", "-", "--no-sun", "--frames", "2", "--threads", "1", "--out", "a.png"});
    EXPECT_EQ(*scene.sceneFile, "-");
    EXPECT_TRUE(scene.noSun);
    const auto d = parseRenderOptions({"--out", "a.ppm"});
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 480);
    EXPECT_EQ(d.moons, 100);
    // An absent seed stays empty instead of becoming some default number, so a caller can tell it
    // from one that was given.
    EXPECT_FALSE(d.seed);
}

TEST(RenderOptions, RejectsBadInputNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // The size cases meet different limits: 16001x10 has few pixels but one side too long, while
    // 10000x10000 asks for 100 million pixels. "12abc" shows that a number must use up its whole
    // argument, and a lone "--out" that an option must have its value.
    const Case cases[] = {
        {{}, "--out"},
        {{"--size", "640", "--out", "a.png"}, "--size"},
        {{"--size", "0x10", "--out", "a.png"}, "--size"},
        {{"--size", "16001x10", "--out", "a.png"}, "--size"},
        {{"--size", "10000x10000", "--out", "a.png"}, "--size"},
        {{"--size", "-5x10", "--out", "a.png"}, "--size"},
        {{"--moons", "-1", "--out", "a.png"}, "--moons"},
        {{"--moons", "10001", "--out", "a.png"}, "--moons"},
        {{"--moons", "12abc", "--out", "a.png"}, "--moons"},
        {{"--frames", "0", "--out", "a.png"}, "--frames"},
        {{"--threads", "0", "--out", "a.png"}, "--threads"},
        {{"--seed", "-1", "--out", "a.png"}, "--seed"},
        {{"--out"}, "--out"},
        {{"--bogus", "--out", "a.png"}, "--bogus"},
        // A scene file gives the size and the moons: a layout's options would be dropped.
        {{"--scene", "s.json", "--size", "100x100", "--out", "a.png"}, "--size: not with --scene"},
        {{"--moons", "3", "--scene", "s.json", "--out", "a.png"}, "--moons: not with --scene"},
        {{"--scene", "s.json", "--seed", "1", "--out", "a.png"}, "--seed: not with --scene"},
    };
    for (const Case& c : cases) {
        try {
            parseRenderOptions(c.args);
            // Reached when nothing was thrown. An exception of another type is not caught below
            // and fails the test as well, so the type is checked along with the message.
            ADD_FAILURE() << "accepted: " << testing::PrintToString(c.args);
        } catch (const UsageError& error) {
            // A search within the message leaves its wording free to change, as long as it still
            // contains this text.
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos)
                << error.what();
        }
    }
}

TEST(OutputPattern, ExpandsOneFrameNumber) {
    EXPECT_FALSE(OutputPattern("plain.png").numbered());
    EXPECT_EQ(OutputPattern("plain.png").nameFor(3), "plain.png");
    EXPECT_EQ(OutputPattern("frame-%04d.png").nameFor(7), "frame-0007.png");
    EXPECT_EQ(OutputPattern("f%d.ppm").nameFor(12), "f12.ppm");
    // A width without a zero pads with spaces, so 5 in "%3d" becomes two spaces and the digit;
    // "%%" in the next case gives a single percent sign.
    EXPECT_EQ(OutputPattern("f%3d.ppm").nameFor(5), "f  5.ppm");
    EXPECT_EQ(OutputPattern("100%%-%d.png").nameFor(1), "100%-1.png");
    // Refused at construction, before a frame could be written: other conversions, a second
    // number, a percent sign with nothing after it, and a width as large as 999.
    for (const char* bad : {"%s.png", "%d-%d.png", "%n.png", "x%", "%999d.png", "%x.png"})
        EXPECT_THROW(OutputPattern{bad}, UsageError) << bad;
}

TEST(OutputPattern, TellsTheNamesOfItsFrames) {
    // The inverse of nameFor: a name counts if one of the frames would be written under exactly
    // that name. With 3 frames the last number is 2, so f0002.png matches and f0003.png does not.
    // "%d" writes 2 as "2", so "02" is no match. The twenty-digit number exceeds 64 bits and must
    // be refused, not wrapped round to a small frame number.
    const struct {
        std::string pattern, name;
        int frames;
        bool named;
    } cases[] = {
        {"x.png", "x.png", 1, true},           {"x.png", "y.png", 1, false},
        {"f%04d.png", "f0002.png", 3, true},   {"f%04d.png", "f0003.png", 3, false},
        {"f%04d.png", "f2.png", 3, false},     {"f%4d.png", "f   2.png", 3, true},
        {"f%d.png", "f02.png", 3, false},      {"f%d.png", "f.png", 3, false},
        {"f%d.png", "f-1.png", 3, false},      {"f%d.png", "f99999999999999999999.png", 3, false},
        {"%d", "999999", maximumFrames, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputPattern(c.pattern).namesFrame(c.name, c.frames), c.named)
            << c.pattern << " " << c.name;
}

TEST(OutputStream, TellsOneFileByAnyOfItsNames) {
    // The process id keeps test runs at the same time out of each other's folder; the removal that
    // follows clears what an earlier process with the same id may have left.
    const auto folder =
        std::filesystem::temp_directory_path() / ("orvane-same-output-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    const std::string file = (folder / "x.png").string();
    std::ofstream(file) << "x";
    std::ofstream((folder / "other.png").string()) << "y";
    std::filesystem::create_symlink(file, folder / "link.png");
    // A hard link is a second name for the same file with no path leading from one to the other,
    // so comparing resolved paths cannot find it; the files' identities must be compared.
    std::filesystem::create_hard_link(file, folder / "hard.png");
    // Links to files not written yet: the write through the link makes its target.
    std::filesystem::create_symlink("later.png", folder / "to-later.png");
    // A chain of two links, to-to-later.png to to-later.png to later.png. No file exists at its
    // end, so there is no identity to compare and the links must be followed by name, each
    // relative target from its link's own folder.
    std::filesystem::create_symlink("to-later.png", folder / "to-to-later.png");
    // The pairs cover spelling, links, files not there yet and standard output. The "sub/.." case
    // is why the folder sub is created above: the system resolves such a path only if sub exists.
    // "-" and "/dev/stdout" are two names for one stream.
    const struct {
        std::string first, second;
        bool same;
    } cases[] = {
        {"new.png", "new.png", true},
        {"new.png", "./new.png", true},
        {(folder / "sub/../y.png").string(), (folder / "y.png").string(), true},
        {file, (folder / "link.png").string(), true},
        {file, (folder / "hard.png").string(), true},
        {file, (folder / "other.png").string(), false},
        {(folder / "later.png").string(), (folder / "to-later.png").string(), true},
        {(folder / "to-to-later.png").string(), (folder / "later.png").string(), true},
        {(folder / "to-later.png").string(), (folder / "other.png").string(), false},
        {(folder / "a.json").string(), (folder / "a.png").string(), false},
        {"-", "-", true},
        {"-", "/dev/stdout", true},
        {"-", file, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameOutput(c.first, c.second), c.same) << c.first << " " << c.second;
    // The checks above are EXPECT and not ASSERT, so a failed one does not return from the test
    // before the folder is removed.
    std::filesystem::remove_all(folder);
}

TEST(ImageFiles, FormatFromExtension) {
    EXPECT_EQ(imageFormatFor("a.PNG"), ImageFormat::png);
    // The extension comes from the last part of the path, so the ".png" of the folder does not
    // count; case is ignored, as "a.PNG" shows. A bare "png" has no dot and so no extension.
    EXPECT_EQ(imageFormatFor("dir.png/a.ppm"), ImageFormat::ppm);
    EXPECT_THROW(imageFormatFor("a.jpg"), UsageError);
    EXPECT_THROW(imageFormatFor("png"), UsageError);
}

TEST(ImageFiles, FormatAskedForOrOfAStream) {
    constexpr auto png = ImageFormat::png;
    constexpr auto ppm = ImageFormat::ppm;
    struct Case {
        const char* name;
        std::optional<ImageFormat> asked;
        bool stream;
        std::optional<ImageFormat> expected; // none: a usage error
    };
    // An extension decides the format, and asking for a different one is an error even for a
    // stream, as with "a.PPM" and png. Without an extension the format asked for is taken; if none
    // was asked for, a stream gets PNG and an ordinary file is refused.
    const Case cases[] = {
        {"-", {}, true, png},        {"-", ppm, true, ppm},        {"/dev/stdout", {}, true, png},
        {"pipe.ppm", {}, true, ppm}, {"a.png", png, false, png},   {"a.png", ppm, false, {}},
        {"a.PPM", png, true, {}},    {"picture", ppm, false, ppm}, {"picture", {}, false, {}},
    };
    for (const Case& c : cases) {
        if (c.expected)
            EXPECT_EQ(imageFormatFor(c.name, c.asked, c.stream), *c.expected) << c.name;
        else
            EXPECT_THROW(imageFormatFor(c.name, c.asked, c.stream), UsageError) << c.name;
    }
    EXPECT_EQ(parseRenderOptions({"--format", "ppm", "--out", "-"}).format, ppm);
    // The parser leaves the format empty when the option is absent, so the choice can still be
    // made from the name.
    EXPECT_FALSE(parseRenderOptions({"--out", "-"}).format);
    for (const char* bad : {"jpg", "PNG ", ""})
        EXPECT_THROW(parseRenderOptions({"--format", bad, "--out", "-"}), UsageError) << bad;
}

TEST(ImageFiles, PpmIsBinaryRgb) {
    // Pixels are 0x00RRGGBB. The two top bytes differ, 00 and FF, and neither may reach the
    // output: 0xFFAABBCC is written as AA BB CC.
    const std::uint32_t pixels[2] = {0x00112233, 0xFFAABBCC};
    const auto bytes = encodeImage(ImageFormat::ppm, pixels, 2, 1);
    // The expected text is built from a C string, which ends at the first zero byte; the pixel
    // values therefore contain no zero colour byte, or the comparison would be cut short.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              std::string("P6\n2 1\n255\n\x11\x22\x33\xAA\xBB\xCC"));
    const auto png = encodeImage(ImageFormat::png, pixels, 2, 1);
    // A PNG starts with an 8-byte signature whose first byte is not a letter, hence the letters at
    // offsets 1 to 3. The size must be asserted first, or a short result would be read past its
    // end.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

TEST(SceneFile, RoundTrips) {
    // The second moon sits near the limits: for a 64x48 picture x may go down to -64, and z up to
    // 1000. A radius of 0 is allowed too.
    SceneDescription scene{64, 48, false, {{0xFF0000, 30, {10, 20, -40}}, {5, 0, {-64, 95, 1000}}}};
    const SceneDescription back = parseScene(sceneToJson(scene));
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.height, 48);
    EXPECT_FALSE(back.showSun);
    ASSERT_EQ(back.moons.size(), 2u);
    EXPECT_EQ(back.moons[1].centre, (TOrvane::CVector3D{-64, 95, 1000}));
    EXPECT_EQ(back.moons[0].colour, 0xFF0000);
    // Comparing the two texts also covers the values that are not checked one by one above.
    EXPECT_EQ(sceneToJson(back), sceneToJson(scene));
}

TEST(SceneFile, RejectsWhatWouldBreakTheArithmeticNamingThePlace) {
    struct Case {
        std::string json;
        std::string mentions;
    };
    // Leaves the moons array open; each case that uses it adds its moons and closes both the array
    // and the object.
    const std::string head = R"({"width": 64, "height": 48, "moons": [)";
    // Several numbers would look valid if cut to 32 bits: 9223372036854775808 is 2^63, whose low
    // half is zero and would pass as colour 0, and 18446744073709551615 would become -1, a legal
    // coordinate. They must be refused at full width. For centres, x = 129 is one past twice the
    // width of 64, and y = -49 one below minus the height of 48. In the second case column 13 is
    // the last digit of 48, the end of the unexpected token.
    const Case cases[] = {
        {"{", "line 1, column 2: "},
        {"{\n  \"width\": 64,\n  \"height\" 48}", "line 3, column 13: "},
        {R"({"width": 64, "width": 64, "height": 48, "moons": []})",
         "scene: \"width\" is given twice"},
        {R"({"width": 9223372036854775807, "height": 48, "moons": []})", "scene.width"},
        {R"({"width": 64, "height": 18446744073709551615, "moons": []})", "scene.height"},
        {head + R"({"colour": 1, "radius": 1, "centre": [18446744073709551615, 0, 0]}]})",
         "moons[0].centre[0]"},
        {head + R"({"colour": 9223372036854775808, "radius": 1, "centre": [0, 0, 0]}]})",
         "moons[0].colour"},
        {head + R"({"colour": 1, "radius": 18446744073709551616, "centre": [0, 0, 0]}]})",
         "moons[0].radius"},
        {head + R"({"colour": 1, "radius": 1, "centre": [0, 0, -9223372036854775809]}]})",
         "moons[0].centre[2]"},
        {head + R"({"colour": 1, "radius": 1, "radius": 2, "centre": [0, 0, 0]}]})",
         "scene.moons[0]: \"radius\" is given twice"},
        {head + R"({"colour": 1, "radius": 1, "centre": [0, [0], 0]}]})", "moons[0].centre[1]"},
        {head + R"({"colour": 1, "radius": 1, "centre": [0, 0, 0, 0]}]})", "moons[0].centre"},
        {head + R"({"colour": 1, "radius": 1, "centre": {"x": 0}}]})", "moons[0].centre"},
        {R"({"width": 64, "height": 48, "moons": {}})", "scene.moons"},
        {"[]", "object"},
        {R"({"height": 48, "moons": []})", "width"},
        {R"({"width": 64, "height": 48})", "moons"},
        {R"({"width": 20000, "height": 48, "moons": []})", "width"},
        {R"({"width": 9000, "height": 9000, "moons": []})", "picture"},
        {R"({"width": 64, "height": 48, "showSun": 1, "moons": []})", "showSun"},
        {head + R"({"colour": 1, "radius": 10001, "centre": [0, 0, 0]}]})", "moons[0].radius"},
        {head +
             R"({"colour": 1, "radius": 1, "centre": [0, 0, 0]}, {"colour": -1, "radius": 1, "centre": [0, 0, 0]}]})",
         "moons[1].colour"},
        {head + R"({"colour": 1, "radius": 1, "centre": [129, 0, 0]}]})", "moons[0].centre[0]"},
        {head + R"({"colour": 1, "radius": 1, "centre": [0, -49, 0]}]})", "moons[0].centre[1]"},
        {head + R"({"colour": 1, "radius": 1, "centre": [0, 0, 1001]}]})", "moons[0].centre[2]"},
        {head + R"({"colour": 1, "radius": 1, "centre": [0, 0]}]})", "moons[0].centre"},
        {head + R"({"colour": 1.5, "radius": 1, "centre": [0, 0, 0]}]})", "moons[0].colour"},
        {head + R"(3]})", "moons[0]"},
        // Beyond a double's range: the reader stops at the number, and names its place.
        {head + R"({"colour": 1, "radius": 1e400, "centre": [0, 0, 0]}]})",
         "scene.moons[0].radius: "},
        {head + R"({"colour": 1, "radius": 1, "centre": [0, 0, -1e400]}]})",
         "scene.moons[0].centre[2]: "},
        {R"({"width": 1E+999, "height": 48, "moons": []})", "scene.width: "},
        {head + R"(1e400]})", "scene.moons[0]: "},
        {R"({"notes": [{"a": 1e400}], "width": 64, "height": 48, "moons": []})", "scene.notes: "},
    };
    for (const Case& c : cases) {
        try {
            parseScene(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SceneFileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos)
                << error.what() << "\nfor " << c.json;
            // The JSON library starts its own messages with this text; users should get the place
            // in the scene and not the library's wording.
            EXPECT_EQ(std::string(error.what()).find("json.exception"), std::string::npos)
                << error.what();
        }
    }
}

TEST(SceneFile, IgnoresWhatItDoesNotKnowWhereverItIs) {
    // The moons come before the width and height on which the limits of their centres depend, so a
    // reader cannot check centres against the size as it meets them.
    const SceneDescription scene = parseScene(R"({"moons": [
        {"name": {"a": [1, {"b": null}]}, "centre": [1, 2, 3], "radius": 4, "colour": 5, "x": []}],
        "notes": [[], {}, "text", 1.5, true], "height": 20, "width": 10})");
    EXPECT_EQ(scene.width, 10);
    EXPECT_EQ(scene.height, 20);
    // showSun is not in the text, so this is its default.
    EXPECT_TRUE(scene.showSun);
    ASSERT_EQ(scene.moons.size(), 1u);
    EXPECT_EQ(scene.moons[0].centre, (TOrvane::CVector3D{1, 2, 3}));
    EXPECT_EQ(scene.moons[0].radius, 4);
    EXPECT_EQ(scene.moons[0].colour, 5);
}

TEST(SceneFile, RefusesMoreThanItsLimits) {
    // The array is closed but the object is not, so spaces can be added before the last brace
    // without changing the scene.
    const std::string head = R"({"width": 8, "height": 8, "moons": [])";
    // Exactly the size limit is read; one byte more is refused.
    const std::string padding(maximumSceneFileBytes - head.size() - 1, ' ');
    EXPECT_EQ(parseScene(head + padding + "}").width, 8);
    try {
        parseScene(head + padding + " }");
        ADD_FAILURE() << "a file over the size limit was read";
    } catch (const SceneFileError& error) {
        EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos);
    }
    std::string many = R"({"width": 8, "height": 8, "moons": [)";
    // Runs up to and including the maximum, which makes one moon too many. The moons are empty
    // objects, so the count has to be refused before their missing fields are, or the message
    // would be a different one.
    for (int i = 0; i <= TOrvane::maximumMoonCount; ++i)
        many += std::string(i ? "," : "") + "{}";
    many += "]}";
    try {
        parseScene(many);
        ADD_FAILURE() << "more moons than a scene holds were read";
    } catch (const SceneFileError& error) {
        EXPECT_NE(std::string(error.what()).find("at most 10000 moons"), std::string::npos);
    }
}

TEST(RenderOptions, HelpIsAskedForAnywhereInTheLine) {
    EXPECT_TRUE(parseRenderOptions({"--help"}).help);
    // No --out is given, which is an error without --help; asking for help lifts that requirement.
    EXPECT_TRUE(parseRenderOptions({"--moons", "3", "--help"}).help);
    EXPECT_FALSE(parseRenderOptions({"--out", "a.png"}).help);
}

TEST(SceneFile, WholeNumbersWrittenWithAPointOrAnExponentAreWhole) {
    // Puts the number into the text unquoted, so the scene reader sees its exact spelling and not
    // a value already converted by C++.
    const auto width = [](const std::string& number) {
        return parseScene(R"({"width": )" + number + R"(, "height": 8, "moons": []})").width;
    };
    const std::pair<const char*, int> whole[] = {{"32.0", 32},    {"1e1", 10},    {"1E+1", 10},
                                                 {"320e-1", 32},  {"0.32e2", 32}, {"100e-2", 1},
                                                 {"3.200e1", 32}, {"0.0001e4", 1}};
    for (const auto& [text, expected] : whole)
        EXPECT_EQ(width(text), expected) << text;
    // 1.0000000000000001 rounds to exactly 1.0 as a double, so whether a number is whole must be
    // judged from its digits. 1000e-4 is 0.1 and 1.25e1 is 12.5; 0.0 is whole but no valid width.
    for (const char* text : {"32.5", "1e-1", "1000e-4", "1.25e1", "1.0000000000000001", "0.0"})
        EXPECT_THROW(width(text), SceneFileError) << text; // not whole, or whole but out of range
}
