#pragma once
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ImageControl.h"
#include "platform/memory/PixelMemory.h"

class X11SharedPicture;

// The image control on Qt: a widget that shows the scene's picture, one picture pixel to one
// screen pixel (on a scaled screen the picture takes the device's pixels, not the logical ones).
//
// On X11 the picture is memory shared with the server wherever the server offers it: a frame is
// shown by the server reading it there, with no copy by the program. Elsewhere (Wayland, a
// display across the network) the picture is copied into the toolkit's window, and the first
// time that happens on X11 one line on stderr says so.
class QtImage : public QWidget, public ImageControl {
public:
    explicit QtImage(QWidget* parent = nullptr);
    ~QtImage() override;

    int width() const override;
    int height() const override;
    void setPictureSize(int width, int height) override;
    int pictureWidth() const override { return widthOfPicture; }
    int pictureHeight() const override { return heightOfPicture; }
    std::uint32_t* scanLine(int row) override {
        return rows + static_cast<std::size_t>(row) * widthOfPicture;
    }
    void invalidate() override { update(); }

    // The picture as a QImage sharing its pixels, for painting and for drawing text over it.
    QImage picture();

    // Whether frames reach the screen from memory shared with the X server.
    bool sharesPicture() const { return shared != nullptr && paintsOnScreen; }

protected:
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    // From now on, frames are copied into the toolkit's window; the log says why, once.
    void copyFromNowOn(const char* reason);

    PixelBuffer<std::uint32_t> pixels;           // the picture, unless it is shared
    std::unique_ptr<X11SharedPicture> shared;    // the picture, when it is shared
    std::uint32_t* rows = nullptr;               // whichever holds it
    bool paintsOnScreen = false;                 // the shared picture goes to the window itself
    int widthOfPicture = 0;
    int heightOfPicture = 0;
};
