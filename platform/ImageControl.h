#pragma once
#include <cstdint>

// What a scene needs of the control it draws on: the control's size, a 32-bit picture whose
// rows it writes directly, and a way to ask for a repaint once the frame is done.
//
// Pixels are words 0x00RRGGBB. A row address returned by scanLine stays valid and fixed until
// the next setPictureSize, so worker threads may each fetch their own rows during a pass.
class ImageControl {
public:
    virtual ~ImageControl() = default;

    // Size of the control on screen; a layout sizes the picture to it.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Resizes the picture and makes every pixel of it black, also when the size stays.
    virtual void setPictureSize(int width, int height) = 0;
    // The picture's size: the control's as of the last layout, which is what may be drawn.
    virtual int pictureWidth() const = 0;
    virtual int pictureHeight() const = 0;
    virtual std::uint32_t* scanLine(int row) = 0;

    // Asks for the picture to be shown later, from the toolkit's own paint handling.
    virtual void invalidate() = 0;
};
