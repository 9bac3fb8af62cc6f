#include "../InstructionSets.h"

// WebAssembly: the 128-bit SIMD loops where the build has them. The web build is made with them
// (cmake/web.cmake), and a module that holds them is refused by an engine without them, so a
// running module always has them.
bool processorRuns(InstructionSet set) {
#ifdef __wasm_simd128__
    return set == InstructionSet::baseline || set == InstructionSet::wasmSimd128;
#else
    return set == InstructionSet::baseline;
#endif
}
