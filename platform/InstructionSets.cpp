#include "InstructionSets.h"

namespace {
bool processorRuns(InstructionSet set) {
    switch (set) {
    case InstructionSet::baseline:
        return true;
    case InstructionSet::avx2:
        // The operating system must also save the wide registers; the compiler's check asks
        // both the processor and the system.
        __builtin_cpu_init(); // callers may run among the static constructors
        return __builtin_cpu_supports("avx2");
    }
    return false;
}
} // namespace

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
