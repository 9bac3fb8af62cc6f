#pragma once
// Two sets of the seven per-pixel buffers compared buffer by buffer, so that a failure names the
// buffer that differs.
#include <gtest/gtest.h>

#include <string>

#include "Oracle.h"

inline void expectSameBuffers(const oracle::Buffers& actual, const oracle::Buffers& expected,
                              const std::string& what) {
    EXPECT_EQ(actual.depth, expected.depth) << what;
    EXPECT_EQ(actual.centre, expected.centre) << what;
    EXPECT_EQ(actual.normal, expected.normal) << what;
    EXPECT_EQ(actual.normalLength, expected.normalLength) << what;
    EXPECT_EQ(actual.red, expected.red) << what;
    EXPECT_EQ(actual.green, expected.green) << what;
    EXPECT_EQ(actual.blue, expected.blue) << what;
}
