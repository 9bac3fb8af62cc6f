/*
 * Passes the exposed state of a widget's native window to its RunningScene through an event
 * filter, which watch() installs once that window exists.
 */
#include "WaylandVisibility.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "app/RunningScene.h"

WaylandVisibility::WaylandVisibility(QWidget& window, RunningScene& running)
    : widget(window), runner(running),
      onWayland(QGuiApplication::platformName().startsWith("wayland")) {}

void WaylandVisibility::watch() {
    QWindow* window = widget.windowHandle();
    // With no native window yet, watchedWindow stays as it was, so a later call can still take
    // hold.
    if (!onWayland || !window || window == watchedWindow)
        return;
    window->installEventFilter(this);
    watchedWindow = window;
}

bool WaylandVisibility::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow && event->type() == QEvent::Expose)
        runner.setVisible(static_cast<QWindow*>(watched)->isExposed());
    return false; // the window handles the event as before
}
