#include "../InstructionSets.h"

// x86 processors: AVX2 where the processor has it.
bool processorRuns(InstructionSet set) {
    switch (set) {
    case InstructionSet::baseline:
        return true;
    case InstructionSet::avx2:
        // The operating system must also save the wide registers; the compiler's check asks
        // both the processor and the system.
        __builtin_cpu_init(); // callers may run among the static constructors
        return __builtin_cpu_supports("avx2");
    case InstructionSet::wasmSimd128:
        return false;
    }
    return false;
}
