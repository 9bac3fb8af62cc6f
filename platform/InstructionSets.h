#pragma once
#include <vector>

// The instruction sets that the per-pixel loops can use. One build runs on any x86 processor
// (any SSE2 one for the 32-bit Windows build): a wider set is used only when the processor
// running the program offers it, never because the build machine did.
enum class InstructionSet { baseline, avx2 };

// What the loops use now: the widest set this processor runs, unless told otherwise.
InstructionSet activeInstructionSet();

// True when the loops may use the instructions of `set`.
inline bool canUse(InstructionSet set) {
    return activeInstructionSet() >= set;
}

// Makes the loops use `set` from now on; false, and nothing changed, when the processor lacks
// it. Tests use this to draw the same pictures with every set. Not for use during a frame.
bool useInstructionSet(InstructionSet set);

// Every set this processor runs, the baseline first.
std::vector<InstructionSet> supportedInstructionSets();

const char* nameOf(InstructionSet set);
