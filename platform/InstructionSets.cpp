#include "InstructionSets.h"

#include <atomic>

namespace {
bool processorRuns(InstructionSet set) {
    switch (set) {
    case InstructionSet::baseline:
        return true;
    case InstructionSet::avx2:
        // The operating system must also save the wide registers; the compiler's check asks
        // both the processor and the system.
        return __builtin_cpu_supports("avx2");
    }
    return false;
}

InstructionSet widest() {
    __builtin_cpu_init(); // this runs among the static constructors, perhaps before the library's
    return processorRuns(InstructionSet::avx2) ? InstructionSet::avx2 : InstructionSet::baseline;
}

std::atomic<InstructionSet> active{widest()};
} // namespace

InstructionSet activeInstructionSet() {
    return active.load(std::memory_order_relaxed);
}

bool useInstructionSet(InstructionSet set) {
    if (!processorRuns(set))
        return false;
    active.store(set, std::memory_order_relaxed);
    return true;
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
