// orvane: the Linux program. "/s" runs the saver, "/p ID" the preview inside another program's
// window, anything else the settings dialog; as an XScreenSaver hack, "-root" and
// "-window-id ID" draw into the screen saver's window. On a Wayland compositor the saver runs
// without Qt (app/wayland), and the settings dialog on Qt's Wayland platform.
#include <QApplication>
#include <QLibraryInfo>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ErrorBox.h"
#include "MainLoop.h"
#include "PreviewWindow.h"
#include "SaverWindow.h"
#include "SettingsDialog.h"
#include "TerminationSignals.h"
#include "ToolkitStart.h"
#include "X11Host.h"
#include "app/ApplicationTitle.h"
#include "app/CommandLine.h"
#include "app/DisplayChoice.h"
#include "app/session/IdleWatcher.h"
#include "app/session/SessionLock.h"
#include "app/wayland/WaylandSaver.h"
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
        auto saver = std::make_unique<SaverWindow>(platform, report, command.run);
        saver->start();
        return saver;
    }
    case Mode::preview: {
        const std::string host =
            command.rootWindow ? std::to_string(x11Host::rootWindow()) : command.host;
        return std::make_unique<PreviewWindow>(platform, host, report, command.run);
    }
    case Mode::settings:
        break;
    }
    return std::make_unique<SettingsDialog>(platform, report, command.run);
}

// Qt on the Wayland compositor, unless the user chose a platform; what is wrong, if it cannot.
std::optional<std::string> useQtOnWayland() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return std::nullopt;
    // Qt's Wayland platform is a package of its own; without it Qt would end with a page of
    // advice on plugins.
    const std::string plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() +
                               "/platforms/libqwayland-generic.so";
    if (access(plugin.c_str(), R_OK) != 0)
        return "the settings dialog on Wayland needs Qt's Wayland platform (qt6-wayland), "
               "or an X display in $DISPLAY";
    qputenv("QT_QPA_PLATFORM", "wayland");
    return std::nullopt;
}
} // namespace

int main(int argc, char** argv) {
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                                 environment("XSCREENSAVER_WINDOW"));
    if (command.action == CommandLine::Action::help) {
        std::cout << helpText();
        return 0;
    }
    if (command.action == CommandLine::Action::usageError) {
        std::cerr << "orvane: " << command.error << "; " << usageLine() << "\n";
        return 2;
    }
    if (command.idleSeconds)
        return runIdleWatcher(*command.idleSeconds);
    const WindowSystem system =
        chooseWindowSystem(command, environment("DISPLAY"), environment("WAYLAND_DISPLAY"));
    // One saver a session: a second one (from an idle daemon that does not wait for the first,
    // or by hand) would draw unseen behind it and outlast the touch that ends the first.
    // XScreenSaver's hacks draw into its windows and are its to count.
    const std::string saverDisplay = sessionDisplay(system == WindowSystem::wayland);
    const auto oneSaver = command.mode == Mode::saver ? SessionLock::take("saver", saverDisplay)
                                                      : std::optional<SessionLock>();
    if (command.mode == Mode::saver && !oneSaver) {
        std::cerr << "orvane: a saver already runs on " << saverDisplay << "\n";
        return 0;
    }
    if (system == WindowSystem::wayland && command.mode == Mode::saver)
        return runWaylandSaver(command);
    std::optional<x11Host::DisplayCheck> display;
    if (system != WindowSystem::wayland)
        display.emplace();
    const auto problem = display ? display->problem() : useQtOnWayland();
    if (problem) {
        std::cerr << "orvane: " << *problem << "\n";
        return 1;
    }

    ToolkitStart toolkit;
    QApplication application(argc, argv);
    toolkit.started();
    if (display)
        display->release();
    QApplication::setApplicationName(applicationTitle);
    // A preview is another program's: XScreenSaver's daemon (-root), its settings panel
    // (-window-id) or a settings program's pane (/p). Whoever runs it may not be at the screen,
    // and a box there would be modal over nothing: what goes wrong is one line on stderr, and
    // the exit status says that it did.
    bool previewFailed = false;
    const ErrorReporter report =
        command.mode != Mode::preview ? errorBox() : [&previewFailed](const std::string& message) {
            previewFailed = true;
            errorLine()(message);
        };
    QtPlatform qtPlatform;
    guarded(report, [&] {
        quitOnTerminationSignals();
        const auto window = makeWindow(command, qtPlatform.platform, report);
        if (terminationRequested())
            return; // it closed while it was being made, or a signal came
        window->show();
        runMainLoop();
    });
    // The window and its scene are gone and nothing is left to write. Qt's own tear-down would
    // now read the whole font configuration only to free it, a second and more on a busy
    // machine, while XScreenSaver expects a hack that it stops to be gone at once.
    std::fflush(nullptr);
    std::_Exit(previewFailed ? 2 : 0); // whatever else happened, as a screen saver must
}
