#pragma once
#include "app/CommandLine.h"

// The saver on a Wayland compositor, without a toolkit: one overlay surface on every output
// (outputs that come and go while it runs included), drawn into shared memory in each output's
// own pixels, until a key, a button, a deliberate pointer move, a locker that takes the keyboard,
// SIGTERM, SIGINT or SIGHUP. Returns the exit status: 0, or 1 with one line on stderr when there
// is no compositor to draw on or the connection to it is lost.
int runWaylandSaver(const CommandLine& command);
