// Processors other than x86 never run AVX2 (processorRuns says so), but the table of loops names
// its loops: here those names stand for the baseline loops.
#include "BufferRows.h"
#include "ShadePixel.h"

void rebuild::drawRowAvx2(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner) {
    drawRowBaseline(row, depth, winner);
}

void shading::shadeRowAvx2(const RecordRow& record, int width, const Moons& moons,
                           const TOrvane::CVector3D& sun, std::uint32_t* row) {
    shadeRowBaseline(record, width, moons, sun, row);
}
