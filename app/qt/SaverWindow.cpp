#include "SaverWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QtMath>

#include "DesktopArea.h"
#include "X11Host.h"

SaverWindow::SaverWindow(Platform& platform, ErrorReporter report, const RunOptions& options)
    : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      report(std::move(report)), systemPlatform(platform), picture(new QtImage(this)),
      behaviour(*this, options) {
    setWindowTitle("Orvane");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    picture->setMouseTracking(true);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents); // input goes to the window
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    coverAllScreens();
    guarded(this->report, [this] { behaviour.FormCreate(); });

    // Screens that come, go or change: cover the desktop as it now is (a new layout follows).
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &SaverWindow::coverAllScreens);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        coverAllScreens();
    });
    connect(
        qGuiApp, &QGuiApplication::screenRemoved, this, [this] { coverAllScreens(); },
        Qt::QueuedConnection);
}

SaverWindow::~SaverWindow() {
    guarded(report, [this] { behaviour.FormDestroy(); });
}

void SaverWindow::coverAllScreens() {
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    QSize root;
    if (const auto size = x11Host::windowSize(x11Host::rootWindow()))
        root = QSize(qCeil(size->first / devicePixelRatioF()),
                     qCeil(size->second / devicePixelRatioF()));
    const QRect desktop = desktopArea(screens, root);
    // Set even when geometry() already says so: before a window is first shown that is only
    // Qt's default of 640x480, and a window never sized shrinks to its least size when shown.
    if (!desktop.isEmpty())
        setGeometry(desktop);
}

void SaverWindow::start() {
    show();
    visibility.watch();
    raise();
    activateWindow();
    grabKeyboard();
    grabMouse(Qt::BlankCursor);
}

std::optional<std::pair<int, int>> SaverWindow::pointerPosition() {
    const QPoint at = mapFromGlobal(QCursor::pos());
    return std::pair{at.x(), at.y()};
}

void SaverWindow::resizeEvent(QResizeEvent*) {
    picture->setGeometry(rect());
    guarded(report, [this] { behaviour.FormResize(); });
}

void SaverWindow::showEvent(QShowEvent*) {
    guarded(report, [this] { behaviour.FormShow(); });
}

void SaverWindow::keyPressEvent(QKeyEvent*) {
    guarded(report, [this] { behaviour.FormKeyDown(); });
}

void SaverWindow::mousePressEvent(QMouseEvent*) {
    guarded(report, [this] { behaviour.Image1MouseDown(); });
}

void SaverWindow::mouseMoveEvent(QMouseEvent* event) {
    // Where the pointer is, so that a mouse's jitter of a pixel or two does not end the saver.
    const QPoint at = event->position().toPoint();
    guarded(report, [this, at] { behaviour.Image1MouseMove(at.x(), at.y()); });
}
