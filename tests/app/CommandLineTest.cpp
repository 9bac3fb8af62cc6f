/*
 * Checks the command line from its parsing to the picture it leads to. Tables of arguments go
 * through parseCommandLine and are compared with the expected result; the help text, the manual
 * page and the XScreenSaver description are searched for the options. Other tests write a settings
 * file, hand the parsed run to TForm1 or TForm2 on a fake view and look at the scene, to show
 * which of option, file and default wins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FakeViews.h"
#include "app/CommandLine.h"

namespace {
using Action = CommandLine::Action;
constexpr auto run = Action::run;
constexpr auto usage = Action::usageError;
constexpr auto help = Action::help;
std::nullopt_t unset = std::nullopt;

// One row: the arguments and the variable going in, then what must come out. The fields after
// action are compared only for a run, so rows that expect help or a usage error leave them out.
struct Case {
    std::vector<std::string> args;
    // Holds nothing when the variable is unset; a row with "" sets it to an empty string, and for
    // --root both lead to the root window.
    std::optional<std::string> xscreensaverWindow;
    Action action;
    Mode mode = Mode::settings;
    std::string host = "";
    bool rootWindow = false;
    // Nothing here means that no option spoke, so the settings file decides; for -root and
    // -window-id the parser fills in 100 moons and the sun shown instead.
    std::optional<int> moons = std::nullopt;
    std::optional<bool> sun = std::nullopt;
    bool fps = false;
};
} // namespace

TEST(CommandLine, HackOptionsInBothSpellingsAndWindowsStyleModes) {
    // Worked row: -window-id 5 followed by -root expects an empty host and rootWindow true, since
    // the later option drops the earlier window. With $XSCREENSAVER_WINDOW at 0x2400007, -root
    // expects that window as host and rootWindow false. Window numbers end at 32 bits: 0xFFFFFFFF
    // runs, 0x100000000 is refused.
    const Case cases[] = {
        // Windows-style: the first argument chooses, and only /s reads options behind it.
        {{}, unset, run, Mode::settings},
        {{"/s", "-moons", "7"}, unset, run, Mode::saver, "", false, 7},
        {{"/S", "--fps", "--no-sun"}, unset, run, Mode::saver, "", false, unset, false, true},
        {{"/s", "-wayland"}, "0x2400007", run, Mode::saver},
        {{"/s", "-h"}, unset, help},
        {{"/s", "--bogus"}, unset, usage},
        {{"/s", "-moons", "999"}, unset, usage},
        {{"/s", "extra"}, unset, usage},
        {{"/s", "-root"}, "0x2400007", usage}, // another run: refused, not half taken
        {{"/s", "-window-id", "77"}, unset, usage},
        {{"/s", "-idle", "60"}, unset, usage},
        {{"/P", "0x1a00007"}, unset, run, Mode::preview, "0x1a00007"},
        {{"/p"}, unset, run, Mode::preview, ""}, // the preview then runs on its own
        {{"/p", "pane"}, unset, run, Mode::preview, "pane"},
        {{"/c:1234", "--root"}, unset, run, Mode::settings},
        {{"", "-root"}, unset, run, Mode::settings},
        // XScreenSaver's spellings, one dash or two. In a host's window an option left out is
        // at its default, as XScreenSaver's panel leaves out an option at its default.
        {{"-root"}, unset, run, Mode::preview, "", true, 100, true},
        {{"--root"}, "", run, Mode::preview, "", true, 100, true},
        {{"-root"}, "0x2400007", run, Mode::preview, "0x2400007", false, 100, true},
        {{"--root"}, "4194311", run, Mode::preview, "4194311", false, 100, true},
        {{"-window-id", "0x1a00007"}, unset, run, Mode::preview, "0x1a00007", false, 100, true},
        {{"--window-id", "77"}, "0x2400007", run, Mode::preview, "77", false, 100, true},
        {{"-window-id", "0"}, unset, run, Mode::preview, "0", false, 100, true}, // a number, if of
                                                                                 // no window
        {{"-window-id", "0xFFFFFFFF"}, unset, run, Mode::preview, "0xFFFFFFFF", false, 100, true},
        // Without a window to draw into, a hack run is the saver.
        {{"-moons", "1"}, unset, run, Mode::saver, "", false, 1},
        {{"--moons", "250", "--no-sun"}, unset, run, Mode::saver, "", false, 250, false},
        {{"-root", "-moons", "1", "-no-sun", "-fps"},
         unset,
         run,
         Mode::preview,
         "",
         true,
         1,
         false,
         true},
        {{"--fps", "--sun", "--root"}, "9", run, Mode::preview, "9", false, 100, true, true},
        // The last of contradicting options wins, as in X resources.
        {{"-sun", "-no-sun", "-sun"}, unset, run, Mode::saver, "", false, unset, true},
        {{"-moons", "3", "-moons", "4"}, unset, run, Mode::saver, "", false, 4},
        {{"-window-id", "5", "-root"}, unset, run, Mode::preview, "", true, 100, true},
        // Help, wherever it stands, before anything wrong behind it.
        {{"-h"}, unset, help},
        {{"--help", "-bogus"}, unset, help},
        {{"-root", "-help"}, unset, help},
        // Unknown options and bad values: a usage error, never the settings dialog.
        {{"-s"}, unset, usage},
        {{"-"}, unset, usage},
        {{"--"}, unset, usage},
        {{"---root"}, unset, usage},
        {{"-ROOT"}, unset, usage},
        {{"-root", "extra"}, unset, usage},
        {{"-root", "/s"}, unset, usage},
        {{"--moons=5"}, unset, usage},
        {{"-window"}, unset, usage},
        {{"-no-fps"}, unset, usage},
        {{"-moons"}, unset, usage},
        {{"-moons", "0"}, unset, usage},
        {{"-moons", "251"}, unset, usage},
        {{"-moons", "-5"}, unset, usage},
        {{"-moons", "+5"}, unset, usage},
        {{"-moons", " 5"}, unset, usage},
        {{"-moons", "5x"}, unset, usage},
        {{"-moons", "99999999999"}, unset, usage},
        {{"-moons", "-fps"}, unset, usage},
        {{"--window-id"}, unset, usage},
        {{"-window-id", ""}, unset, usage},
        {{"-window-id", "pane"}, unset, usage},
        {{"-window-id", "-1"}, unset, usage},
        {{"-window-id", "0x100000000"}, unset, usage},
        {{"-root"}, "pane", usage},
        {{"-root"}, "0x", usage},
    };
    for (const Case& c : cases) {
        const CommandLine got = parseCommandLine(c.args, c.xscreensaverWindow);
        const std::string name =
            testing::PrintToString(c.args) + " $XSCREENSAVER_WINDOW=" +
            (c.xscreensaverWindow ? *c.xscreensaverWindow : std::string("(unset)"));
        // ASSERT ends the whole test at the first wrong action, because the checks below depend on
        // which action it is.
        ASSERT_EQ(got.action, c.action) << name << ": " << got.error;
        if (c.action == usage) {
            EXPECT_FALSE(got.error.empty()) << name;
            EXPECT_EQ(got.error.find('\n'), std::string::npos) << name;
            continue;
        }
        if (c.action == help)
            continue;
        EXPECT_EQ(got.mode, c.mode) << name;
        // The host is compared as text, so 0x1a00007 must come through as typed, not turned into a
        // number.
        EXPECT_EQ(got.host, c.host) << name;
        EXPECT_EQ(got.rootWindow, c.rootWindow) << name;
        // Both overrides are optionals, so a value the parser sets without being asked fails here
        // as well as a wrong one.
        EXPECT_EQ(got.run.overrides.moons, c.moons) << name;
        EXPECT_EQ(got.run.overrides.showSun, c.sun) << name;
        EXPECT_EQ(got.run.showFrameRate, c.fps) << name;
    }
}

TEST(CommandLine, ErrorsNameTheOptionAndTheValueOnOneLine) {
    struct Expected {
        std::vector<std::string> args;
        std::string error;
    };
    // The message quotes the option with the dashes as typed, -moons or --moons, and the bad value
    // behind it. In the last row the line break inside the argument becomes a question mark, which
    // keeps the message on one line.
    const Expected cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-moons"}, "-moons needs a number from 1 to 250"},
        {{"--moons", "300"}, "--moons needs a number from 1 to 250, not '300'"},
        {{"-window-id", "x"}, "-window-id needs a window number, not 'x'"},
        {{"/s", "-root"},
         "'/s' runs the saver over the screen, without -root, -window-id or -idle"},
        {{"-line\nbreak"}, "unknown option '-line?break'"},
    };
    for (const Expected& c : cases)
        EXPECT_EQ(parseCommandLine(c.args, std::nullopt).error, c.error);
    EXPECT_EQ(parseCommandLine({"-root"}, "pane").error,
              "$XSCREENSAVER_WINDOW is no window number: 'pane'");
}

TEST(CommandLine, HelpNamesEveryOption) {
    for (const char* option : {"-root", "-window-id", "-wayland", "-moons", "-sun", "-no-sun",
                               "-fps", "-h", "--help", "/s", "/p"})
        EXPECT_NE(helpText().find(option), std::string::npos) << option;
}

// The manual page and XScreenSaver's description of the hack say what the parser takes: every
// option of the table, with the moons' range.
TEST(CommandLine, ManualPageAndXScreenSaverDescriptionNameEveryOption) {
    const std::string manual = readBytes(ORVANE_SOURCE_DIR "/resources/orvane.6");
    const std::string panel = readBytes(ORVANE_SOURCE_DIR "/resources/orvane.xml");
    // An empty text would make the searches below fail and blame the options, so the test stops
    // here.
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(panel.empty());
    const auto roff = [](std::string name) { // a dash as the manual page writes it
        // Every dash gets a backslash in front: -no-sun is looked for as \-no\-sun.
        std::string escaped;
        for (char c : name)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        return escaped;
    };
    // The loop follows the table of options, so one added there fails here until the manual page
    // names it, and the description too if inPanel is set.
    for (const HackOption& option : hackOptions()) {
        EXPECT_NE(manual.find(roff(option.name)), std::string::npos) << option.name;
        if (!option.alias.empty()) {
            EXPECT_NE(manual.find(roff("-" + option.alias)), std::string::npos) << option.alias;
        }
        if (!option.inPanel)
            continue;
        // The opening quote keeps -sun from being found inside -no-sun. The name ends at the
        // closing quote, or at a space when a value follows it.
        const bool offered = panel.find("\"" + option.name + "\"") != std::string::npos ||
                             panel.find("\"" + option.name + " ") != std::string::npos;
        EXPECT_TRUE(offered) << option.name << " is not in the XScreenSaver description";
    }
    // Built from the constants, so a changed limit fails here until both texts are changed with
    // it.
    const std::string range =
        std::to_string(Settings::fewestMoons) + " to " + std::to_string(Settings::mostMoons);
    EXPECT_NE(manual.find(range), std::string::npos) << "the manual page gives the moons' range";
    EXPECT_NE(panel.find("low=\"" + std::to_string(Settings::fewestMoons) + "\" high=\"" +
                         std::to_string(Settings::mostMoons) + "\""),
              std::string::npos)
        << "the panel's slider has the moons' range";
}

// -fps, given once when the saver is made, shows the overlay from the first frame on: in black
// (no moons, no sun) the only white pixels are the overlay's.
TEST(CommandLine, FrameRateOptionReachesTheSaversPicture) {
    // The run without the option is the control: it shows that nothing else in the picture is
    // white.
    for (const bool fps : {false, true}) {
        std::vector<std::string> arguments{"/s"};
        if (fps)
            arguments.push_back("-fps");
        FakeSaverView view;
        // Five bytes: the moon count in four, lowest first, then one for the sun, so all zeros
        // gives neither. The length is passed because a string built from the literal alone would
        // end at its first zero byte. The stream is a temporary and closes at the end of the
        // statement, before the saver is created.
        std::ofstream(view.folder.file("Orvane.ini"), std::ios::binary)
            << std::string("\x00\x00\x00\x00\x00", 5);
        TForm1 saver(view, parseCommandLine(arguments, std::nullopt).run);
        saver.FormCreate();
        saver.running.tick();
        const bool white = std::any_of(view.picture.pixels.begin(), view.picture.pixels.end(),
                                       [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; });
        EXPECT_EQ(white, fps);
    }
}

// A run's overrides reach the scene over what the settings file holds, and are never saved.
TEST(CommandLine, OverridesReplaceTheSettingsForOneRun) {
    const std::string stored("\x25\x00\x00\x00\x01", 5); // 37 moons, the sun shown
    {
        FakeSaverView view;
        std::ofstream(view.folder.file("Orvane.ini"), std::ios::binary) << stored;
        TForm1 form(view, parseCommandLine({"-moons", "3", "-no-sun"}, std::nullopt).run);
        form.FormCreate();
        EXPECT_EQ(form.running.scene()->getMoonCount(), 3);
        EXPECT_FALSE(form.running.scene()->getShowSun());
        view.picture.resize(80, 60);
        form.FormResize();
        EXPECT_EQ(form.running.scene()->getMoonCount(), 3) << "a new layout keeps the count";
        form.FormDestroy();
        // Read back after FormDestroy, so a save at any point up to then would show as changed
        // bytes.
        std::ifstream in(view.folder.file("Orvane.ini"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
    }
    {
        FakePreviewView view;
        std::ofstream(view.folder.file("Orvane.ini"), std::ios::binary) << stored;
        // Window 77 must be known to the fake before FormCreate, as setParentWindow throws for a
        // host it does not hold.
        view.hosts[77] = {120, 90};
        TForm2 form(view, "77",
                    parseCommandLine({"-window-id", "77", "-moons", "250"}, std::nullopt).run);
        // The view needs the form before FormCreate: setClientSize passes a new size on through
        // this pointer.
        view.form = &form;
        form.FormCreate();
        EXPECT_EQ(form.running.scene()->getMoonCount(), 250);
        EXPECT_TRUE(form.running.scene()->getShowSun())
            << "the file's choice, where no option says";
        // 120 is the host's width; the fake's picture starts at 193, so the form has taken the
        // host's size.
        EXPECT_EQ(SceneView(*form.running.scene()).width(), 120);
    }
    // Both spellings must give the same: the parser is told 77 through the variable as well, and
    // the form is given it directly.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-window-id", "77"}, std::vector<std::string>{"-root"}}) {
        // In a host's window XScreenSaver's panel decides: an option it leaves out is at its
        // default there, so the default is drawn, not what Orvane's own dialog saved (37
        // moons, no sun).
        FakePreviewView view;
        // 0x25 is 37 and the last byte hides the sun, so the 100 moons and the shown sun expected
        // below cannot have come from the file.
        std::ofstream(view.folder.file("Orvane.ini"), std::ios::binary)
            << std::string("\x25\x00\x00\x00\x00", 5);
        view.hosts[77] = {120, 90};
        TForm2 form(view, "77", parseCommandLine(arguments, "77").run);
        view.form = &form;
        form.FormCreate();
        EXPECT_EQ(form.running.scene()->getMoonCount(), 100) << arguments[0];
        EXPECT_TRUE(form.running.scene()->getShowSun()) << arguments[0];
    }
}

// -idle takes a wait in whole seconds and nothing else: the saver it starts is the user's own.
TEST(CommandLine, IdleTakesAWaitInSecondsAndNoOtherOption) {
    struct IdleCase {
        std::vector<std::string> args;
        std::optional<int> seconds; // nothing: a usage error
    };
    // The accepted range is tested on both sides of each end: 1 and 86400 run, 0 and 86401 do not.
    // A repeated -idle takes the last number, 7 here, and the other options tried beside it are
    // refused, whether they stand before or behind it.
    const IdleCase cases[] = {
        {{"-idle", "600"}, 600},
        {{"--idle", "1"}, 1},
        {{"-idle", "86400"}, 86400},
        {{"-idle", "5", "-idle", "7"}, 7},
        {{"-idle"}, std::nullopt},
        {{"-idle", "0"}, std::nullopt},
        {{"-idle", "86401"}, std::nullopt},
        {{"-idle", "10m"}, std::nullopt},
        {{"-idle", "-5"}, std::nullopt},
        {{"-idle", "600", "-moons", "5"}, std::nullopt},
        {{"-idle", "600", "-no-sun"}, std::nullopt},
        {{"-idle", "600", "-fps"}, std::nullopt},
        {{"-wayland", "-idle", "600"}, std::nullopt},
        {{"-idle", "600", "-root"}, std::nullopt},
        {{"-idle", "600", "-window-id", "77"}, std::nullopt},
    };
    for (const IdleCase& c : cases) {
        const CommandLine got = parseCommandLine(c.args, std::nullopt);
        const std::string name = testing::PrintToString(c.args);
        if (!c.seconds) {
            EXPECT_EQ(got.action, usage) << name;
            EXPECT_EQ(got.error.find('\n'), std::string::npos) << name;
            continue;
        }
        ASSERT_EQ(got.action, run) << name << ": " << got.error;
        // Compares optional with optional, so a run that lost its number fails too.
        EXPECT_EQ(got.idleSeconds, c.seconds) << name;
    }
    EXPECT_EQ(parseCommandLine({"-idle", "0"}, std::nullopt).error,
              "-idle needs a number of seconds from 1 to 86400, not '0'");
    EXPECT_FALSE(parseCommandLine({"-moons", "5"}, std::nullopt).idleSeconds);
}
