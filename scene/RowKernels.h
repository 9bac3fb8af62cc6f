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

// The loops of the widest set up to `set` that this build has for its processor (RowKernels*.cpp).
// Each set's loops give the same bits as every other's.
const RowKernels& rowKernelsFor(InstructionSet set);
