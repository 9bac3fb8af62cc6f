// The loops of x86 processors: SSE2 for every one, AVX2 for those that have it.
#include "RowKernels.h"

const RowKernels& rowKernelsFor(InstructionSet set) {
    static constexpr RowKernels baseline{
        rebuild::drawRowBaseline,
        shading::shadeRowBaseline,
        {edgefilter::forwardRowBaseline, edgefilter::backwardRowBaseline}};
    static constexpr RowKernels avx2{rebuild::drawRowAvx2,
                                     shading::shadeRowAvx2,
                                     {edgefilter::forwardRowAvx2, edgefilter::backwardRowAvx2}};
    return set >= InstructionSet::avx2 ? avx2 : baseline;
}
