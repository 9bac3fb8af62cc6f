#include "IdleSource.h"

// Not written yet.
std::unique_ptr<IdleSource> openWaylandIdle(std::chrono::milliseconds) { return nullptr; }
