#include "SaverInput.h"

namespace {
constexpr std::int32_t ignoredMoves = 11; // a jiggle of the desk must not end the saver
}

std::int32_t mouseMoveCount = 0;

bool mouseMoveCloses() {
    const std::int32_t seen = mouseMoveCount;
    mouseMoveCount = seen + 1;
    return seen >= ignoredMoves;
}
