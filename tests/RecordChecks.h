#pragma once
// The seven per-pixel buffers that a scene's record stands for, compared with the literal ones
// buffer by buffer, so that a failure names the buffer that differs.
#include <gtest/gtest.h>

#include <string>

#include "Oracle.h"

inline void expectRecordStandsFor(const TOrvane& scene, const oracle::SevenBuffers& expected,
                                  const std::string& what) {
    const oracle::SevenBuffers actual = oracle::buffersOf(scene);
    EXPECT_EQ(actual.depth, expected.depth) << what;
    EXPECT_EQ(actual.centre, expected.centre) << what;
    EXPECT_EQ(actual.normal, expected.normal) << what;
    EXPECT_EQ(actual.normalLength, expected.normalLength) << what;
    EXPECT_EQ(actual.red, expected.red) << what;
    EXPECT_EQ(actual.green, expected.green) << what;
    EXPECT_EQ(actual.blue, expected.blue) << what;
}
