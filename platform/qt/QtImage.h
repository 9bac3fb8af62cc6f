#pragma once
#include <QWidget>

#include <cstdint>
#include <vector>

#include "platform/ImageControl.h"
#include "platform/PixelMemory.h"

// The image control on Qt: a widget that shows the scene's picture, one picture pixel to one
// screen pixel (on a scaled screen the picture takes the device's pixels, not the logical ones).
class QtImage : public QWidget, public ImageControl {
public:
    explicit QtImage(QWidget* parent = nullptr);

    int width() const override;
    int height() const override;
    void setPictureSize(int width, int height) override;
    int pictureWidth() const override { return widthOfPicture; }
    int pictureHeight() const override { return heightOfPicture; }
    std::uint32_t* scanLine(int row) override {
        return pixels.data() + static_cast<std::size_t>(row) * widthOfPicture;
    }
    void invalidate() override { update(); }

    // The picture as a QImage sharing its pixels, for painting and for drawing text over it.
    QImage picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PixelBuffer<std::uint32_t> pixels;
    int widthOfPicture = 0;
    int heightOfPicture = 0;
};
