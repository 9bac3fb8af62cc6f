// The Linux windows on Qt's offscreen platform: their controls, and the native events that
// reach the shared behaviour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "../Latin1Locale.h"
#include "../SceneFixture.h"
#include "app/qt/DesktopArea.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/PreviewWindow.h"
#include "app/qt/SaverWindow.h"
#include "app/qt/SettingsDialog.h"
#include "app/session/IdleAutostart.h"
#include "platform/qt/QtPlatform.h"

namespace {
struct Errors {
    ErrorReporter reporter() {
        return [this](const std::string& message) { messages.push_back(message); };
    }
    std::vector<std::string> messages;
};

// The tests' files, user values and processors, with Qt's own timers; the user's autostart
// entries and session locks in folders of the test's own.
struct QtFixture : ::testing::Test {
    QtFixture() { isolate(test, folder, 2); }
    std::string settingsFile() const { return folder.file("Orvane.ini"); }
    std::string idleEntry() const { return folder.file("config/autostart/orvane-idle.desktop"); }
    TemporaryFolder folder;
    ScopedVariable config{"XDG_CONFIG_HOME", folder.file("config")};
    ScopedVariable runtime{"XDG_RUNTIME_DIR", folder.file("")};
    TestPlatform test;
    QtTimers timers;
    Platform platform{test.files, test.userValues, timers, test.processors};
    Errors errors;
};
} // namespace

using SettingsDialogQt = QtFixture;
using SaverWindowQt = QtFixture;
using PreviewWindowQt = QtFixture;

// A clock enables its running timer again at every check of its window; a restart there would
// push each tick back by the time since the last check, and frames would come late.
TEST(QtTimersTest, EnablingARunningTimerKeepsItsBeat) {
    QtTimers timers;
    int ticks = 0;
    auto timer = timers.createTimer(TimerInterval(100), [&ticks] { ++ticks; });
    timer->setEnabled(true);
    // Fifteen re-enables 30 ms apart: a timer restarted by each would never reach 100 ms.
    for (int check = 0; check < 15; ++check) {
        QTest::qWait(30);
        timer->setEnabled(true);
    }
    EXPECT_GE(ticks, 1) << "the timer's interval began again at each enable";
    EXPECT_TRUE(timer->enabled());
    timer->setEnabled(false);
    const int stopped = ticks;
    QTest::qWait(250);
    EXPECT_EQ(ticks, stopped) << "a disabled timer does not tick";
}

TEST_F(SettingsDialogQt, LaidOutAsDesigned) {
    SettingsDialog dialog(platform, errors.reporter());
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    // The design's 353x393, with the idle choice's panel (34 pixels and a gap) above the buttons.
    constexpr int idleRow = 34 + 6;
    EXPECT_EQ(dialog.size(), QSize(353, 393 + idleRow));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
    EXPECT_EQ(dialog.preview()->size(), QSize(335, 231));
    const QSlider* slider = dialog.trackBar();
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 250);
    EXPECT_EQ(slider->pageStep(), 50);
    EXPECT_EQ(slider->tickInterval(), 50);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBothSides);
    EXPECT_EQ(slider->value(), 100) << "the default count";
    EXPECT_TRUE(dialog.checkBox()->isChecked());
    EXPECT_EQ(dialog.checkBox()->text(), "&Show Sun"); // shown as "Show Sun", S underlined
    EXPECT_TRUE(dialog.okButton()->isDefault());
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
    EXPECT_FALSE(dialog.okButton()->icon().isNull());
    EXPECT_EQ(dialog.okButton()->geometry(), QRect(160, 359 + idleRow, 89, 26));
    EXPECT_EQ(dialog.idleBox()->text(), "Start Orvane &after");
    EXPECT_FALSE(dialog.idleBox()->isChecked()) << "off until the user chooses";
    EXPECT_EQ(dialog.idleMinutes()->minimum(), 1);
    EXPECT_EQ(dialog.idleMinutes()->maximum(), 120);
    EXPECT_EQ(dialog.idleMinutes()->value(), 10);
    EXPECT_FALSE(dialog.idleMinutes()->isEnabled()) << "the minutes count only when ticked";
    EXPECT_EQ(dialog.idleNote(), nullptr) << "no XScreenSaver daemon here";
    // Nothing of the row hides behind another control or past the panel's edge.
    const QLabel* unit = nullptr;
    for (const QLabel* each : dialog.findChildren<QLabel*>())
        if (each->buddy() == dialog.idleMinutes())
            unit = each;
    ASSERT_NE(unit, nullptr) << "Alt+M reaches the minutes through their label";
    EXPECT_EQ(unit->text(), "&minutes without input");
    const QRect box = dialog.idleBox()->geometry(), minutes = dialog.idleMinutes()->geometry();
    EXPECT_LT(box.right(), minutes.left());
    EXPECT_LT(minutes.right(), unit->x());
    EXPECT_LE(unit->x() + unit->sizeHint().width(), unit->parentWidget()->width());
    EXPECT_TRUE(dialog.form().running.ticking());
    EXPECT_TRUE(errors.messages.empty());
}

// The choice as the dialog opens comes from the autostart entry; Esc leaves the entry be.
TEST_F(SettingsDialogQt, IdleChoiceOpensAsTheEntrySaysAndEscKeepsIt) {
    std::filesystem::create_directories(folder.file("config/autostart"));
    const std::string entry = idleAutostartEntry("/usr/bin/orvane", 25 * 60);
    std::ofstream(idleEntry()) << entry;
    SettingsDialog dialog(platform, errors.reporter());
    EXPECT_TRUE(dialog.idleBox()->isChecked());
    EXPECT_TRUE(dialog.idleMinutes()->isEnabled());
    EXPECT_EQ(dialog.idleMinutes()->value(), 25);
    dialog.show();
    dialog.idleBox()->setChecked(false);
    EXPECT_FALSE(dialog.idleMinutes()->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(readBytes(idleEntry()), entry);
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(SettingsDialogQt, EnterSavesAndEscDoesNot) {
    {
        SettingsDialog dialog(platform, errors.reporter());
        dialog.show();
        dialog.trackBar()->setValue(300); // pulled to 250
        dialog.checkBox()->setChecked(false);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.form().running.ticking());
    }
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    {
        SettingsDialog dialog(platform, errors.reporter());
        dialog.show();
        dialog.trackBar()->setValue(300);
        dialog.checkBox()->setChecked(false);
        EXPECT_EQ(dialog.form().running.scene()->getMoonCount(), 250);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(readBytes(settingsFile()), std::string("\xFA\x00\x00\x00\x00", 5));
}

namespace {
// A shown dialog with the keyboard's focus, as a user gets it.
void showActive(QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// An access key presses its button as a click does, after the button has shown itself down
// for a moment: the keys wait for it.
void typeKeys(const QList<QKeyCombination>& keys) {
    constexpr int pressedMilliseconds = 100;
    for (QKeyCombination key : keys) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return; // the dialog has closed
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        if (key.keyboardModifiers() & Qt::AltModifier)
            QTest::qWait(2 * pressedMilliseconds);
    }
}
} // namespace

TEST_F(SettingsDialogQt, TabFollowsTheScreenFromTheTrackBar) {
    SettingsDialog dialog(platform, errors.reporter());
    showActive(dialog);
    const std::vector<QWidget*> onScreen{dialog.trackBar(), dialog.checkBox(), dialog.idleBox(),
                                         dialog.okButton(), dialog.cancelButton()};
    EXPECT_EQ(QApplication::focusWidget(), onScreen[0]) << "the first key goes to the track bar";
    for (std::size_t step = 1; step <= onScreen.size(); ++step) {
        typeKeys({Qt::Key_Tab});
        EXPECT_EQ(QApplication::focusWidget(), onScreen[step % onScreen.size()]) << "Tab " << step;
    }
    for (std::size_t step = 1; step <= onScreen.size(); ++step) {
        typeKeys({Qt::ShiftModifier | Qt::Key_Backtab});
        EXPECT_EQ(QApplication::focusWidget(), onScreen[onScreen.size() - step])
            << "Shift+Tab " << step;
    }
    // The access keys: Alt+N goes to the track bar through its label, Alt+S to the sun's box.
    typeKeys({Qt::AltModifier | Qt::Key_S});
    EXPECT_EQ(QApplication::focusWidget(), dialog.checkBox());
    typeKeys({Qt::AltModifier | Qt::Key_N});
    EXPECT_EQ(QApplication::focusWidget(), dialog.trackBar());
    // Alt+A ticks the idle choice, which lets Tab and Alt+M reach the minutes.
    typeKeys({Qt::AltModifier | Qt::Key_A});
    EXPECT_EQ(QApplication::focusWidget(), dialog.idleBox());
    EXPECT_TRUE(dialog.idleBox()->isChecked());
    typeKeys({Qt::Key_Tab});
    EXPECT_EQ(QApplication::focusWidget(), dialog.idleMinutes());
    typeKeys({Qt::Key_Tab});
    EXPECT_EQ(QApplication::focusWidget(), dialog.okButton());
    typeKeys({Qt::AltModifier | Qt::Key_M});
    EXPECT_EQ(QApplication::focusWidget(), dialog.idleMinutes());
    dialog.reject(); // nothing of it is applied
}

// What keys typed into a new dialog (100 moons, the sun shown) save, as the file's 5 bytes.
TEST_F(SettingsDialogQt, KeysFromTheStart) {
    const struct {
        QList<QKeyCombination> keys;
        std::string saved; // empty: no file
    } cases[] = {
        {{Qt::Key_Return}, "64 00 00 00 01"},
        {{Qt::Key_Space, Qt::Key_Return}, "64 00 00 00 01"}, // Space on the track bar saves nothing
        {{Qt::Key_Right, Qt::Key_Return}, "65 00 00 00 01"},
        {{Qt::Key_PageUp, Qt::Key_Enter}, "96 00 00 00 01"},
        {{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}, "64 00 00 00 00"},
        {{Qt::AltModifier | Qt::Key_S, Qt::Key_Return}, "64 00 00 00 00"},
        {{Qt::Key_Tab, Qt::AltModifier | Qt::Key_N, Qt::Key_Left, Qt::Key_Return},
         "63 00 00 00 01"},
        {{Qt::Key_Right, Qt::Key_Escape}, ""},
        // A button with the focus is the one Enter presses: Cancel saves nothing.
        {{Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Tab, Qt::Key_Return}, ""},
        {{Qt::Key_Right, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter}, ""},
        {{Qt::Key_Right, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, "65 00 00 00 01"},
    };
    for (const auto& keys : cases) {
        std::filesystem::remove(settingsFile());
        SettingsDialog dialog(platform, errors.reporter());
        showActive(dialog);
        typeKeys(keys.keys);
        EXPECT_FALSE(dialog.isVisible());
        std::string saved;
        std::ifstream file(settingsFile(), std::ios::binary);
        for (char byte; file.get(byte);)
            saved += QByteArray(1, byte).toHex(' ').toStdString() + " ";
        if (!saved.empty())
            saved.pop_back();
        EXPECT_EQ(saved, keys.saved)
            << QKeySequence(keys.keys[0]).toString().toStdString() << "...";
    }
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(SettingsDialogQt, CountShownBesideTheTrackBar) {
    {
        std::ofstream(settingsFile(), std::ios::binary).write("\x2c\x01\x00\x00\x01", 5); // 300
    }
    SettingsDialog dialog(platform, errors.reporter());
    ASSERT_NE(dialog.moonCount(), nullptr);
    EXPECT_EQ(dialog.moonCount()->text(), "250") << "the count that a stored 300 is pulled to";
    for (int count : {1, 37, 250}) {
        dialog.trackBar()->setValue(count);
        EXPECT_EQ(dialog.moonCount()->text(), QString::number(count));
    }
    EXPECT_TRUE(dialog.moonCount()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.moonCount()->parentWidget(), dialog.trackBar()->parentWidget());
    // Not covered by the label in front of it, and over the track bar's right end.
    const QLabel* label = nullptr;
    for (const QLabel* each : dialog.findChildren<QLabel*>())
        if (each->buddy() == dialog.trackBar())
            label = each;
    ASSERT_NE(label, nullptr) << "Alt+N reaches the track bar through its label";
    EXPECT_EQ(label->text(), "&Number of moons:");
    EXPECT_FALSE(label->geometry().intersects(dialog.moonCount()->geometry()));
    EXPECT_EQ(dialog.moonCount()->geometry().right(), dialog.trackBar()->geometry().right());
}

// The track bar's focus shows however the focus came, not only after a key moved it, as a
// frame round the whole bar rather than a tint on its handle.
TEST_F(SettingsDialogQt, TrackBarMarksItsFocus) {
    SettingsDialog dialog(platform, errors.reporter());
    showActive(dialog);
    dialog.checkBox()->setFocus(Qt::OtherFocusReason);
    const QImage without = dialog.trackBar()->grab().toImage();
    dialog.trackBar()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(dialog.trackBar()->hasFocus());
    const QImage with = dialog.trackBar()->grab().toImage();
    ASSERT_EQ(with.size(), without.size());
    int changedAtTheEdges = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x : {0, 1, with.width() - 2, with.width() - 1})
            changedAtTheEdges += with.pixel(x, y) != without.pixel(x, y);
    EXPECT_GT(changedAtTheEdges, with.height()) << "no focus frame at the bar's ends";
}

TEST_F(SettingsDialogQt, TitleBarCloseSavesNothing) {
    SettingsDialog dialog(platform, errors.reporter());
    dialog.show();
    dialog.trackBar()->setValue(3);
    dialog.QDialog::close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(SettingsDialogQt, FailedSaveIsReportedAndTheDialogStays) {
    std::filesystem::create_directories(settingsFile());
    SettingsDialog dialog(platform, errors.reporter());
    dialog.show();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("Orvane.ini"), std::string::npos);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.form().running.ticking()) << "the preview goes on moving";
}

// A user whose locale and home folder are in Latin-1: the error box names the folder as it is
// written, not as UTF-8 misread ("lat\uFFFDn n\uFFFD").
TEST_F(SettingsDialogQt, ErrorBoxNamesALatin1Folder) {
    Latin1Locale latin1(folder.path);
    ASSERT_TRUE(latin1.made) << "localedef could not make fr_FR.ISO-8859-1 (package \"locales\")";
    const std::string home = folder.file("lat\xEEn n\xE9");
    std::filesystem::create_directories(home + "/Orvane.ini"); // a folder where the file goes
    test.files = PortableFiles(home + "/orvane");
    SettingsDialog dialog(platform, errorBox());
    dialog.show();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_TRUE(shown.contains(QString::fromUtf8("/lat\u00EEn n\u00E9/Orvane.ini\"")))
        << shown.toStdString();
}

TEST_F(SettingsDialogQt, TicksDrawTheFrameAndTheCredits) {
    SettingsDialog dialog(platform, errors.reporter());
    dialog.form().running.tick();
    const QImage picture = dialog.preview()->picture();
    int white = 0;
    for (int y = 14; y < 40; ++y)
        for (int x = 100; x < 235; ++x)
            white += (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 30) << "the title is written over the picture";
}

// The overlay's white text, in the lowest three lines of the picture's left side.
static int whiteInLowerLeft(const QImage& picture) {
    int white = 0;
    for (int y = picture.height() - 30; y < picture.height(); ++y)
        for (int x = 0; x < 80; ++x)
            white += (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    return white;
}

TEST_F(SettingsDialogQt, FrameRateOverlayOnlyWhenAskedFor) {
    std::ofstream(settingsFile(), std::ios::binary)
        << std::string("\x00\x00\x00\x00\x00", 5); // no moons, no sun: a black picture
    for (bool show : {false, true}) {
        SettingsDialog dialog(platform, errors.reporter(), RunOptions{{}, show});
        dialog.form().running.tick();
        if (show)
            EXPECT_GT(whiteInLowerLeft(dialog.preview()->picture()), 40);
        else
            EXPECT_EQ(whiteInLowerLeft(dialog.preview()->picture()), 0);
    }
}

TEST_F(SaverWindowQt, CoversTheScreensAndClosesOnInput) {
    // The pointer rests where the saver finds it when it starts: the toolkit sends no move for
    // that, so the saver asks.
    QCursor::setPos(100, 100);
    SaverWindow saver(platform, errors.reporter());
    saver.start();
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    EXPECT_EQ(saver.geometry(), desktop);
    EXPECT_EQ(saver.cursor().shape(), Qt::BlankCursor);
    ASSERT_TRUE(saver.form().running.scene());
    EXPECT_EQ(SceneView(*saver.form().running.scene()).width(), desktop.width());

    const auto moveTo = [&saver](int x, int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), saver.mapToGlobal(QPointF(x, y)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&saver, &event);
    };
    // A mouse's noise on a desk, a pixel or two around its resting place, never counts.
    const QPoint jitters[] = {{101, 100}, {100, 101}, {99, 99}, {102, 98}, {100, 100}};
    for (int move = 0; move < 30; ++move) {
        const QPoint at = jitters[move % std::size(jitters)];
        moveTo(at.x(), at.y());
    }
    EXPECT_TRUE(saver.isVisible()) << "jitter ended the saver";
    for (int move = 1; move <= 11; ++move)
        moveTo(100 + 3 * move, 100);
    EXPECT_TRUE(saver.isVisible()) << "eleven moves are allowed";
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&saver, &wheel);
    EXPECT_TRUE(saver.isVisible()) << "the wheel alone does not end the saver";
    moveTo(133, 101); // within two pixels of where the eleventh move rested
    EXPECT_TRUE(saver.isVisible());
    moveTo(136, 100);
    EXPECT_FALSE(saver.isVisible()) << "the twelfth real move ends it";
}

TEST_F(SaverWindowQt, KeyAndButtonClose) {
    for (bool key : {true, false}) {
        SaverWindow saver(platform, errors.reporter());
        saver.start();
        if (key)
            QTest::keyClick(&saver, Qt::Key_Shift);
        else
            QTest::mouseClick(&saver, Qt::RightButton);
        EXPECT_FALSE(saver.isVisible()) << (key ? "key" : "button");
    }
}

TEST_F(PreviewWindowQt, WithoutAHostReportsAndRunsAlone) {
    for (const char* host : {"", "0x7", "pane"}) {
        Errors report;
        PreviewWindow preview(platform, host, report.reporter());
        ASSERT_EQ(report.messages.size(), 1u) << host;
        ASSERT_TRUE(preview.form().running.scene());
        EXPECT_EQ(preview.size(), QSize(193, 144));
        preview.show();
        EXPECT_EQ(SceneView(*preview.form().running.scene()).width(), 193);
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST(DesktopArea, CoversEveryScreenAndTheWholeRootWindow) {
    struct Case {
        const char* what;
        QList<QRect> screens;
        QSize root;
        QRect covered;
    } cases[] = {
        {"two heads that only Xinerama reports: Qt sees one screen",
         {QRect(0, 0, 640, 480)},
         QSize(1280, 480),
         QRect(0, 0, 1280, 480)},
        {"screens side by side, as the root",
         {QRect(0, 0, 640, 480), QRect(640, 0, 800, 600)},
         QSize(1440, 600),
         QRect(0, 0, 1440, 600)},
        {"no X11: the screens alone",
         {QRect(0, 0, 640, 480), QRect(640, 0, 800, 600)},
         QSize(),
         QRect(0, 0, 1440, 600)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopArea(c.screens, c.root), c.covered) << c.what;
}
