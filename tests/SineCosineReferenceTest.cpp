// Checks against the C library of 64-bit Linux: glibc's long double sine and cosine as the
// reference, and its double ones as what frames were drawn with before the project had its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "scene/SineCosine.h"

namespace {
constexpr int frames = 1000000;

// Where the 64-bit reference tells the nearest double apart from the next, the result must be
// that double; where the true value is too close to halfway for the reference to tell, it must
// still be one of the two doubles around it.
void expectCorrectlyRounded(double result, long double reference, double angle, const char* name) {
    const double magnitude = std::fabs(result);
    const long double ulp = std::nextafter(magnitude, INFINITY) - magnitude;
    // glibc's long double results are within a unit of their own last place: 2^-11 of a double's.
    constexpr long double doubt = 1.0L / 1024;
    const long double offset = std::fabs((reference - result) / ulp);
    ASSERT_LE(offset, 0.5L + doubt) << name << std::hexfloat << " " << angle << " " << result;
}
} // namespace

TEST(SineCosineReference, CorrectlyRoundedOverAMillionFrames) {
    double angle = 0.0;
    for (int frame = 0; frame <= frames; ++frame, angle += 0.05) {
        expectCorrectlyRounded(sine(angle), sinl(angle), angle, "sine");
        expectCorrectlyRounded(cosine(angle), cosl(angle), angle, "cosine");
    }
}

// glibc is not correctly rounded everywhere: at 2744 of the first million angles (about one in
// 360) it differs from the correctly rounded value in the last place, each time where the true
// value lies within 0.015 units in the last place of halfway between two doubles (SineCosineTest
// holds some with their exact values). The sun's position truncates to whole pixels, though: at
// each such angle every picture width from 1 to 16000 puts the sun where glibc's values put it,
// so every frame of the first million on Linux is what it was.
TEST(SineCosineReference, SunPositionsAsWithGlibcForEveryWidth) {
    int differences = 0;
    double angle = 0.0;
    for (int frame = 0; frame <= frames; ++frame, angle += 0.05) {
        const double s = sine(angle), c = cosine(angle);
        const double glibcS = std::sin(angle), glibcC = std::cos(angle);
        if (s == glibcS && c == glibcC)
            continue;
        ++differences;
        ASSERT_EQ(static_cast<std::int32_t>(s * 500), static_cast<std::int32_t>(glibcS * 500))
            << std::hexfloat << angle;
        for (int halfWidth = 0; halfWidth <= 8000; ++halfWidth) {
            const double hw = halfWidth;
            ASSERT_EQ(static_cast<std::int32_t>(hw + c * (hw - 10)),
                      static_cast<std::int32_t>(hw + glibcC * (hw - 10)))
                << std::hexfloat << angle << " half width " << halfWidth;
        }
    }
    EXPECT_LT(differences, frames / 100); // a sanity bound: the two agree nearly everywhere
    RecordProperty("anglesWhereGlibcDiffers", differences);
}
