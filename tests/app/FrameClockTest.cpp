// The frame clock without a toolkit: timers that the test fires by hand, and notifications
// that the test sends as a shell would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../SceneFixture.h"
#include "FakeViews.h"
#include "app/FrameClock.h"
#include "app/PixelText.h"

namespace {
using namespace std::chrono_literals;

// A platform whose timers run only when the test fires them, and which says which are enabled.
struct ManualTimers : Timers {
    struct Entry {
        TimerInterval interval;
        TimerCallback onTick;
        bool enabled = false;
    };
    class ManualTimer : public Timer {
    public:
        explicit ManualTimer(std::shared_ptr<Entry> entry) : entry(std::move(entry)) {}
        ~ManualTimer() override { entry->enabled = false; }
        void setEnabled(bool enabled) override { entry->enabled = enabled; }
        bool enabled() const override { return entry->enabled; }
        std::shared_ptr<Entry> entry;
    };

    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override {
        entries.push_back(std::make_shared<Entry>(Entry{interval, std::move(onTick)}));
        return std::make_unique<ManualTimer>(entries.back());
    }
    // The intervals of the enabled timers: what can wake the process.
    std::vector<long long> running() const {
        std::vector<long long> intervals;
        for (const auto& entry : entries)
            if (entry->enabled)
                intervals.push_back(entry->interval.count());
        return intervals;
    }
    // One tick of every enabled timer of this interval.
    void fire(TimerInterval interval) {
        for (const auto& entry : std::vector(entries))
            if (entry->enabled && entry->interval == interval)
                entry->onTick();
    }
    std::vector<std::shared_ptr<Entry>> entries;
};

struct FakeDisplay : DisplayPower {
    bool displayOn() override {
        ++asked;
        return on;
    }
    bool on = true;
    int asked = 0;
};

struct ClockFixture : ::testing::Test {
    ClockFixture() : picture(120, 60) { picture.setPictureSize(120, 60); }
    void start() {
        clock.start(
            platform, picture, [this] { drawn.push_back("frame"); },
            [this] { drawn.push_back("over"); });
    }
    ManualTimers platform;
    HeadlessImage picture;
    FrameClock clock;
    std::vector<std::string> drawn;
};

using Intervals = std::vector<long long>;
} // namespace

TEST_F(ClockFixture, EachTickDrawsTheFrameThenWhatGoesOverIt) {
    start();
    EXPECT_EQ(platform.running(), Intervals{40}) << "nothing to check: only the frames run";
    platform.fire(40ms);
    platform.fire(40ms);
    EXPECT_EQ(drawn, (std::vector<std::string>{"frame", "over", "frame", "over"}));
}

// A shell that draws several pictures (the Wayland saver's outputs) gets only the ticks: its
// frames while it says that one can be seen, then none, and no overlay of the clock's own.
TEST_F(ClockFixture, WithoutAPictureItTicksTheFramesWhileSeen) {
    clock.setShowFrameRate(true);
    clock.start(platform, [this] { drawn.push_back("frames"); });
    platform.fire(40ms);
    clock.setVisible(false);
    EXPECT_EQ(platform.running(), Intervals{}) << "asleep until the shell says otherwise";
    platform.fire(40ms);
    clock.setVisible(true);
    platform.fire(40ms);
    EXPECT_EQ(drawn, (std::vector<std::string>{"frames", "frames"}));
}

// Which timers run after each notification: the frame timer (40) only while the window can be
// seen on a lit display; one check a second (1000) otherwise, four (250) while drawing.
TEST_F(ClockFixture, StopsItsFrameTimerWhileNothingCanBeSeen) {
    FakeDisplay display;
    clock.watchDisplayPower(&display);
    start();
    struct Step {
        const char* what;
        bool visible, displayOn;
        Intervals running;
    };
    const Step steps[] = {
        {"covered", false, true, {1000}},     {"uncovered", true, true, {40, 250}},
        {"display off", true, false, {1000}}, {"hidden, display off", false, false, {1000}},
        {"display on", false, true, {1000}},  {"shown", true, true, {40, 250}},
    };
    for (const Step& step : steps) {
        clock.setVisible(step.visible);
        clock.setDisplayOn(step.displayOn);
        EXPECT_EQ(platform.running(), step.running) << step.what;
        EXPECT_EQ(clock.ticking(), step.visible && step.displayOn) << step.what;
    }
}

TEST_F(ClockFixture, NoTimerAtAllWhileHiddenWhenThereIsNothingToAsk) {
    start();
    clock.setVisible(false);
    EXPECT_EQ(platform.running(), Intervals{}) << "the shell will say when it can be seen";
    clock.setVisible(true);
    EXPECT_EQ(platform.running(), Intervals{40});
}

TEST_F(ClockFixture, DisplayThatPowersOffIsNoticedAtTheNextCheckAndOnAgainAtTheOneAfter) {
    FakeDisplay display;
    clock.watchDisplayPower(&display);
    start();
    display.on = false;
    platform.fire(250ms);
    EXPECT_FALSE(clock.ticking());
    platform.fire(40ms);
    EXPECT_TRUE(drawn.empty()) << "no frame while the display is off";
    EXPECT_EQ(platform.running(), Intervals{1000});
    platform.fire(1000ms);
    EXPECT_EQ(display.asked, 2);
    EXPECT_FALSE(clock.ticking());
    display.on = true;
    platform.fire(1000ms);
    EXPECT_TRUE(clock.ticking()) << "the next frame is due one interval later";
    platform.fire(40ms);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(ClockFixture, ShellsCheckRunsWithEveryCheck) {
    int checks = 0;
    clock.setWindowCheck([&] {
        ++checks;
        clock.setVisible(checks < 2); // the second check finds the window hidden
    });
    start();
    platform.fire(250ms);
    EXPECT_TRUE(clock.ticking());
    platform.fire(250ms);
    EXPECT_FALSE(clock.ticking());
    platform.fire(1000ms);
    EXPECT_EQ(checks, 3);
}

TEST_F(ClockFixture, StoppedMeansNoTicksAndNoChecks) {
    FakeDisplay display;
    clock.watchDisplayPower(&display);
    start();
    clock.stop();
    EXPECT_EQ(platform.running(), Intervals{});
    clock.setVisible(false);
    clock.setVisible(true);
    EXPECT_EQ(platform.running(), Intervals{}) << "a notification does not restart it";
    clock.tick();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(ClockFixture, NotificationsBeforeTheStartHold) {
    clock.setVisible(false);
    start();
    EXPECT_FALSE(clock.ticking());
}

TEST_F(ClockFixture, FrameRateOverlayIsDrawnLastInTheLowerLeftOnlyWhenAskedFor) {
    // The frame paints the picture grey; the overlay must come after it.
    const auto grey = [&] {
        for (auto& pixel : picture.pixels)
            pixel = 0x808080;
    };
    clock.start(platform, picture, grey);
    clock.tick();
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), 0x808080u), 120 * 60);
    clock.setShowFrameRate(true);
    clock.tick();
    int white = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (picture.scanLine(y)[x] == 0xFFFFFF) {
                ++white;
                EXPECT_LT(x, 4 + 11 * 6) << "within the longest line, \"-- ms/frame\"";
                EXPECT_GE(y, 60 - 4 - 25) << "in the lowest three lines";
            }
    EXPECT_GT(white, 10);
}

// The windows' behaviour drives its frames through the clock, and stops it before the scene
// goes.
TEST(WindowClocks, EveryWindowTicksFromItsStartAndStopsAtItsEnd) {
    FakeSaverView saverView;
    TForm1 saver(saverView);
    saver.FormCreate();
    EXPECT_TRUE(saver.running.ticking());
    const int before = saverView.picture.invalidations;
    saver.running.tick();
    EXPECT_EQ(saverView.picture.invalidations, before + 1);
    saver.running.setVisible(false);
    EXPECT_FALSE(saver.running.ticking());
    saver.FormDestroy();
    EXPECT_FALSE(saver.running.ticking());

    FakePreviewView previewView;
    previewView.hosts[5] = {80, 60};
    TForm2 preview(previewView, "5");
    previewView.form = &preview;
    preview.FormCreate();
    EXPECT_TRUE(preview.running.ticking());
    preview.FormDestroy();
    EXPECT_FALSE(preview.running.ticking());
}
