/*
 * Checks that draws stay in range, spread evenly and repeat with the seed; RandSeed resets the
 * stream that successive Random calls move along.
 */
#include <gtest/gtest.h>

#include "platform/arithmetic/Random.h"

TEST(Random, StaysInRangeAndEveryCallAdvances) {
    RandSeed(5);
    const auto first = Random(1000);
    RandSeed(5);
    EXPECT_EQ(Random(0), 0);
    EXPECT_NE(Random(1000), first) << "Random(0) advanced the stream";
    int counts[7] = {};
    for (int i = 0; i < 70000; ++i) {
        const int value = Random(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        ++counts[value];
    }
    // 70000 draws over 7 values average 10000 each, and the fixed seed repeats the same counts
    // every run.
    for (int count : counts)
        EXPECT_NEAR(count, 10000, 500);
    EXPECT_EQ(Random(-3), 0);
    EXPECT_EQ(Random(1), 0);
}

TEST(Random, SameSeedSameStream) {
    RandSeed(123456789);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(Random(1 << 30));
    RandSeed(123456789);
    for (int i = 0; i < 20; ++i)
        b.push_back(Random(1 << 30));
    EXPECT_EQ(a, b);
}
