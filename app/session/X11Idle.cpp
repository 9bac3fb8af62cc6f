#include "IdleSource.h"

// Not written yet.
std::unique_ptr<IdleSource> openX11Idle(std::chrono::milliseconds) { return nullptr; }
