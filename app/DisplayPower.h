#pragma once

// Whether the display that a window is on is lit. A display that power management has turned
// off (or put into standby or suspend) shows nothing, so nothing needs drawing for it. A system
// that cannot tell counts as lit.
class DisplayPower {
public:
    virtual ~DisplayPower() = default;
    virtual bool displayOn() = 0;
};
