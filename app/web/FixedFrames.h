#pragma once
#include <cstdint>

#include "platform/InstructionSets.h"

// The frame of a fixed scene, hashed: 60 moons laid out from seed 42 on a 320x200 picture, drawn
// by 4 workers with the sun at a given angle. Every build draws the same bits, so the hash is
// one number everywhere; the page shows it on request, so that a browser can be checked against
// a native build (the tests hold the expected values).
namespace fixedFrames {
constexpr int width = 320;
constexpr int height = 200;
constexpr int workers = 4;
constexpr int moons = 60;
constexpr std::uint64_t seed = 42;

// The FNV-1a hash of the frame's pixel words, their bytes from the lowest, with the sun at
// `angle` on an orbit of the scene's own. The loops of `set` draw it (every set draws the same
// bits).
std::uint64_t hashAt(double angle, InstructionSet set = widestInstructionSet());
} // namespace fixedFrames
