#include "IdleSource.h"

// Not written yet.
std::unique_ptr<IdleSource> openGnomeIdle(std::chrono::milliseconds) { return nullptr; }
