#pragma once
#include <QWidget>

#include <string>

#include "ErrorBox.h"
#include "MainLoop.h"
#include "WaylandVisibility.h"
#include "X11Visibility.h"
#include "app/TForm2.h"
#include "platform/qt/QtImage.h"

// The preview on Linux: a child of another program's X11 window, filling it and following its
// size, until that window goes away or a termination signal comes. XScreenSaver's -root and
// -window-id run the same window: there the host is the screen saver's window. Without a host
// it is a small window of its own, on X11 or on Qt's Wayland platform.
class PreviewWindow : public QWidget, private TForm2::View {
public:
    PreviewWindow(Platform& platform, std::string host, ErrorReporter report,
                  const RunOptions& options = {});
    ~PreviewWindow() override;

    TForm2& form() { return behaviour; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ImageControl& image() override { return *picture; }
    Platform& platform() override { return systemPlatform; }
    void setParentWindow(long long host) override;
    void watchHost(long long host) override;
    std::pair<int, int> hostSize(long long host) override;
    // At every check of the clock: ends the preview when its host is gone, follows its size.
    void checkHost();
    void setClientSize(int width, int height) override;
    void hideApplicationWindow() override {}
    void settingsUnreadable(const std::string& message) override { errorLine()(message); }
    // The program lives as long as its one window, also when the window closes while it is
    // being made (a number that names no window), before the main loop has started.
    void close() override {
        QWidget::close();
        endProgram();
    }

    ErrorReporter report;
    Platform& systemPlatform;
    QtImage* picture;
    unsigned long watchedHost = 0;
    TForm2 behaviour;
    X11Visibility visibility{*this, behaviour.running, [this] { checkHost(); }};
    WaylandVisibility waylandVisibility{*this, behaviour.running}; // a window of its own
};
