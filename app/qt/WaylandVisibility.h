#pragma once
#include <QObject>

class RunningScene;
class QWidget;

// Tells a window's runner, on Qt's Wayland platform, whether the window can be seen. A
// compositor sends no frame callbacks to a surface that nobody sees (a hidden workspace, a
// minimised window), and Qt marks a window whose callback is late as not exposed and sends it an
// expose event; the callback that comes once the window shows again exposes it again. The clock
// then stops drawing frames that would never reach the screen. Elsewhere it does nothing.
class WaylandVisibility : public QObject {
public:
    WaylandVisibility(QWidget& window, RunningScene& runner);

    // Starts listening to the window's native window, once it has one; call after it is shown.
    void watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget;
    RunningScene& runner;
    bool onWayland;
    QObject* watchedWindow = nullptr;
};
