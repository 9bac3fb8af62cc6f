#include "TForm3.h"

#include <stdexcept>

#include "ApplicationTitle.h"

namespace {
// The credits over the preview, on a pitch of 19 pixels from y 60 with a blank line after the
// second and the fourth. The last names the version (the one in CMakeLists.txt), which a user
// can quote in a report; it names no file, since an installed copy may come without any.
constexpr int titleTop = 14;
constexpr int creditTops[] = {60, 79, 117, 136, 174};
constexpr const char* credits[] = {
    "The Orvane project",        "Makers of quiet screens", "Moons lit one pixel at a time",
    "by a sun that never sets",
    ("Version " ORVANE_VERSION), // one string, joined on purpose (clang asks it be marked)
};
} // namespace

void TForm3::FormCreate() {
    foregroundWindow = view.foregroundWindow();
    if (foregroundWindow)
        view.enableWindow(foregroundWindow, false);
    running.start(view.image(), view.platform(), options, [this] { drawCredits(); });
    // Through the controls, so that their change handlers bring the scene in line: a stored
    // 300 sets the track bar to 250 and the scene to 250 moons; a stored 1 changes nothing.
    view.setTrackBarPosition(running.scene()->getMoonCount());
    view.setCheckBoxChecked(running.scene()->getShowSun());
    // The settings could not be read (another program holds the file, say): the dialog runs on
    // the defaults, and the user must know, since OK saves what it shows over that file.
    if (!running.unreadSettings().empty())
        throw std::runtime_error(
            running.unreadSettings() +
            "\nThe dialog shows the default settings; OK saves what it shows.");
}

void TForm3::FormDestroy() {
    running.stop();
    if (foregroundWindow) {
        view.enableWindow(foregroundWindow, true);
        view.setForegroundWindow(foregroundWindow);
    }
}

void TForm3::FormShow() {
    view.hideApplicationWindow();
}

void TForm3::CheckBox1Click() {
    running.setShowSun(view.checkBoxChecked());
}

void TForm3::TrackBar1Change() {
    running.setMoonCount(view.trackBarPosition());
}

void TForm3::BitBtn1Click() {
    // The clock stops only once the save has worked: a failure leaves the dialog open, to retry
    // or cancel, and its preview goes on moving as before.
    if (TOrvane* scene = running.scene())
        scene->saveSettings();
    running.stopFrames();
    view.close();
}

void TForm3::BitBtn2Click() {
    running.stopFrames();
    view.close();
}

void TForm3::drawCredits() {
    const int x = view.image().pictureWidth() / 2;
    view.drawText(applicationTitle, {"Times New Roman", 14, true}, x, titleTop);
    const Font lines{"Times New Roman", 10, true};
    for (int i = 0; i < 4; ++i)
        view.drawText(credits[i], lines, x, creditTops[i]);
    view.drawText(credits[4], {"MS Sans Serif", 9, true}, x, creditTops[4]);
}
