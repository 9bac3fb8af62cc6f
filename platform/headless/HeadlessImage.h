#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../ImageControl.h"
#include "../PixelMemory.h"

// An image control that exists only in memory: the picture is a plain array of words, and a
// repaint request is just counted.
class HeadlessImage : public ImageControl {
public:
    HeadlessImage(int width, int height) : controlWidth(width), controlHeight(height) {}

    // Resizes the control, as a window resize would; the picture follows at the next layout.
    void resize(int width, int height) {
        controlWidth = width;
        controlHeight = height;
    }

    int width() const override { return controlWidth; }
    int height() const override { return controlHeight; }
    void setPictureSize(int width, int height) override;
    int pictureWidth() const override { return widthOfPicture; }
    int pictureHeight() const override { return heightOfPicture; }
    std::uint32_t* scanLine(int row) override {
        return pixels.data() + static_cast<std::size_t>(row) * widthOfPicture;
    }
    void invalidate() override { ++invalidations; }

    PixelBuffer<std::uint32_t> pixels; // row by row from the top, pictureWidth() words a row
    int invalidations = 0;

private:
    int widthOfPicture = 0;
    int heightOfPicture = 0;
    int controlWidth;
    int controlHeight;
};
