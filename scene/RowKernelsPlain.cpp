// The loops of every other processor (arm64): the baseline in plain C++, whatever
// set is asked for, since such a processor runs no other (processorRuns says so).
#include "RowKernels.h"

const RowKernels& rowKernelsFor(InstructionSet) {
    static constexpr RowKernels baseline{
        rebuild::drawRowBaseline,
        shading::shadeRowBaseline,
        {edgefilter::forwardRowBaseline, edgefilter::backwardRowBaseline, 0}};
    return baseline;
}
