#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Oracle.h"
#include "BandedSmoothing.h"
#include "SceneFixture.h"
#include "platform/headless/HeadlessImage.h"
#include "scene/RowKernels.h"

namespace {
constexpr std::uint32_t white = 0xFFFFFF;

struct Smoothing {
    Smoothing(int width, int height, int threads)
        : image(width, height), workers(threads), pass(&image, 0, workers, rowKernelsFor(testInstructions()).smoothing) {
        image.setPictureSize(width, height);
    }
    std::uint32_t& at(int x, int y) { return image.scanLine(y)[x]; }
    HeadlessImage image;
    BandWorkers workers;
    BandedSmoothing pass;
};
} // namespace

TEST(AntiAliasing, WorkedFiveByFiveExampleReadsRewrittenNeighbours) {
    // . . . . .
    // . . . . .
    // . . C W .     C any colour, W white
    // . . . . .
    // . . . . .
    Smoothing s(5, 5, 1);
    s.at(2, 2) = 0x123456;
    s.at(3, 2) = white;
    s.pass.forwardPass(1, 4);
    EXPECT_EQ(s.at(2, 2), 0x3F3F3Fu); // (white) / 4 = 63
    EXPECT_EQ(s.at(3, 2), 0x0F0F0Fu); // reads the new left neighbour: 63 / 4 = 15
    s.pass.backwardPass(0, 3);
    EXPECT_EQ(s.at(3, 2), 0x0F0F0Fu);
    EXPECT_EQ(s.at(2, 2), 0x030303u); // reads the new right neighbour: 15 / 4 = 3
}

TEST(AntiAliasing, SmoothRunsBothPassesAndAsksForARepaint) {
    Smoothing s(5, 5, 1);
    s.at(2, 2) = 0x123456;
    s.at(3, 2) = white;
    s.pass.smooth();
    EXPECT_EQ(s.at(2, 2), 0x030303u);
    EXPECT_EQ(s.at(3, 2), 0x0F0F0Fu);
    EXPECT_EQ(s.image.invalidations, 1);
}

TEST(AntiAliasing, LonePixelBecomesBackground) {
    Smoothing s(3, 3, 1);
    s.at(1, 1) = white;
    s.pass.smooth();
    EXPECT_EQ(s.at(1, 1), 0u);
}

TEST(AntiAliasing, InteriorAndBackgroundPixelsAndBordersStay) {
    // A 7x7 picture: border and a 3x3 block of colours inside a black ring.
    Smoothing s(7, 7, 2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            s.at(x, y) = (x == 0 || y == 0 || x == 6 || y == 6) ? 0x010203u * (x + y + 1) : 0;
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x)
            s.at(x, y) = 0x100000u * x + 0x1000u * y + 7;
    const std::uint32_t middle = s.at(3, 3);
    std::vector<std::uint32_t> border;
    for (int i = 0; i < 7; ++i)
        for (std::uint32_t v : {s.at(i, 0), s.at(i, 6), s.at(0, i), s.at(6, i)})
            border.push_back(v);
    s.pass.smooth();
    EXPECT_EQ(s.at(3, 3), middle) << "all four neighbours coloured: unchanged";
    EXPECT_EQ(s.at(1, 1), 0u) << "background stays background";
    std::vector<std::uint32_t> after;
    for (int i = 0; i < 7; ++i)
        for (std::uint32_t v : {s.at(i, 0), s.at(i, 6), s.at(0, i), s.at(6, i)})
            after.push_back(v);
    EXPECT_EQ(after, border);
}

TEST(AntiAliasing, BackgroundPixelSurroundedByColourStays) {
    Smoothing s(3, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            s.at(x, y) = white;
    s.at(1, 1) = 0;
    s.pass.smooth();
    EXPECT_EQ(s.at(1, 1), 0u);
}

TEST(AntiAliasing, PicturesWithoutInteriorAreLeftAlone) {
    for (auto [w, h] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{0, 0}, std::pair{1, 1}}) {
        Smoothing s(w, h, 3);
        for (auto& p : s.image.pixels)
            p = white;
        const auto before = s.image.pixels;
        s.pass.smooth();
        EXPECT_TRUE(samePicture(s.image.pixels, before, std::max(w, 1))) << w << "x" << h;
        EXPECT_EQ(s.image.invalidations, 1);
    }
}

TEST(AntiAliasing, BandsOfSixHundredRowsAndFourWorkers) {
    // Interior rows 1..598, first and last row of each band.
    const int expected[4][2] = {{1, 149}, {150, 299}, {300, 448}, {449, 598}};
    HeadlessImage image(3, 600);
    image.setPictureSize(3, 600);
    BandWorkers workers(4);
    TAntiAliasing pass(&image, 0, workers, rowKernelsFor(InstructionSet::baseline).smoothing);
    for (int i = 0; i < 4; ++i) {
        const auto band = workers.band(i, pass.firstRow(), pass.endRow());
        EXPECT_EQ(band.from, expected[i][0]);
        EXPECT_EQ(band.to - 1, expected[i][1]);
    }
}

TEST(AntiAliasing, BandsReadTheirNeighbourRowsAsThePassBegan) {
    // Two bands of a 4-row interior; row 2 is the last of band 0 and row 3 the first of band 1.
    // With frozen neighbours the result is the oracle's, whatever the thread timing.
    const int width = 9, height = 6;
    for (int trial = 0; trial < 50; ++trial) {
        Smoothing s(width, height, 2);
        oracle::Picture picture(width * height);
        for (std::size_t i = 0; i < picture.size(); ++i)
            picture[i] =
                ((i * 7 + trial) % 3 == 0) ? 0 : 0x10305u * static_cast<unsigned>(i + trial);
        s.image.pixels = picture;
        s.pass.smooth();
        oracle::smooth(picture, width, height, 2);
        ASSERT_TRUE(samePicture(s.image.pixels, picture, width)) << "trial " << trial;
    }
}

// Pictures where most pixels are edges and many rewrites cascade: a pixel averaged to black
// turns its next neighbour in the pass's order into an edge, which the blocks that the loops
// skip must not miss. Widths around the loops' block sizes leave every kind of tail.
class AntiAliasingLoops : public EveryInstructionSet {};
INSTANTIATE_FOR_EVERY_INSTRUCTION_SET(AntiAliasingLoops);

TEST_P(AntiAliasingLoops, MatchTheLiteralPassesOnPicturesFullOfEdges) {
    RandSeed(77);
    for (int width : {3, 4, 5, 9, 10, 11, 12, 17, 18, 33, 70})
        for (int threads : {1, 3}) {
            const int height = 3 + Random(20);
            oracle::Picture picture(static_cast<std::size_t>(width) * height);
            for (auto& pixel : picture) {
                // Black, faint colours that average to black, or bright ones.
                const int kind = Random(4);
                pixel = kind == 0 ? 0u : kind == 1 ? 1u + Random(3) : 0x10101u * (1u + Random(255));
            }
            Smoothing s(width, height, threads);
            s.image.pixels = picture;
            s.pass.smooth();
            oracle::smooth(picture, width, height, threads);
            ASSERT_TRUE(samePicture(s.image.pixels, picture, width))
                << width << "x" << height << ", " << threads;
        }
}

// The second pass over the map of blocks that the first pass leaves it: a block with no edge
// pixel as the second pass begins is still visited when that pass turns a pixel beside it into
// background. Here the first pass turns the faint pixel below P black (its own neighbour below
// is black), which makes P an edge of the second pass; P's faint neighbours average it to black
// in turn. P sits at the leftmost column of a block (of four and of eight pixels, counted from
// the right as the backward row does), so that both the pixel above it (Q, in a row without a
// mark) and the pixel left of it (L, in the next block to the left) become edges only through P.
TEST_P(AntiAliasingLoops, SecondPassOverMarkedBlocksFollowsPixelsTurnedBackground) {
    const int width = 40, height = 10, x = width - 1 - 16;
    const std::uint32_t grey = 0x404040, faint = 0x010101;
    oracle::Picture picture(static_cast<std::size_t>(width) * height, grey);
    const auto at = [&](oracle::Picture& p, int px, int py) -> std::uint32_t& {
        return p[static_cast<std::size_t>(py) * width + px];
    };
    for (const auto& [px, py] :
         {std::pair{x, 3}, {x - 1, 4}, {x, 4}, {x + 1, 4}, {x - 1, 5}, {x, 5}, {x + 1, 5}})
        at(picture, px, py) = faint;
    at(picture, x, 6) = 0;

    HeadlessImage image(width, height);
    image.setPictureSize(width, height);
    image.pixels = picture;
    BandWorkers workers(1);
    TAntiAliasing pass(&image, 0, workers, rowKernelsFor(GetParam()).smoothing);
    pass.sizeEdgeBlocks();
    for (int y = pass.firstRow(); y < pass.endRow(); ++y)
        pass.forwardRowMarking(image.scanLine(y - 1), image.scanLine(y), image.scanLine(y + 1), y,
                               y > pass.firstRow());
    pass.secondPassOverEdgeBlocks();

    oracle::smooth(picture, width, height, 1);
    EXPECT_EQ(at(picture, x, 4), 0u) << "P: (1 + 1 + 1 + 0) / 4";
    EXPECT_EQ(at(picture, x, 3), 0x303030u) << "Q: (64 + 64 + 64 + 0) / 4";
    EXPECT_NE(at(picture, x - 1, 4), faint) << "L";
    EXPECT_TRUE(samePicture(image.pixels, picture, width));
}
