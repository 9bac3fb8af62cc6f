#include "InstructionSets.h"

InstructionSet widestInstructionSet() {
    static const InstructionSet widest = supportedInstructionSets().back();
    return widest;
}

std::vector<InstructionSet> supportedInstructionSets() {
    std::vector<InstructionSet> sets;
    for (InstructionSet set : {InstructionSet::baseline, InstructionSet::avx2})
        if (processorRuns(set))
            sets.push_back(set);
    return sets;
}

const char* nameOf(InstructionSet set) {
    return set == InstructionSet::avx2 ? "avx2" : "baseline";
}
