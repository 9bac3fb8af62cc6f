#pragma once
#include "ImageControl.h"

// An image control whose size its owner sets (an output's, a test's), not a toolkit's window,
// and that keeps the picture's size as of the last layout. What stays to be written is where the
// picture's rows live.
class SizedImageControl : public ImageControl {
public:
    SizedImageControl(int width, int height) : controlWidth(width), controlHeight(height) {}

    // Resizes the control, as a window resize would; the picture follows at the next layout.
    void resize(int width, int height) {
        controlWidth = width;
        controlHeight = height;
    }

    int width() const override { return controlWidth; }
    int height() const override { return controlHeight; }
    int pictureWidth() const override { return widthOfPicture; }
    int pictureHeight() const override { return heightOfPicture; }

protected:
    int widthOfPicture = 0;
    int heightOfPicture = 0;

private:
    int controlWidth;
    int controlHeight;
};
