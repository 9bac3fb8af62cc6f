/*
 * Counts pointer moves that go beyond the jitter around the last resting place.
 */
#include "SaverInput.h"

#include <cstdlib>

bool SaverInput::mouseMoveCloses(int x, int y) {
    if (!restingPlace) {
        restingPlace = {x, y};
        return false;
    }
    if (std::abs(x - restingPlace->first) <= jitter && std::abs(y - restingPlace->second) <= jitter)
        return false;
    restingPlace = {x, y};
    const std::int32_t seen = counted;
    counted = seen + 1;
    // Uses the count before this move: 11 earlier ones make this the twelfth.
    return seen >= ignoredMoves;
}
