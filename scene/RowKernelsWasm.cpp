// The loops of WebAssembly: the baseline in plain C++, and the 128-bit SIMD loops that the web
// build always has (platform/wasm/ProcessorRuns.cpp).
#include "RowKernels.h"

const RowKernels& rowKernelsFor(InstructionSet set) {
    static constexpr RowKernels baseline{
        rebuild::drawRowBaseline,
        shading::shadeRowBaseline,
        {edgefilter::forwardRowBaseline, edgefilter::backwardRowBaseline, 0}};
    static constexpr RowKernels simd128{
        rebuild::drawRowSimd128,
        shading::shadeRowSimd128,
        {edgefilter::forwardRowSimd128, edgefilter::backwardRowSimd128, 8}};
    return set == InstructionSet::wasmSimd128 ? simd128 : baseline;
}
