#pragma once
#include <cstdint>

// When input ends the saver: any key and any mouse button at once, and mouse movement from the
// twelfth counted move on. The count is kept for the whole process.
extern std::int32_t mouseMoveCount;

// Counts one mouse-move event; true when it should close the saver.
bool mouseMoveCloses();

// The same for a move to (x, y), in pixels, on a shell that knows where the pointer is. A move
// that stays within `jitter` pixels across and down of where the pointer rested, the noise of
// a mouse on a desk, is not counted; a counted move makes its end the new resting place. While
// the resting place is unknown, the first move only shows where the pointer is, and is not
// counted either.
bool mouseMoveCloses(int x, int y);
constexpr int jitter = 2;

// Where the pointer rests at (x, y), learnt without a move (the shell asked where it is, or the
// pointer entered the window there): the next move beyond the jitter is counted.
void mouseRestsAt(int x, int y);

// Forgets where the pointer rested, as in a new process: the next move only shows where it is.
void forgetMouseRestingPlace();
