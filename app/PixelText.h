#pragma once
#include <string>
#include <vector>

#include "platform/ImageControl.h"

// Small text drawn straight into a picture with a built-in 5 x 7 pixel font, so that every
// toolkit shows the same pixels without a font of its own. White on a one-pixel black shadow,
// readable over bright moons and black sky alike. The font holds what the frame-rate overlay
// writes: digits, ". - % / :" and the letters of its words; any other character is a blank.
namespace pixelText {

// How many screen pixels one font pixel takes in a picture this tall: 1 up to 719 rows, then
// one more for every 360 rows, so the text keeps about the same share of a larger screen.
int scaleFor(int pictureHeight);

// Draws the lines in the lower-left corner, the last line lowest, a margin of four font pixels
// from both edges. Pixels outside the picture are skipped.
void drawLowerLeft(ImageControl& picture, const std::vector<std::string>& lines);

// The font's pixel rows for a character, the top row first, bit 4 the leftmost column; all zero
// for a character that the font lacks.
const unsigned char* glyph(char c);

constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;
constexpr int advance = glyphWidth + 1;     // one blank column between characters
constexpr int lineHeight = glyphHeight + 2; // two blank rows between lines
constexpr int margin = 4;

} // namespace pixelText
