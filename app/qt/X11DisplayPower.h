#pragma once
#include "app/DisplayPower.h"

// The display's power as the X server's power management (the DPMS extension) reports it: lit
// unless it is in standby, suspend or off. A server without the extension, one with power
// management disabled, and a program without an X11 display all count as lit.
class X11DisplayPower : public DisplayPower {
public:
    bool displayOn() override;
};
