#include "QtImage.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "X11Connection.h"
#include "X11SharedPicture.h"

namespace {
// Said once for the whole program, not for each window or resize, with the reason.
void sayFramesAreCopied(const char* reason) {
    static bool said = false;
    if (!said)
        std::fprintf(stderr, "orvane: frames are copied, not shared with the X server: %s\n", reason);
    said = true;
}
} // namespace

QtImage::QtImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    setAttribute(Qt::WA_NoSystemBackground);
    if (xcb_connection_t* x11 = qtX11Connection()) {
        // Painted by the server from the shared picture, past the toolkit's backing store: the
        // window must be the widget's own, which painting on screen gives it.
        const char* refusal = X11SharedPicture::refusal(x11);
        paintsOnScreen = refusal == nullptr;
        if (paintsOnScreen) {
            setAttribute(Qt::WA_NativeWindow);
            setAttribute(Qt::WA_PaintOnScreen);
        } else {
            sayFramesAreCopied(refusal);
        }
    }
}

QtImage::~QtImage() = default;

int QtImage::width() const {
    return static_cast<int>(std::lround(QWidget::width() * devicePixelRatioF()));
}

int QtImage::height() const {
    return static_cast<int>(std::lround(QWidget::height() * devicePixelRatioF()));
}

void QtImage::setPictureSize(int width, int height) {
    widthOfPicture = width;
    heightOfPicture = height;
    shared.reset();
    if (paintsOnScreen) {
        shared = X11SharedPicture::create(qtX11Connection(), width, height);
        if (!shared && width > 0 && height > 0)
            copyFromNowOn("it could not attach this program's shared memory (MIT-SHM)");
    }
    if (shared) {
        rows = shared->pixels(); // fresh and black
        resizeToBlack(pixels, 0, 0);
    } else {
        resizeToBlack(pixels, width, height);
        rows = pixels.data();
    }
}

void QtImage::copyFromNowOn(const char* reason) {
    paintsOnScreen = false;
    setAttribute(Qt::WA_PaintOnScreen, false);
    sayFramesAreCopied(reason);
    update();
}

QImage QtImage::picture() {
    // Words 0x00RRGGBB are what Format_RGB32 holds; its unused top byte is ignored.
    QImage image(reinterpret_cast<uchar*>(rows), widthOfPicture, heightOfPicture,
                 widthOfPicture * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    return image;
}

QPaintEngine* QtImage::paintEngine() const {
    return sharesPicture() ? nullptr : QWidget::paintEngine();
}

// Shared: the server reads each rectangle to repaint from the picture. Copied: the picture is
// copied once, straight into the window's backing store; only what it does not cover (for a
// moment after a resize, before the next layout) is filled black. A fill of the whole window
// first would write every pixel twice in each frame.
void QtImage::paintEvent(QPaintEvent* event) {
    if (sharesPicture()) {
        const qreal ratio = devicePixelRatioF();
        const auto window = static_cast<std::uint32_t>(winId());
        for (const QRect& part : event->region()) {
            const QRect pixels = QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio,
                                        part.height() * ratio)
                                     .toAlignedRect();
            if (!shared->show(window, pixels.left(), pixels.top(), pixels.right() + 1,
                              pixels.bottom() + 1)) {
                copyFromNowOn("the window is not a 24-bit one");
                return;
            }
        }
        shared->waitUntilRead();
        return;
    }
    QPainter painter(this);
    const QImage image = picture();
    const QRect covered(QPoint(0, 0), image.deviceIndependentSize().toSize());
    const QRegion uncovered = event->region().subtracted(covered);
    for (const QRect& part : uncovered)
        painter.fillRect(part, Qt::black);
    if (image.isNull())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Source); // no blending: a copy
    // The picture's top bytes are 0. An X11 window ignores them; the buffers of Qt's Wayland
    // windows keep them as alpha, and the compositor would blend the picture with whatever
    // lies behind the window. There the copy goes through a conversion that makes it opaque.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        painter.drawImage(QPointF(0, 0),
                          image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    else
        painter.drawImage(QPointF(0, 0), image);
}
