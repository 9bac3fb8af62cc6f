#pragma once
#include <cstdint>

// When input ends the saver: any key and any mouse button at once, and mouse movement from the
// twelfth move event on, however small the moves. The count is kept for the whole process.
extern std::int32_t mouseMoveCount;

// Counts one mouse-move event; true when it should close the saver.
bool mouseMoveCloses();
