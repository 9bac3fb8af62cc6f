/*
 * Tests each set with processorRuns, narrowest first, so the last one kept is the widest; a new
 * set must be listed after those it extends.
 */
#include "InstructionSets.h"

InstructionSet widestInstructionSet() {
    // Worked out once, at the first call; back() needs at least one set to have been accepted.
    static const InstructionSet widest = supportedInstructionSets().back();
    return widest;
}

std::vector<InstructionSet> supportedInstructionSets() {
    std::vector<InstructionSet> sets;
    for (InstructionSet set : {InstructionSet::baseline, InstructionSet::avx2,
                               InstructionSet::avx512, InstructionSet::wasmSimd128})
        if (processorRuns(set))
            sets.push_back(set);
    return sets;
}

const char* nameOf(InstructionSet set) {
    switch (set) {
    case InstructionSet::avx2:
        return "avx2";
    case InstructionSet::avx512:
        return "avx512";
    case InstructionSet::wasmSimd128:
        return "wasmSimd128";
    case InstructionSet::baseline:
        break;
    }
    return "baseline";
}
