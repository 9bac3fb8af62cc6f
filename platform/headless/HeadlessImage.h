#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../memory/PixelMemory.h"
#include "../SizedImageControl.h"

// An image control that exists only in memory: the picture is a plain array of words, and a
// repaint request is just counted.
class HeadlessImage : public SizedImageControl {
public:
    HeadlessImage(int width, int height) : SizedImageControl(width, height) {}

    void setPictureSize(int width, int height) override;
    std::uint32_t* scanLine(int row) override {
        return pixels.data() + static_cast<std::size_t>(row) * widthOfPicture;
    }
    void invalidate() override { ++invalidations; }

    PixelBuffer<std::uint32_t> pixels; // row by row from the top, pictureWidth() words a row
    int invalidations = 0;
};
