// The loops of x86 processors: SSE2 for every one, AVX2 and AVX-512 for those that have them.
#include "RowKernels.h"

const RowKernels& rowKernelsFor(InstructionSet set) {
    static constexpr RowKernels baseline{
        rebuild::drawRowBaseline,
        shading::shadeRowBaseline,
        {edgefilter::forwardRowBaseline, edgefilter::backwardRowBaseline, 4}};
    static constexpr RowKernels avx2{rebuild::drawRowAvx2,
                                     shading::shadeRowAvx2,
                                     {edgefilter::forwardRowAvx2, edgefilter::backwardRowAvx2, 8}};
    // The smoothing keeps the AVX2 rows: its passes in sixteen-pixel blocks ran slower on a
    // processor with AVX-512 than in eight-pixel ones, their cost being the edge pixels that are
    // rewritten one by one and the rows' memory rather than the test that finds them.
    static constexpr RowKernels avx512{
        rebuild::drawRowAvx512,
        shading::shadeRowAvx512,
        {edgefilter::forwardRowAvx2, edgefilter::backwardRowAvx2, 8}};
    switch (set) {
    case InstructionSet::avx512:
        return avx512;
    case InstructionSet::avx2:
        return avx2;
    default:
        return baseline;
    }
}
