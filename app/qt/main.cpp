// orvane: the Linux program. "/s" runs the saver, "/p ID" the preview inside another program's
// window, anything else the settings dialog; XScreenSaver's "-root" and "-window-id ID" draw
// into the screen saver's window.
#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ErrorBox.h"
#include "PreviewWindow.h"
#include "SaverWindow.h"
#include "SettingsDialog.h"
#include "TerminationSignals.h"
#include "X11Host.h"
#include "app/Startup.h"
#include "platform/qt/QtPlatform.h"

namespace {
// The window XScreenSaver asks a hack to draw in: the one that $XSCREENSAVER_WINDOW names, or
// the root window.
std::string xscreensaverWindow() {
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named)
        return named;
    return std::to_string(x11Host::rootWindow());
}

std::unique_ptr<QWidget> makeWindow(const std::vector<std::string>& arguments, Platform& platform,
                                    const ErrorReporter& report) {
    if (!arguments.empty() && arguments[0] == "-root")
        return std::make_unique<PreviewWindow>(platform, xscreensaverWindow(), report);
    if (!arguments.empty() && arguments[0] == "-window-id")
        return std::make_unique<PreviewWindow>(platform, arguments.size() > 1 ? arguments[1] : "",
                                               report);
    switch (chooseMode(arguments)) {
    case Mode::saver: {
        auto saver = std::make_unique<SaverWindow>(platform, report);
        saver->start();
        return saver;
    }
    case Mode::preview:
        return std::make_unique<PreviewWindow>(platform, arguments.size() > 1 ? arguments[1] : "",
                                               report);
    case Mode::settings:
        break;
    }
    return std::make_unique<SettingsDialog>(platform, report);
}
} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication application(argc, argv);
    QApplication::setApplicationName(applicationTitle);
    const ErrorReporter report = errorBox();
    QtPlatform platform;
    guarded(report, [&] {
        quitOnTerminationSignals();
        const auto window = makeWindow(arguments, platform, report);
        window->show();
        if (!terminationRequested())
            QApplication::exec();
    });
    return 0; // whatever happened, as a screen saver must
}
