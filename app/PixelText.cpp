/*
 * Turns each character into rows of bits and paints one square of the picture for every bit that
 * is set. drawLowerLeft picks the scale and the text's top-left corner, forEachLitPixel walks the
 * lines and looks each character up through glyph, and fill clips a square and writes it. No state
 * is kept between calls.
 */
#include "PixelText.h"

#include <algorithm>
#include <cstdint>

namespace pixelText {
namespace {
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t black = 0x000000;

struct Glyph {
    char c;
    unsigned char rows[glyphHeight];
};

// Five columns a row, bit 4 the leftmost.
constexpr Glyph font[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
};
constexpr unsigned char blank[glyphHeight] = {};

// Writes only the part of the square that lies inside the picture: with left -1 and size 2, x0 is
// 0 and x1 is 1, so one column is drawn.
void fill(ImageControl& picture, int left, int top, int size, std::uint32_t colour) {
    const int x0 = std::max(left, 0), x1 = std::min(left + size, picture.pictureWidth());
    const int y0 = std::max(top, 0), y1 = std::min(top + size, picture.pictureHeight());
    // A square wholly beside the picture has x0 past x1, and std::fill must not get a backward
    // range. Rows need no such test, since the loop then does not run.
    if (x0 >= x1)
        return;
    for (int y = y0; y < y1; ++y)
        std::fill(picture.scanLine(y) + x0, picture.scanLine(y) + x1, colour);
}

// Calls draw(x, y) with the top-left screen pixel of every lit font pixel of the lines.
template <class Draw>
void forEachLitPixel(const std::vector<std::string>& lines, int left, int top, int scale,
                     Draw draw) {
    for (std::size_t line = 0; line < lines.size(); ++line)
        for (std::size_t i = 0; i < lines[line].size(); ++i) {
            const unsigned char* rows = glyph(lines[line][i]);
            // The mask goes from bit 4 down to bit 0, so a row of 0x0E lights columns 1 to 3.
            for (int row = 0; row < glyphHeight; ++row)
                for (int column = 0; column < glyphWidth; ++column)
                    if (rows[row] & (0x10 >> column))
                        draw(left + (static_cast<int>(i) * advance + column) * scale,
                             top + (static_cast<int>(line) * lineHeight + row) * scale);
        }
}
} // namespace

int scaleFor(int pictureHeight) {
    // Below 360 rows the division gives 0, which would leave squares of no size; 1080 rows give 3.
    return std::max(1, pictureHeight / 360);
}

const unsigned char* glyph(char c) {
    for (const Glyph& g : font)
        if (g.c == c)
            return g.rows;
    // An unknown character still takes up its cell, so those after it keep their places.
    return blank;
}

void drawLowerLeft(ImageControl& picture, const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    const int scale = scaleFor(picture.pictureHeight());
    const int left = margin * scale;
    // The last line has no gap below it, hence the 2 taken off. Two lines at 720 rows have scale 2
    // and start at 720 - 8 - 32 = 680, ending 8 pixels above the edge.
    const int top = picture.pictureHeight() - margin * scale -
                    (static_cast<int>(lines.size()) * lineHeight - 2) * scale;
    // The shadows first, so that no shadow falls on a neighbouring white pixel.
    forEachLitPixel(lines, left, top, scale,
                    [&](int x, int y) { fill(picture, x + scale, y + scale, scale, black); });
    forEachLitPixel(lines, left, top, scale,
                    [&](int x, int y) { fill(picture, x, y, scale, white); });
}

} // namespace pixelText
