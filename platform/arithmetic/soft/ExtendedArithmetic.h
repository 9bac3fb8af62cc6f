#pragma once
// Extended precision everywhere else: the x87 unit's arithmetic in software.
#include "../SoftExtended.h"

using Extended = SoftExtended;

inline Extended squareRoot(Extended value) {
    return sqrt(value);
}

// The software rounds to 64 bits by itself: a thread has nothing to set.
inline void useExtendedPrecision() {}
struct ExtendedPrecisionHere {
    ExtendedPrecisionHere() {}
};
