#include "QtImage.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

QtImage::QtImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    setAttribute(Qt::WA_NoSystemBackground);
}

int QtImage::width() const {
    return static_cast<int>(std::lround(QWidget::width() * devicePixelRatioF()));
}

int QtImage::height() const {
    return static_cast<int>(std::lround(QWidget::height() * devicePixelRatioF()));
}

void QtImage::setPictureSize(int width, int height) {
    widthOfPicture = width;
    heightOfPicture = height;
    resizeToBlack(pixels, width, height);
}

QImage QtImage::picture() {
    // Words 0x00RRGGBB are what Format_RGB32 holds; its unused top byte is ignored.
    QImage image(reinterpret_cast<uchar*>(pixels.data()), widthOfPicture, heightOfPicture,
                 widthOfPicture * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    return image;
}

// The picture is copied once, straight into the window's backing store; only what it does not
// cover (for a moment after a resize, before the next layout) is filled black. A fill of the
// whole window first would write every pixel twice in each frame.
void QtImage::paintEvent(QPaintEvent* event) {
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
