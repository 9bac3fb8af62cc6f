// orvane: the Linux program. "/s" runs the saver, "/p ID" the preview inside another program's
// window, anything else the settings dialog; as an XScreenSaver hack, "-root" and
// "-window-id ID" draw into the screen saver's window.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ErrorBox.h"
#include "PreviewWindow.h"
#include "SaverWindow.h"
#include "SettingsDialog.h"
#include "TerminationSignals.h"
#include "X11Host.h"
#include "app/CommandLine.h"
#include "platform/qt/QtPlatform.h"

namespace {
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::unique_ptr<QWidget> makeWindow(const CommandLine& command, Platform& platform,
                                    const ErrorReporter& report) {
    switch (command.mode) {
    case Mode::saver: {
        auto saver = std::make_unique<SaverWindow>(platform, report, command.overrides);
        saver->setShowFrameRate(command.showFrameRate);
        saver->start();
        return saver;
    }
    case Mode::preview: {
        const std::string host =
            command.rootWindow ? std::to_string(x11Host::rootWindow()) : command.host;
        auto preview = std::make_unique<PreviewWindow>(platform, host, report, command.overrides);
        preview->setShowFrameRate(command.showFrameRate);
        return preview;
    }
    case Mode::settings:
        break;
    }
    return std::make_unique<SettingsDialog>(platform, report);
}
} // namespace

int main(int argc, char** argv) {
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                                 environment("XSCREENSAVER_WINDOW"));
    if (command.action == CommandLine::Action::help) {
        std::cout << helpText;
        return 0;
    }
    if (command.action == CommandLine::Action::usageError) {
        std::cerr << "orvane: " << command.error << "; " << usageLine << "\n";
        return 2;
    }
    if (const auto problem = x11Host::displayProblem()) {
        std::cerr << "orvane: " << *problem << "\n";
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(applicationTitle);
    const ErrorReporter report = errorBox();
    QtPlatform platform;
    guarded(report, [&] {
        quitOnTerminationSignals();
        const auto window = makeWindow(command, platform, report);
        if (terminationRequested())
            return; // it closed while it was being made, or a signal came
        window->show();
        runMainLoop();
    });
    // The window and its scene are gone and nothing is left to write. Qt's own tear-down would
    // now read the whole font configuration only to free it, a second and more on a busy
    // machine, while XScreenSaver expects a hack that it stops to be gone at once.
    std::fflush(nullptr);
    std::_Exit(0); // whatever happened, as a screen saver must
}
