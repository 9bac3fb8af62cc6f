#pragma once
#include <algorithm>

// A rectangle of pixels, left and top included, right and bottom not; empty when it holds none.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }

    // The smallest box holding both.
    PixelBox united(const PixelBox& other) const {
        if (empty())
            return other;
        if (other.empty())
            return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    // The part inside a picture of this size.
    PixelBox clippedTo(int pictureWidth, int pictureHeight) const {
        const PixelBox box{std::max(left, 0), std::max(top, 0), std::min(right, pictureWidth),
                           std::min(bottom, pictureHeight)};
        return box.empty() ? PixelBox{} : box;
    }
};
