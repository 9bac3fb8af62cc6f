#include "PreviewWindow.h"

#include <QWindow>

#include <stdexcept>

#include "X11Host.h"
#include "scene/PictureBounds.h"

PreviewWindow::PreviewWindow(Platform& platform, std::string host, ErrorReporter report,
                             const RunOptions& options)
    : QWidget(nullptr, Qt::FramelessWindowHint), report(std::move(report)),
      systemPlatform(platform), picture(new QtImage(this)),
      behaviour(*this, std::move(host), options) {
    setWindowTitle("Orvane");
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    resize(TForm2::designWidth, TForm2::designHeight);
    picture->setGeometry(rect());
    guarded(this->report, [this] { behaviour.FormCreate(); });
    visibility.watch();
}

PreviewWindow::~PreviewWindow() {
    guarded(report, [this] { behaviour.FormDestroy(); });
}

void PreviewWindow::setParentWindow(long long host) {
    if (!x11Host::windowSize(static_cast<unsigned long>(host)))
        throw std::runtime_error("There is no window with the number " + std::to_string(host) +
                                 " to show the preview in.");
    if (!x11Host::windowCanShow(static_cast<unsigned long>(host)))
        throw std::runtime_error("The window with the number " + std::to_string(host) +
                                 " takes input only and cannot show the preview.");
    QWindow* foreign = QWindow::fromWinId(static_cast<WId>(host));
    winId(); // makes the native window, so that it can be given a parent
    windowHandle()->setParent(foreign);
    move(0, 0);
}

// X11 has no message that asks a child to close: the host's end is seen by looking, at every
// check of the frame clock, and its resizes are followed on the way.
void PreviewWindow::watchHost(long long host) {
    watchedHost = static_cast<unsigned long>(host);
}

void PreviewWindow::checkHost() {
    if (!watchedHost)
        return;
    const auto size = x11Host::windowSize(watchedHost);
    if (!size)
        guarded(report, [this] { behaviour.hostAsksToClose(); });
    else
        setClientSize(size->first, size->second);
}

std::pair<int, int> PreviewWindow::hostSize(long long host) {
    const auto size = x11Host::windowSize(static_cast<unsigned long>(host));
    if (!size)
        throw std::runtime_error("The preview's host window has gone.");
    return *size;
}

// No larger than the largest picture: past it, the toolkit's own copy of the window would
// grow without limit with a host that does (a 30000x30000 host once took 9 GB). The host's
// background shows beyond it.
void PreviewWindow::setClientSize(int width, int height) {
    const PictureSize size = boundedPictureSize(width, height);
    if (size.width != this->width() || size.height != this->height())
        resize(size.width, size.height);
}

void PreviewWindow::resizeEvent(QResizeEvent*) {
    picture->setGeometry(rect());
    guarded(report, [this] { behaviour.FormResize(); });
}

void PreviewWindow::showEvent(QShowEvent*) {
    waylandVisibility.watch();
    guarded(report, [this] { behaviour.FormShow(); });
}
