// The toolkit-free parts of the Wayland shell: which window system a run takes, how large a
// surface's buffer is drawn, and which pixels a frame may change (what the compositor is told to
// read again).
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "app/DisplayChoice.h"
#include "app/wayland/BufferPlan.h"
#include "app/wayland/InputLoss.h"
#include "app/wayland/OutputScene.h"

namespace {
const std::optional<std::string> none = std::nullopt;

CommandLine parsed(const std::vector<std::string>& arguments) {
    return parseCommandLine(arguments, std::nullopt);
}
} // namespace

TEST(DisplayChoice, WaylandWhenOnlyItsDisplayIsSetOrWhenAskedForUnlessDrawingIntoAnX11Window) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> display, waylandDisplay;
        WindowSystem expected;
    } const cases[] = {
        {{"/s"}, none, "wayland-1", WindowSystem::wayland},
        {{"-moons", "5"}, none, "wayland-1", WindowSystem::wayland}, // a hack run: the saver
        {{"/s"}, ":0", "wayland-1", WindowSystem::x11},              // XWayland's display
        {{"/s"}, "", "wayland-1", WindowSystem::wayland},            // set but empty: none
        {{"/s"}, none, "", WindowSystem::x11},
        {{"/s"}, ":0", none, WindowSystem::x11},
        {{"-wayland"}, ":0", "wayland-1", WindowSystem::wayland},
        {{"--wayland", "-fps"}, ":0", none, WindowSystem::wayland}, // says so if none is there
        {{}, none, "wayland-1", WindowSystem::wayland},             // the settings dialog
        {{}, ":0", "wayland-1", WindowSystem::x11},
        {{"/p", "42"}, none, "wayland-1", WindowSystem::x11}, // an X11 window to draw into
        {{"/p", "0x1a00007"}, none, "wayland-1", WindowSystem::x11},
        {{"-window-id", "42"}, none, "wayland-1", WindowSystem::x11},
        {{"-root"}, none, "wayland-1", WindowSystem::x11},
        {{"/p"}, none, "wayland-1", WindowSystem::wayland}, // a preview in a window of its own
        {{"/p", "here"}, none, "wayland-1", WindowSystem::wayland}, // no number: the same
        {{"/p"}, ":0", "wayland-1", WindowSystem::x11},
        {{"/p"}, ":0", none, WindowSystem::x11},
    };
    for (const Case& c : cases) {
        const CommandLine command = parsed(c.args);
        ASSERT_EQ(command.action, CommandLine::Action::run) << testing::PrintToString(c.args);
        EXPECT_EQ(chooseWindowSystem(command, c.display, c.waylandDisplay), c.expected)
            << testing::PrintToString(c.args) << " DISPLAY=" << c.display.value_or("(unset)")
            << " WAYLAND_DISPLAY=" << c.waylandDisplay.value_or("(unset)");
    }
}

TEST(DisplayChoice, WaylandAndAnX11WindowTogetherAreAUsageError) {
    for (const auto& args : {std::vector<std::string>{"-wayland", "-root"},
                             std::vector<std::string>{"-window-id", "7", "--wayland"}}) {
        const CommandLine command = parsed(args);
        EXPECT_EQ(command.action, CommandLine::Action::usageError) << testing::PrintToString(args);
        EXPECT_NE(command.error.find("-wayland"), std::string::npos) << command.error;
    }
}

// A surface over a whole output is drawn in the output's own pixels wherever a viewport can map
// them onto its logical size; else, and where the scale is a whole number, at the whole scale.
TEST(BufferPlan, TheOutputsOwnPixelsWhereAViewportAllowsThem) {
    struct Case {
        const char* what;
        int logicalWidth, logicalHeight;
        OutputFacts output;
        bool viewporter;
        BufferPlan expected;
    } const cases[] = {
        {"1.5 told as 2, with a viewport",
         1280,
         720,
         {1920, 1080, 0, 2, 0},
         true,
         {1920, 1080, 1, true}},
        {"1.5 told as 2, no viewport",
         1280,
         720,
         {1920, 1080, 0, 2, 0},
         false,
         {2560, 1440, 2, false}},
        {"a whole scale needs no viewport",
         960,
         540,
         {1920, 1080, 0, 2, 0},
         true,
         {1920, 1080, 2, false}},
        {"told 1.5 in 120ths", 1280, 720, {1920, 1080, 0, 2, 180}, true, {1920, 1080, 1, true}},
        {"told 1.25: 767.5 rounds away from zero",
         1093,
         614,
         {1366, 768, 0, 2, 150},
         true,
         {1366, 768, 1, true}},
        {"told 1.0", 800, 600, {800, 600, 0, 1, 120}, true, {800, 600, 1, false}},
        {"a quarter turn swaps the mode's sides",
         720,
         1280,
         {1920, 1080, 1, 2, 0},
         true,
         {1080, 1920, 1, true}},
        {"flipped and turned by 270",
         720,
         1280,
         {1920, 1080, 7, 2, 0},
         true,
         {1080, 1920, 1, true}},
        {"0.5 told as 1", 3840, 2160, {1920, 1080, 0, 1, 0}, true, {1920, 1080, 1, true}},
        {"a window smaller than the output",
         640,
         360,
         {1920, 1080, 0, 2, 0},
         true,
         {1280, 720, 2, false}},
        {"a window of another shape",
         1280,
         800,
         {1920, 1080, 0, 2, 0},
         true,
         {2560, 1600, 2, false}},
        {"no mode told yet", 1280, 720, {0, 0, 0, 2, 0}, true, {2560, 1440, 2, false}},
    };
    for (const Case& c : cases) {
        const BufferPlan plan = planBuffer(c.logicalWidth, c.logicalHeight, c.output, c.viewporter);
        EXPECT_EQ(plan.width, c.expected.width) << c.what;
        EXPECT_EQ(plan.height, c.expected.height) << c.what;
        EXPECT_EQ(plan.bufferScale, c.expected.bufferScale) << c.what;
        EXPECT_EQ(plan.viewport, c.expected.viewport) << c.what;
    }
}

// Focus events as the compositors send them, one letter each: K and P an enter of the keyboard
// and of the pointer, k and p a leave of a surface that still exists, x a leave of a surface
// that the saver destroyed, g a device gone, t a second that passes; | the answer to the round
// trip that a round's first leave asked for, which ends the round.
TEST(InputLoss, ALockerTakesTheInputAndNothingElseDoes) {
    struct Case {
        const char* what;
        const char* events;
        bool lost;
    } const cases[] = {
        {"a lock takes the keyboard", "PK kp|", true},
        {"a lock takes the keyboard only", "K k|", true},
        {"swaylock on an input inhibitor: sway 1.7 hands the keyboard back", "PK pkK|", true},
        {"the same, a step apart", "PK p|kK|", true},
        {"the same, the keyboard first", "PK kK|p|", true},
        {"a leave before the saver ever had the keyboard", "k|", false},
        {"a new window or a change of workspace", "PK kK|", false},
        {"a new output's surface takes the keyboard", "PK kK|", false},
        {"the pointer moves to another output", "PK pP|", false},
        {"the compositor hides the pointer", "PK p|", false},
        {"a new window a second after the pointer was hidden", "PK p|tkK|", false},
        {"the keyboard's surface was the saver's and went", "PK x|", false},
        {"a keyboard that goes away", "PK kg|", false},
        {"a pointer that goes away, then the keyboard comes back", "PK pkgK|", false},
        {"a lock a second after a new window", "PK kK|t kp|", true},
    };
    for (const Case& c : cases) {
        InputLoss loss;
        auto now = InputLoss::Clock::time_point{} + std::chrono::hours(1);
        bool lost = false;
        int rounds = 0; // round trips asked for and not yet answered
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'K':
                loss.keyboardEntered();
                break;
            case 'P':
                loss.pointerEntered();
                break;
            case 'k':
                rounds += loss.keyboardLeft(false, now);
                break;
            case 'p':
                rounds += loss.pointerLeft(false, now);
                break;
            case 'x':
                rounds += loss.keyboardLeft(true, now);
                break;
            case 'g':
                loss.deviceGone();
                break;
            case 't':
                now += std::chrono::seconds(1);
                break;
            case '|': // answered only where one was asked for, and one is asked per round
                ASSERT_LE(rounds, 1) << c.what;
                if (rounds == 1)
                    lost = loss.roundEnded(now) || lost;
                rounds = 0;
                break;
            }
        }
        EXPECT_EQ(lost, c.lost) << c.what;
    }
}

// Over many frames, with and without the sun and the overlay: every pixel that differs from the
// frame before lies inside the box the frame reported, and the first frame after a layout
// reports the whole picture. A box too small would leave old pixels on the screen.
TEST(OutputScene, EveryChangedPixelLiesInTheReportedBox) {
    struct Case {
        int moons;
        bool sun;
        bool frameRate;
    } const cases[] = {{3, true, false}, {3, false, true}, {1, true, true}, {40, true, true}};
    for (const Case& c : cases) {
        SceneFixture f(160, 120);
        RandSeed(7);
        RunOptions options;
        options.overrides.moons = c.moons;
        options.overrides.showSun = c.sun;
        options.showFrameRate = c.frameRate;
        OutputScene output(f.image, f.processors, f.settings, f.sun, options);
        const std::string what = std::to_string(c.moons) + " moons, sun " + std::to_string(c.sun) +
                                 ", overlay " + std::to_string(c.frameRate);
        const PixelBox first = output.drawFrame();
        EXPECT_EQ(first.left, 0);
        EXPECT_EQ(first.top, 0);
        EXPECT_EQ(first.right, 160);
        EXPECT_EQ(first.bottom, 120) << what;
        std::vector<std::uint32_t> before(f.image.pixels.begin(), f.image.pixels.end());
        int changedOutside = 0, changedInside = 0;
        for (int frame = 0; frame < 130; ++frame) { // more than one orbit of the sun
            f.sun.advance(); // as the saver moves it once a tick
            const PixelBox box = output.drawFrame();
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * 160 + x;
                    if (f.image.pixels[i] == before[i])
                        continue;
                    const bool inside =
                        x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                    (inside ? changedInside : changedOutside)++;
                    if (!inside && changedOutside == 1)
                        ADD_FAILURE() << what << ", frame " << frame << ": pixel (" << x << ", "
                                      << y << ") changed outside [" << box.left << ", " << box.right
                                      << ") x [" << box.top << ", " << box.bottom << ")";
                }
            before.assign(f.image.pixels.begin(), f.image.pixels.end());
        }
        EXPECT_EQ(changedOutside, 0) << what;
        EXPECT_GT(changedInside, 0) << what; // the frames did change
    }
}

// One small moon: the box stays small, so the compositor reads a fraction of the output again.
// An output's frames are the frames of any window's scene with the same options: the scene,
// its overrides and its steps come from the one runner, so the two pictures agree word for word.
TEST(OutputScene, DrawsTheFramesOfAWindowsSceneWithTheSameOptions) {
    for (const bool sun : {true, false}) {
        RunOptions options;
        options.overrides.moons = 6;
        options.overrides.showSun = sun;
        SceneFixture output(96, 72), window(96, 72);
        SunOrbit orbit; // one sun for both, as for a saver's outputs
        OutputScene scene(output.image, output.processors, output.settings, orbit, options);
        TOrvane expected(&window.image, window.processors, window.settings, orbit);
        options.overrides.applyTo(expected);
        // The same places for both: making a scene seeds the random numbers from the time.
        RandSeed(11);
        scene.resize();
        RandSeed(11);
        expected.layoutMoons();
        for (int frame = 0; frame < 12; ++frame) {
            scene.drawFrame();  // at the sun's angle, which it leaves alone
            expected.step();    // at the same angle, then the sun's one step of the tick
            ASSERT_TRUE(samePicture(output.image.pixels, window.image.pixels, 96))
                << "sun " << sun << ", frame " << frame;
        }
    }
}

TEST(OutputScene, TheBoxOfOneSmallMoonIsSmall) {
    SceneFixture f(400, 300);
    RunOptions options;
    options.overrides.moons = 1;
    options.overrides.showSun = false;
    OutputScene output(f.image, f.processors, f.settings, f.sun, options);
    output.drawFrame();
    const auto moon = SceneView(output.scene()).moons().at(0);
    const PixelBox box = output.drawFrame();
    const PixelBox disc = PixelBox{moon.centre.x - moon.radius, moon.centre.y - moon.radius,
                                   moon.centre.x + moon.radius + 1, moon.centre.y + moon.radius + 1}
                              .clippedTo(400, 300);
    EXPECT_EQ(box.left, disc.left);
    EXPECT_EQ(box.top, disc.top);
    EXPECT_EQ(box.right, disc.right);
    EXPECT_EQ(box.bottom, disc.bottom);
}

TEST(OutputScene, AResizeLaysOutForTheNewSizeAndReportsTheWholePicture) {
    SceneFixture f(160, 120);
    OutputScene output(f.image, f.processors, f.settings, f.sun, {});
    output.drawFrame();
    output.drawFrame();
    f.image.resize(200, 90);
    output.resize();
    const PixelBox box = output.drawFrame();
    EXPECT_EQ(f.image.pictureWidth(), 200);
    EXPECT_EQ(f.image.pictureHeight(), 90);
    EXPECT_EQ(box.right - box.left, 200);
    EXPECT_EQ(box.bottom - box.top, 90);
}
