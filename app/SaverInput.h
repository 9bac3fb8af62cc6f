#pragma once
#include <cstdint>
#include <optional>
#include <utility>

// When pointer movement ends the saver: any key and any mouse button end it at once (the shells
// close on those themselves), mouse movement from the twelfth counted move on. One of these
// lives as long as the saver does, shared by everything that sees its pointer (every output of
// a Wayland saver), so that the count is the saver's, not a surface's.
class SaverInput {
public:
    // How far across and down the pointer may stray from where it rested, in pixels, without a
    // move being counted: the noise of a mouse on a desk.
    static constexpr int jitter = 2;
    // Counted moves that are let pass: a jiggle of the desk must not end the saver.
    static constexpr std::int32_t ignoredMoves = 11;

    // A move to (x, y), in pixels; true when it should close the saver. A move within `jitter`
    // of where the pointer rested is not counted; a counted move makes its end the new resting
    // place. While the resting place is unknown, the first move only shows where the pointer
    // is, and is not counted either.
    bool mouseMoveCloses(int x, int y);

    // Where the pointer rests at (x, y), learnt without a move (the shell asked where it is, or
    // the pointer entered a surface there): the next move beyond the jitter is counted.
    void mouseRestsAt(int x, int y) { restingPlace = {x, y}; }

    // The moves counted so far.
    std::int32_t mouseMoveCount() const { return counted; }

private:
    std::int32_t counted = 0;
    std::optional<std::pair<int, int>> restingPlace; // where the pointer was last counted
};
