#pragma once
#include "Overrides.h"

// What one run of a window is asked for besides the settings: given once, when the window is
// made, and read by its runner alone. A new option is a field here, its word on the command line
// (CommandLine.cpp) and what the runner does with it (RunningScene.cpp).
struct RunOptions {
    Overrides overrides;        // settings replaced for this run (an XScreenSaver hack's options)
    bool showFrameRate = false; // the frame-rate overlay in the lower-left corner (-fps)
};
