#pragma once
#include <QList>
#include <QRect>
#include <QSize>

// The area the saver covers: every screen that Qt knows, and the X root window, which spans
// every head. Where only Xinerama reports the heads (RandR knows one monitor), Qt sees one
// screen, and a saver sized to it alone would leave the other heads showing the desktop. The
// root's size is in Qt's pixels, and empty without X11.
inline QRect desktopArea(const QList<QRect>& screens, QSize root) {
    QRect desktop = root.isEmpty() ? QRect() : QRect(QPoint(0, 0), root);
    for (const QRect& screen : screens)
        desktop = desktop.united(screen);
    return desktop;
}
