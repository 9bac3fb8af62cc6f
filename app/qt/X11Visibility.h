#pragma once
#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <functional>

#include "X11DisplayPower.h"
#include "app/RunningScene.h"

// Tells a window's runner, on X11, whether the window can be seen and whether the display
// is lit. Seen means viewable (the window and every window above it mapped) and not fully
// covered by other windows. The server reports covering, uncovering and becoming viewable
// again as events, which come at once; a window that stops being viewable because a window
// above it was unmapped (a preview's host) is told nothing, so each of the clock's checks asks,
// and asks for the display's power too. Without an X11 display it does nothing, and the window
// counts as seen.
class X11Visibility : public QAbstractNativeEventFilter {
public:
    // `alsoCheck` runs at every check of the clock as well: what else the window asks about.
    X11Visibility(QWidget& window, RunningScene& runner, std::function<void()> alsoCheck = {});
    ~X11Visibility() override;
    X11Visibility(const X11Visibility&) = delete;
    X11Visibility& operator=(const X11Visibility&) = delete;

    // Starts listening to the window's native window, once it has one; call after it is made.
    void watch();
    // Asks the server whether the window is viewable.
    void checkVisibility();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void report();

    QWidget& widget;
    RunningScene& runner;
    X11DisplayPower power;
    bool connected;
    unsigned int watched = 0;
    bool viewable = true;
    bool covered = false;
};
