#pragma once
#include <vector>

// The instruction sets that the per-pixel loops can use: the baseline, then each processor's
// wider sets, each a superset of the one before it on that processor.
// One build runs on any x86 processor (any SSE2 one for the 32-bit Windows build): a wider set
// is used only when the processor running the program offers it, never because the build
// machine did. WebAssembly's 128-bit SIMD is part of the web build itself (a module that uses it
// does not load where it is missing), so there it is always run. Other processors (arm64) have
// the baseline alone, in plain C++. The platform says which set the loops use
// (Platform::instructionSet).
enum class InstructionSet { baseline, avx2, avx512, wasmSimd128 };

// Whether this processor and its operating system run the set: each processor's own file.
bool processorRuns(InstructionSet set);

// The widest set that this processor and its operating system run.
InstructionSet widestInstructionSet();

// Every set this processor runs, the baseline first.
std::vector<InstructionSet> supportedInstructionSets();

const char* nameOf(InstructionSet set);
