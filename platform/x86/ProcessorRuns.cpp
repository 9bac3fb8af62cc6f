#include <cpuid.h>

#include "../InstructionSets.h"

namespace {
// Whether the operating system saves and restores the AVX-512 state on a task switch: the
// processor may have the instructions while the system leaves the mask registers and the upper
// halves of the 32 vector registers unsaved (XCR0's bits 5 to 7), and the SSE and AVX state
// below them (bits 1 and 2). Read with XGETBV, which the processor offers when the system has
// set OSXSAVE.
bool systemSavesZmm() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE))
        return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    constexpr unsigned sseAvxAndZmmState = 0xE6;
    return (low & sseAvxAndZmmState) == sseAvxAndZmmState;
}
} // namespace

// x86 processors: AVX2 and AVX-512 where the processor has them.
bool processorRuns(InstructionSet set) {
    switch (set) {
    case InstructionSet::baseline:
        return true;
    case InstructionSet::avx2:
        // The operating system must also save the wide registers; the compiler's check asks
        // both the processor and the system.
        __builtin_cpu_init(); // callers may run among the static constructors
        return __builtin_cpu_supports("avx2");
    case InstructionSet::avx512:
        // The loops use the foundation with its byte and word, doubleword and quadword, and
        // 256-bit forms. The system's part is asked here as well as by the compiler's check,
        // which not every compiler's runtime makes for these registers.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && systemSavesZmm();
    case InstructionSet::wasmSimd128:
        return false;
    }
    return false;
}
