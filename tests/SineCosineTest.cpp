#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "scene/SineCosine.h"

namespace {
std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// The correctly rounded values, from an exact computation with rational numbers and 1600 bits of
// pi. The comment gives where the true value lies between the two nearest doubles (in units in
// the last place, sine then cosine): the rows near 0.5 are the hard ones to round.
TEST(SineCosine, CorrectlyRoundedAtHardAndTypicalAngles) {
    struct Case {
        double x, sine, cosine;
    };
    const Case cases[] = {
        {0x1.999999999999ap-5, 0x1.996dea2ff643cp-5, 0x1.ff5c31b289258p-1}, // 0.05: .11, -.33
        {0x1.3333333333335p+0, 0x1.dd343a21a55c6p-1, 0x1.730de943b79cdp-2}, // -.14, -.4985
        {0x1.00cccccccccf9p+5, 0x1.438fa238cdfd9p-1, 0x1.8ccd718390738p-1}, // .4976, -.45
        {0x1.79b33333336bfp+8, 0x1.4d4dee3bc8b8bp-1, 0x1.84a7804c17484p-1}, // -.4998, .42
        {0x1.921fb54442d18p+0, 0x1p+0, 0x1.1a62633145c07p-54},     // the double next to pi/2
        {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1p+0},    // next to pi
        {-0x1.4p+1, -0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1}, // -2.5: .4973, -.17
        {0x1.86a01999aff65p+15, -0x1.ffbc61e11f777p-1, 0x1.071a17b3d320dp-5}, // frame 1,000,000
        {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1}, // 1e22
        {0x1.6ac5b262ca1ffp+849, 0x1p+0, -0x1.14ae72e6ba22fp-61},             // closest to pi/2 k
        {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8,
         -0x1.fffe62ecfab75p-1}, // the largest double
        {0x1p-1000, 0x1p-1000, 1.0},
        {-0x0.0000000000001p-1022, -0x0.0000000000001p-1022, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bitsOf(sine(c.x)), bitsOf(c.sine)) << std::hexfloat << c.x << " " << sine(c.x);
        EXPECT_EQ(bitsOf(cosine(c.x)), bitsOf(c.cosine))
            << std::hexfloat << c.x << " " << cosine(c.x);
    }
}

TEST(SineCosine, ZerosInfinitiesAndNaN) {
    EXPECT_EQ(bitsOf(sine(0.0)), bitsOf(0.0));
    EXPECT_EQ(bitsOf(sine(-0.0)), bitsOf(-0.0));
    EXPECT_EQ(cosine(-0.0), 1.0);
    for (double x :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(sine(x)));
        EXPECT_TRUE(std::isnan(cosine(x)));
    }
}

// Every tenth angle that a run of a million frames reaches, hashed: the Linux build, where the
// values are checked against a reference, took this hash, and every other build must reproduce it.
TEST(SineCosine, SameBitsOnEveryBuildOverAMillionFrames) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](double value) {
        const std::uint64_t bits = bitsOf(value);
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    double angle = 0.0;
    for (int frame = 0; frame <= 1000000; ++frame, angle += 0.05)
        if (frame % 10 == 0) {
            mix(sine(angle));
            mix(cosine(angle));
        }
    EXPECT_EQ(hash, 13661317710414725537ull);
}
