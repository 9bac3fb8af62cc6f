/*
 * Drives the saver, preview and dialog forms by calling their event handlers directly, with fake
 * views in place of real windows. The fakes record what a form asks for, such as closes, repaints
 * and texts, and hold the folder where its settings file lies. A test prepares the view first,
 * with its hosts, pointer or stored file, because FormCreate reads these and starts the scene. The
 * preview and dialog tests also set view.form before FormCreate, so that the view can reach its
 * form. Settings files are compared byte by byte: four bytes of moon count, lowest first, then one
 * byte for the sun.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "FakeViews.h"

TEST(SaverWindow, TwelfthMouseMoveCloses) {
    FakeSaverView view;
    TForm1 form(view);
    form.Image1MouseMove(0, 0); // only shows where the pointer is
    // Steps of 10 pixels are well beyond the two pixels that pass as noise, so each of these
    // eleven moves counts.
    for (int move = 1; move <= 11; ++move)
        form.Image1MouseMove(10 * move, 0);
    EXPECT_EQ(view.closes, 0);
    form.Image1MouseMove(10 * 12, 0);
    EXPECT_EQ(view.closes, 1);
}

TEST(SaverWindow, EachSaverLetsItsOwnElevenMovesPass) {
    // The count is a saver's: a second saver in the same process starts from none.
    for (int saver = 1; saver <= 2; ++saver) {
        FakeSaverView view;
        TForm1 form(view);
        // Twelve calls but eleven counted moves, as the call for move 0 only sets the resting
        // place. A count shared between savers would close the second one here.
        for (int move = 0; move <= 11; ++move)
            form.Image1MouseMove(10 * move, 0);
        EXPECT_EQ(view.closes, 0) << "saver " << saver << " closed before its twelfth move";
    }
}

TEST(SaverWindow, WhereThePointerRestsAtTheStartTheTwelfthRealMoveCloses) {
    // A shell that can ask where the pointer is (X11 sends no move when the window appears
    // under it): the user's first move is already one of the twelve.
    FakeSaverView view;
    view.pointer = {200, 150};
    TForm1 form(view);
    // Must come before the moves: this is where the form takes the pointer's place from the view.
    // Without it the first move would only set the resting place, and the saver would close one
    // move later.
    form.FormShow();
    for (int move = 1; move <= 11; ++move)
        form.Image1MouseMove(200 + 60 * move, 150);
    EXPECT_EQ(view.closes, 0) << "eleven moves are let pass";
    form.Image1MouseMove(200 + 60 * 12, 150);
    EXPECT_EQ(view.closes, 1) << "the twelfth ends the saver";
}

TEST(SaverWindow, MovesWithinTwoPixelsOfWhereThePointerRestedAreNotCounted) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> moves;
        // Counted in calls, including the first one, which only sets the resting place.
        int closesAfter; // moves until the saver closes, 0 for never
    };
    std::vector<std::pair<int, int>> jitter, steps, driftFromRest;
    for (int i = 0; i < 40; ++i) {
        // The first point is (99, 300) and the others stay within x 99 to 101 and y 300 to 302, so
        // none is more than two pixels away on either axis.
        jitter.push_back({100 + (i % 3) - 1, 300 + (i % 2) * 2}); // a mouse's noise
        steps.push_back({100 + 3 * i, 300});                      // each move 3 px
    }
    // Creeping one pixel at a time: the pointer leaves its resting place after three.
    for (int i = 0; i < 40; ++i)
        driftFromRest.push_back({100 + i, 300});
    // In the creep, a move counts at every third pixel, and the resting place then follows the
    // pointer: 103 is the first, 106 the second and 136 the twelfth. That is call 1 + 3 * 12 = 37.
    // If the resting place stayed at 100, each call from 103 on would count and the saver would
    // close much sooner.
    const Case cases[] = {
        {"jitter around a resting place", jitter, 0},
        {"moves of 3 pixels", steps, 13}, // the first only shows where the pointer is
        {"a slow creep", driftFromRest, 1 + 3 * 12},
    };
    for (const Case& c : cases) {
        FakeSaverView view;
        TForm1 form(view);
        int closedAt = 0;
        // Stops at the first close; i counts from 0, so the call's number is i + 1.
        for (std::size_t i = 0; i < c.moves.size() && !closedAt; ++i) {
            form.Image1MouseMove(c.moves[i].first, c.moves[i].second);
            if (view.closes)
                closedAt = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(closedAt, c.closesAfter) << c.what;
    }
}

TEST(SaverWindow, AnyKeyOrButtonCloses) {
    FakeSaverView view;
    TForm1 form(view);
    form.FormKeyDown();
    EXPECT_EQ(view.closes, 1);
    form.Image1MouseDown();
    // The fake view only counts requests to close and leaves the form alive, so the second handler
    // can still be called and adds one more.
    EXPECT_EQ(view.closes, 2);
}

TEST(SaverWindow, TellsTheSystemWhileItRunsAndLaysOutOnResize) {
    FakeSaverView view;
    {
        TForm1 form(view);
        form.FormCreate();
        ASSERT_TRUE(form.running.scene());
        EXPECT_TRUE(form.running.ticking()) << "the saver draws from the start";
        EXPECT_EQ(view.runningFlags, std::vector<bool>{true});
        // Resizing the fake picture does not reach the scene by itself; FormResize passes the new
        // size on.
        view.picture.resize(120, 90);
        form.FormResize();
        EXPECT_EQ(SceneView(*form.running.scene()).width(), 120);
        form.FormShow();
        EXPECT_EQ(view.hides, 1);
        form.FormDestroy();
        EXPECT_FALSE(form.running.scene());
    }
    // Checked after the form's own end, so that FormDestroy followed by the destructor must still
    // report the stop just once.
    EXPECT_EQ(view.runningFlags, (std::vector<bool>{true, false}));
}

TEST(PreviewWindow, FillsTheHostAndClosesWhenAsked) {
    FakePreviewView view;
    // The host has to be known, with its size, before FormCreate looks it up; the scene then takes
    // that size instead of the preview's own.
    view.hosts[0x1a00007] = {400, 300};
    TForm2 form(view, "0x1a00007");
    view.form = &form;
    form.FormCreate();
    EXPECT_EQ(view.parent, 0x1a00007);
    EXPECT_EQ(view.watched, 0x1a00007);
    EXPECT_EQ(SceneView(*form.running.scene()).width(), 400);
    EXPECT_EQ(SceneView(*form.running.scene()).height(), 300);
    form.hostAsksToClose();
    EXPECT_EQ(view.closes, 1);
}

TEST(PreviewWindow, WithoutAUsableNumberRunsOnItsOwn) {
    // One number is missing and the other is malformed; both end in the same exception type.
    for (const char* argument : {"", "abc"}) {
        FakePreviewView view;
        TForm2 form(view, argument);
        view.form = &form;
        EXPECT_THROW(form.FormCreate(), std::invalid_argument) << argument;
        // The exception leaves FormCreate after the scene is set up, so a caller can show the
        // message and let the preview go on at its own size of 193 by 144.
        ASSERT_TRUE(form.running.scene()) << "the scene runs in a window of its own";
        EXPECT_EQ(SceneView(*form.running.scene()).width(), 193);
        EXPECT_EQ(SceneView(*form.running.scene()).height(), 144);
        EXPECT_FALSE(view.parent);
    }
}

TEST(PreviewWindow, NumberNamingNoWindowIsAnErrorNotAGuess) {
    FakePreviewView view;
    TForm2 form(view, "77");
    view.form = &form;
    // 77 is a well-formed number, but the view has no such host. The type tells the two failures
    // apart: invalid_argument is not a runtime_error, so a parsing error would not pass here.
    EXPECT_THROW(form.FormCreate(), std::runtime_error);
    EXPECT_FALSE(view.parent);
    EXPECT_FALSE(view.watched);
    EXPECT_EQ(view.closes, 1) << "it ends after the message";
}

// The form is built on the view, so the view is declared first: members are constructed in this
// order and destroyed in reverse, and the form never outlives its view.
struct DialogTest : ::testing::Test {
    void SetUp() override { view.form = &form; }
    std::string settingsFile() const { return view.folder.file("Orvane.ini"); }
    FakeDialogView view;
    TForm3 form{view};
};

TEST_F(DialogTest, StoredCountsAreBroughtInThroughTheControls) {
    struct Case {
        std::string stored;
        int trackBar;
        int moons;
        // How often the track bar's change handler ran while the stored count was brought in.
        int changes;
        bool sun;
    };
    // The bar starts at 1, so setting it to 1 changes nothing and no handler runs, yet the scene
    // must still get its moon. 2C 01 is 0x012C = 300, which the bar cuts to 250. The length 5 is
    // needed because the bytes contain zeros.
    const Case cases[] = {
        {std::string("\x01\x00\x00\x00\x01", 5), 1, 1, 0, true}, // no change handler runs
        {std::string("\x2C\x01\x00\x00\x00", 5), 250, 250, 1, false},
        {std::string("\x00\x00\x00\x00\x01", 5), 1, 1, 0, true}, // read as 1, as shown
        {"", 100, 100, 1, true},
    };
    for (const Case& c : cases) {
        // A new view and form for each case, not the fixture's, so that the bar starts from 1 and
        // no file is left over from the case before.
        FakeDialogView v;
        TForm3 f(v);
        v.form = &f;
        // An empty string means that no file is written, which gives the defaults: 100 moons and
        // the sun.
        if (!c.stored.empty())
            writeBytes(v.folder.file("Orvane.ini"), c.stored);
        f.FormCreate();
        EXPECT_EQ(v.position, c.trackBar) << testing::PrintToString(c.stored);
        EXPECT_EQ(f.running.scene()->getMoonCount(), c.moons) << testing::PrintToString(c.stored);
        EXPECT_EQ(v.trackBarChanges, c.changes) << testing::PrintToString(c.stored);
        EXPECT_EQ(v.checked, c.sun);
        EXPECT_EQ(f.running.scene()->getShowSun(), c.sun);
        EXPECT_TRUE(f.running.ticking());
    }
}

// A damaged file's count that the track bar cannot show: the dialog, its preview and the saver
// all take the count that the track bar shows, and OK saves that.
TEST(StoredCount, OutsideTheTrackBarTheWindowsAgreeOnWhatItShows) {
    struct Case {
        std::string stored;
        int shown;
        std::string saved;
    };
    // FB FF FF FF is -5 as a signed 32-bit number and is shown as 1, the bar's lower end. 300 is
    // shown as 250, which OK writes back as FA. The sun's byte is kept as it was.
    const Case cases[] = {
        {std::string("\x00\x00\x00\x00\x01", 5), 1, std::string("\x01\x00\x00\x00\x01", 5)},
        {std::string("\xFB\xFF\xFF\xFF\x00", 5), 1, std::string("\x01\x00\x00\x00\x00", 5)},
        {std::string("\x2C\x01\x00\x00\x01", 5), 250, std::string("\xFA\x00\x00\x00\x01", 5)},
    };
    for (const Case& c : cases) {
        const std::string what = testing::PrintToString(c.stored);
        FakeDialogView dialogView;
        TForm3 dialog(dialogView);
        dialogView.form = &dialog;
        // Written after the form is constructed but before FormCreate, which is what reads it.
        writeBytes(dialogView.folder.file("Orvane.ini"), c.stored);
        dialog.FormCreate();
        EXPECT_EQ(dialogView.position, c.shown) << what;
        EXPECT_EQ(SceneView(*dialog.running.scene()).moons().size(), std::size_t(c.shown)) << what;

        FakeSaverView saverView;
        TForm1 saver(saverView);
        writeBytes(saverView.folder.file("Orvane.ini"), c.stored);
        saver.FormCreate();
        EXPECT_EQ(SceneView(*saver.running.scene()).moons().size(), std::size_t(c.shown)) << what;
        saver.FormDestroy();

        FakePreviewView previewView;
        previewView.hosts[7] = {100, 80};
        TForm2 preview(previewView, "7");
        previewView.form = &preview;
        writeBytes(previewView.folder.file("Orvane.ini"), c.stored);
        preview.FormCreate();
        EXPECT_EQ(SceneView(*preview.running.scene()).moons().size(), std::size_t(c.shown)) << what;

        // Comes last because it replaces the damaged file with the count that the bar shows.
        dialog.BitBtn1Click();
        EXPECT_EQ(readBytes(dialogView.folder.file("Orvane.ini")), c.saved) << what;
    }
}

namespace {
// A settings file that another program holds open without sharing: it is there, and every read
// of it fails.
struct LockedFiles : PortableFiles {
    using PortableFiles::PortableFiles;
    // Throws before touching the file, so the message is the same on each system and does not
    // depend on how that system locks files.
    std::string readFile(const std::string& path, std::size_t) const override {
        throw std::runtime_error("Cannot open \"" + path +
                                 "\": it is being used by another process");
    }
};

// A window's view whose settings file, holding 7 moons without the sun, cannot be read.
template <class View> struct LockedSettings : View {
    // Writes to the disk directly, not through the locked files. The View base is already
    // constructed here, so its folder exists.
    LockedSettings() { writeBytes(settingsPath(), std::string("\x07\x00\x00\x00\x00", 5)); }
    // The forms get their files through this, so overriding it is enough to make their reads fail.
    Platform& platform() override { return locked; }
    std::string settingsPath() const { return this->folder.file("Orvane.ini"); }
    // Must stay above locked, which is built from it: members are initialised in the order of
    // their declaration.
    LockedFiles files{this->folder.file("orvane")};
    // Only the files are replaced; user values, timers and processors remain those of the fake
    // system.
    Platform locked{files, this->system.userValues, this->system.timers, this->system.processors};
};
} // namespace

// The saver and the preview draw the defaults, with no one to tell; the dialog too, but it says
// what it could not read, once it is set up.
TEST(UnreadableSettings, TheWindowsDrawTheDefaultsAndTheDialogSaysWhy) {
    LockedSettings<FakeSaverView> saverView;
    TForm1 saver(saverView);
    EXPECT_NO_THROW(saver.FormCreate());
    ASSERT_TRUE(saver.running.scene());
    // The file holds 7 moons and no sun, both different from the defaults, so a read that got
    // through would show here.
    EXPECT_EQ(saver.running.scene()->getMoonCount(), 100);
    EXPECT_TRUE(saver.running.scene()->getShowSun());
    EXPECT_TRUE(saver.running.ticking());
    saver.FormDestroy();

    LockedSettings<FakePreviewView> previewView;
    previewView.hosts[7] = {100, 80};
    TForm2 preview(previewView, "7");
    previewView.form = &preview;
    EXPECT_NO_THROW(preview.FormCreate());
    ASSERT_TRUE(preview.running.scene());
    EXPECT_EQ(preview.running.scene()->getMoonCount(), 100);
    EXPECT_EQ(previewView.closes, 0);

    LockedSettings<FakeDialogView> dialogView;
    TForm3 dialog(dialogView);
    dialogView.form = &dialog;
    // Caught by hand instead of with EXPECT_THROW, because the whole message is compared: the
    // reason, then what the dialog shows and what OK will do.
    try {
        dialog.FormCreate();
        ADD_FAILURE() << "the dialog said nothing";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open \"" + dialogView.settingsPath() +
                      "\": it is being used by another process\nThe dialog shows the default "
                      "settings; OK saves what it shows.");
    }
    // The exception must come after the controls and the preview are set up, or the dialog would
    // be left half filled behind its message.
    EXPECT_EQ(dialogView.position, 100);
    EXPECT_TRUE(dialogView.checked);
    EXPECT_TRUE(dialog.running.ticking());
    EXPECT_EQ(readBytes(dialogView.settingsPath()), std::string("\x07\x00\x00\x00\x00", 5))
        << "nothing is written before OK";
}

TEST_F(DialogTest, OkSavesWhatThePreviewShows) {
    form.FormCreate();
    // Moving the fake control runs the form's change handler, so the scene follows before anything
    // is saved.
    view.setTrackBarPosition(37);
    view.setCheckBoxChecked(false);
    EXPECT_EQ(form.running.scene()->getMoonCount(), 37);
    EXPECT_FALSE(form.running.scene()->getShowSun());
    form.BitBtn1Click();
    EXPECT_FALSE(form.running.ticking());
    EXPECT_EQ(view.closes, 1);
    // 37 is 0x25, and the last byte is 0 because the box was cleared.
    EXPECT_EQ(readBytes(settingsFile()), std::string("\x25\x00\x00\x00\x00", 5));
}

TEST_F(DialogTest, CancelWritesNothing) {
    form.FormCreate();
    // A change is made first, so that there is something to lose. No file existed before, so its
    // mere presence afterwards would show a write.
    view.setTrackBarPosition(200);
    form.BitBtn2Click();
    EXPECT_FALSE(form.running.ticking());
    EXPECT_EQ(view.closes, 1);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(DialogTest, FailedSaveLeavesTheDialogOpenAndItsPreviewRunning) {
    form.FormCreate();
    // A folder cannot be written as a file even by root, for whom a file without write permission
    // would be no obstacle.
    std::filesystem::create_directories(settingsFile()); // a folder in the file's place
    EXPECT_THROW(form.BitBtn1Click(), std::runtime_error);
    EXPECT_EQ(view.closes, 0);
    // The dialog goes on as before the save: its clock draws, the track bar lays out afresh.
    EXPECT_TRUE(form.running.ticking());
    // Taken after the failed save, so the one repaint below can only come from the tick that
    // follows.
    const int repaints = view.picture.invalidations;
    form.running.tick();
    EXPECT_EQ(view.picture.invalidations, repaints + 1);
    view.setTrackBarPosition(3);
    EXPECT_EQ(SceneView(*form.running.scene()).moons().size(), 3u);
    // Once the place can be written, OK saves what the preview now shows and closes.
    std::filesystem::remove(settingsFile());
    // The same form saves on the second try, so a failed save must not leave it stopped or marked
    // as done. The sun was not touched and is saved as 1.
    form.BitBtn1Click();
    EXPECT_EQ(view.closes, 1);
    EXPECT_FALSE(form.running.ticking());
    EXPECT_EQ(readBytes(settingsFile()), std::string("\x03\x00\x00\x00\x01", 5));
}

TEST_F(DialogTest, TrackBarLaysOutAfreshAndCheckBoxOnlyTogglesTheSun) {
    form.FormCreate();
    view.setTrackBarPosition(20);
    // Stands for the whole layout. It is a copy, so it keeps the old place even if the scene lays
    // out its moons again.
    const auto centre = SceneView(*form.running.scene()).moons()[0].centre;
    view.setCheckBoxChecked(false);
    EXPECT_EQ(SceneView(*form.running.scene()).moons()[0].centre, centre);
    view.setTrackBarPosition(21);
    EXPECT_EQ(form.running.scene()->getMoonCount(), 21);
}

TEST_F(DialogTest, ForegroundWindowIsHeldWhileTheDialogLives) {
    // Set before FormCreate, which looks up the foreground window and disables it.
    view.foreground = 4242;
    form.FormCreate();
    EXPECT_EQ(view.calls, std::vector<std::string>{"disable 4242"});
    form.BitBtn2Click();
    form.FormDestroy();
    // The calls are compared in order: the window is enabled again before it is brought to the
    // front.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"disable 4242", "enable 4242", "front 4242"}));
    // This view has no foreground window, so there is nothing to disable and nothing to give back.
    FakeDialogView none;
    TForm3 other(none);
    none.form = &other;
    other.FormCreate();
    other.FormDestroy();
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(DialogTest, CreditsEndWithTheVersionAndPointToNoFile) {
    form.FormCreate();
    form.running.tick();
    // Must stop the test when it fails, as texts[5] below would otherwise read past the end.
    ASSERT_EQ(view.texts.size(), 6u);
    EXPECT_EQ(view.texts[5].text, "Version " PROJECT_VERSION_TEXT);
    for (const auto& line : view.texts)
        EXPECT_EQ(line.text.find("README"), std::string::npos) << line.text;
}

TEST_F(DialogTest, EveryTickDrawsAFrameThenTheCredits) {
    form.FormCreate();
    const int repaints = view.picture.invalidations;
    form.running.tick();
    EXPECT_EQ(view.picture.invalidations, repaints + 1);
    ASSERT_EQ(view.texts.size(), 6u);
    EXPECT_EQ(view.texts[0].text, "Orvane");
    EXPECT_EQ(view.texts[0].font.name, "Times New Roman");
    EXPECT_EQ(view.texts[0].font.points, 14);
    // Lines are 19 pixels apart, as 60 to 79 and 117 to 136; the steps of 38, from 79 to 117 and
    // from 136 to 174, leave one line empty.
    const int tops[] = {14, 60, 79, 117, 136, 174};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(view.texts[i].x, 167);
        EXPECT_EQ(view.texts[i].y, tops[i]);
        EXPECT_TRUE(view.texts[i].font.bold);
    }
    EXPECT_EQ(view.texts[5].font.name, "MS Sans Serif");
    EXPECT_EQ(view.texts[5].font.points, 9);
    form.running.tick();
    // The fake keeps the texts of earlier ticks, so two ticks of six lines give twelve.
    EXPECT_EQ(view.texts.size(), 12u) << "the same overlay on every frame";
}
