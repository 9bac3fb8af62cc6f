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
