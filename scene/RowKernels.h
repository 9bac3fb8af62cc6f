#pragma once
// Every per-pixel row loop of one instruction set, chosen once, when a scene is made: the rows
// of a rebuild, of the shading and of both smoothing passes.
#include <cstdint>

#include "../antialiasing/EdgeFilter.h"
#include "../platform/InstructionSets.h"
#include "RecordRows.h"
#include "ShadePixel.h"

struct RowKernels {
    void (*drawRow)(const rebuild::MoonRow& row, std::int32_t* depth, std::uint16_t* winner);
    void (*shadeRow)(const shading::RecordRow& record, int width, const shading::Moons& moons,
                     const TOrvane::CVector3D& sun, std::uint32_t* row);
    edgefilter::Rows smoothing;
};

// The loops of the widest set up to `set`. Each set's loops give the same bits as every other's.
inline const RowKernels& rowKernelsFor(InstructionSet set) {
    static constexpr RowKernels baseline{
        rebuild::drawRowBaseline,
        shading::shadeRowBaseline,
        {edgefilter::forwardRowBaseline, edgefilter::backwardRowBaseline}};
    static constexpr RowKernels avx2{rebuild::drawRowAvx2,
                                     shading::shadeRowAvx2,
                                     {edgefilter::forwardRowAvx2, edgefilter::backwardRowAvx2}};
    return set >= InstructionSet::avx2 ? avx2 : baseline;
}
