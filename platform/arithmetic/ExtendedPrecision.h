#pragma once
// The exact shading's extended precision: a 64-bit mantissa with the x87 unit's rounding, as
// `Extended`, its `squareRoot`, and `useExtendedPrecision` for each new thread. CMake puts the
// header that provides them on the include path: platform/x87/ where long double is the x87
// type, platform/soft/ elsewhere (or with ORVANE_SOFT_EXTENDED, to test it against the x87).
#include "ExtendedArithmetic.h"
