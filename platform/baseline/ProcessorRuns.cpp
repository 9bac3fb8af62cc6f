#include "../InstructionSets.h"

// Processors other than x86 run the baseline loops, plain C++.
bool processorRuns(InstructionSet set) {
    return set == InstructionSet::baseline;
}
