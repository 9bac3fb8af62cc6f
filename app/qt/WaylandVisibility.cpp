#include "WaylandVisibility.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "app/FrameClock.h"

WaylandVisibility::WaylandVisibility(QWidget& window, FrameClock& frameClock)
    : widget(window), clock(frameClock),
      onWayland(QGuiApplication::platformName().startsWith("wayland")) {}

void WaylandVisibility::watch() {
    QWindow* window = widget.windowHandle();
    if (!onWayland || !window || window == watchedWindow)
        return;
    window->installEventFilter(this);
    watchedWindow = window;
}

bool WaylandVisibility::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow && event->type() == QEvent::Expose)
        clock.setVisible(static_cast<QWindow*>(watched)->isExposed());
    return false; // the window handles the event as before
}
