// The loops of x86 processors: SSE2 for every one, AVX2 and AVX-512 for those that have them.
#include "RowKernels.h"

const RowKernels& rowKernelsFor(InstructionSet set) {
    static constexpr RowKernels baseline{
        rebuild::drawRowBaseline,
        shading::shadeRowBaseline,
        {edgefilter::forwardRowBaseline, edgefilter::backwardRowBaseline}};
    static constexpr RowKernels avx2{rebuild::drawRowAvx2,
                                     shading::shadeRowAvx2,
                                     {edgefilter::forwardRowAvx2, edgefilter::backwardRowAvx2}};
    static constexpr RowKernels avx512{
        rebuild::drawRowAvx512,
        shading::shadeRowAvx512,
        {edgefilter::forwardRowAvx512, edgefilter::backwardRowAvx512}};
    switch (set) {
    case InstructionSet::avx512:
        return avx512;
    case InstructionSet::avx2:
        return avx2;
    default:
        return baseline;
    }
}
