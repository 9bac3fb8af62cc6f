#pragma once
#include "platform/InstructionSets.h"

// How much arithmetic this machine does in a second of processor time with the vectors of an
// instruction set, measured by small loops that touch no memory beyond the first-level cache:
// the arithmetic floor of a pass is the lane operations it must do at these rates. A lane
// operation is one add, compare, shift, logic operation or multiply on one 32-bit lane, as the
// passes' own loops count theirs (bench/PassTable.cpp).
struct OperationRates {
    double integer;  // 32-bit integer lane operations a second
    double floating; // single-precision lane operations a second
};

// Both rates with the loops of `set`, on `threads` threads at once, as the passes run.
OperationRates measureOperationRates(InstructionSet set, int threads);
