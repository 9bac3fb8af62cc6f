#include "../InstructionSets.h"

// WebAssembly: the 128-bit SIMD loops beside the baseline. The web build is made with SIMD
// throughout (cmake/web.cmake), and an engine without it refuses the whole module, so a running
// module always has them.
bool processorRuns(InstructionSet set) {
    return set == InstructionSet::baseline || set == InstructionSet::wasmSimd128;
}
