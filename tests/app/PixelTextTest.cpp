/*
 * Draws overlay text into small pictures in memory and compares the result word by word. One test
 * pins down where a glyph and its shadow land, another checks that the needed glyphs are not blank
 * and how the scale grows from 1 at 144 to 3 at 1080. The last one checks that drawing stays
 * within a picture far smaller than the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PixelText.h"
#include "platform/headless/HeadlessImage.h"

TEST(PixelText, DrawsWhiteOnAShadowInTheLowerLeft) {
    HeadlessImage picture(12, 12);
    picture.setPictureSize(12, 12);
    // Mid-grey, so that both the white glyph and its black shadow differ from the background.
    std::fill(picture.pixels.begin(), picture.pixels.end(), 0x808080u);
    pixelText::drawLowerLeft(picture, {"-"});
    // The dash is row 3 of a glyph whose 7 rows end 4 pixels above the bottom: y = 12-4-7+3 = 4,
    // x = 4..8; its shadow one pixel right and down.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            std::uint32_t expected = 0x808080;
            if (y == 4 && x >= 4 && x <= 8)
                expected = 0xFFFFFF;
            else if (y == 5 && x >= 5 && x <= 9)
                expected = 0x000000;
            EXPECT_EQ(picture.scanLine(y)[x], expected) << x << "," << y;
        }
}

TEST(PixelText, KnowsEveryCharacterThatTheOverlayWrites) {
    // A glyph is compared as glyphHeight bytes. The explicit length matters: an empty row is a
    // zero byte, which would end a C string early.
    for (char c : std::string("0123456789.-%/fpsm/frameCPU"))
        EXPECT_NE(
            std::string(reinterpret_cast<const char*>(pixelText::glyph(c)), pixelText::glyphHeight),
            std::string(pixelText::glyphHeight, '\0'))
            << c;
    EXPECT_EQ(pixelText::scaleFor(144), 1);
    EXPECT_EQ(pixelText::scaleFor(768), 2);
    EXPECT_EQ(pixelText::scaleFor(1080), 3);
}

namespace {
// A 3x2 picture whose rows lie inside a larger block of sentinel words: whatever is written
// beyond the picture lands on a sentinel.
class FencedPicture : public ImageControl {
public:
    // The picture takes 3 of 11 columns and 2 of 6 rows, which leaves 4 sentinel columns on either
    // side and 2 sentinel rows above and below.
    static constexpr int stride = 11, rows = 6, sentinel = 0x5A5A5A;
    FencedPicture() : block(stride * rows, sentinel) {}
    int width() const override { return 3; }
    int height() const override { return 2; }
    void setPictureSize(int, int) override {}
    int pictureWidth() const override { return 3; }
    int pictureHeight() const override { return 2; }
    // Row 0 starts at word 2 * 11 + 4 = 26. Row -1 would start at 15, still inside the block, so a
    // small overrun changes a sentinel instead of leaving the vector.
    std::uint32_t* scanLine(int row) override { return block.data() + (2 + row) * stride + 4; }
    void invalidate() override {}
    std::vector<std::uint32_t> block;
};
} // namespace

TEST(PixelText, ClipsToSmallPictures) {
    FencedPicture picture;
    pixelText::drawLowerLeft(picture, {"88.8 fps", "88.8 ms/frame", "888.8% CPU"});
    for (int y = 0; y < FencedPicture::rows; ++y)
        for (int x = 0; x < FencedPicture::stride; ++x) {
            const bool inside = y >= 2 && y < 4 && x >= 4 && x < 7;
            if (!inside) {
                // The message counts from the picture's own corner, so a negative number means
                // left of it or above it.
                EXPECT_EQ(picture.block[y * FencedPicture::stride + x],
                          static_cast<std::uint32_t>(FencedPicture::sentinel))
                    << "written outside the picture at " << x - 4 << "," << y - 2;
            }
        }
}
