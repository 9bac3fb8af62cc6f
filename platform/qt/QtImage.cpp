#include "QtImage.h"

#include <QPainter>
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
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

QImage QtImage::picture() {
    // Words 0x00RRGGBB are what Format_RGB32 holds; its unused top byte is ignored.
    QImage image(reinterpret_cast<uchar*>(pixels.data()), widthOfPicture, heightOfPicture,
                 widthOfPicture * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    return image;
}

void QtImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (widthOfPicture > 0 && heightOfPicture > 0)
        painter.drawImage(QPointF(0, 0), picture());
}
