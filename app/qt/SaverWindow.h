#pragma once
#include <QCoreApplication>
#include <QWidget>

#include "ErrorBox.h"
#include "X11Visibility.h"
#include "app/TForm1.h"
#include "platform/qt/QtImage.h"

// The saver on Linux: one borderless, black, topmost window over the whole desktop, every
// screen of it, with no pointer; it grabs the keyboard and mouse so that any input ends it.
class SaverWindow : public QWidget, private TForm1::View {
public:
    SaverWindow(Platform& platform, ErrorReporter report, const RunOptions& options = {});
    ~SaverWindow() override;

    // Shows the window over every screen and takes the input.
    void start();

    TForm1& form() { return behaviour; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ImageControl& image() override { return *picture; }
    Platform& platform() override { return systemPlatform; }
    void close() override {
        QWidget::close();
        QCoreApplication::quit(); // the program lives as long as its one window
    }
    void setScreenSaverRunning(bool) override {} // no system-wide flag to set on Linux
    // X11 sends no move when the window appears under the pointer: asked instead.
    std::optional<std::pair<int, int>> pointerPosition() override;
    void settingsUnreadable(const std::string& message) override { errorLine()(message); }
    void hideApplicationWindow() override {} // no separate task-bar window on Linux
    void coverAllScreens();

    ErrorReporter report;
    Platform& systemPlatform;
    QtImage* picture;
    TForm1 behaviour;
    X11Visibility visibility{*this, behaviour.running};
};
