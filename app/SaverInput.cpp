#include "SaverInput.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace {
constexpr std::int32_t ignoredMoves = 11; // a jiggle of the desk must not end the saver

std::optional<std::pair<int, int>> restingPlace; // where the pointer was last counted
} // namespace

std::int32_t mouseMoveCount = 0;

bool mouseMoveCloses() {
    const std::int32_t seen = mouseMoveCount;
    mouseMoveCount = seen + 1;
    return seen >= ignoredMoves;
}

bool mouseMoveCloses(int x, int y) {
    if (!restingPlace) {
        restingPlace = {x, y};
        return false;
    }
    if (std::abs(x - restingPlace->first) <= jitter && std::abs(y - restingPlace->second) <= jitter)
        return false;
    restingPlace = {x, y};
    return mouseMoveCloses();
}

void mouseRestsAt(int x, int y) {
    restingPlace = {x, y};
}

void forgetMouseRestingPlace() {
    restingPlace.reset();
}
