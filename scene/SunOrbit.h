#pragma once

// The sun's orbit angle in radians, one for every picture that a process draws: its scenes share
// one orbit, and each frame of any of them moves the sun of all of them. It starts at 0.0 and
// grows by 0.05 a frame, added once a frame and never wrapped or reset (a layout leaves it
// alone), so that the angle of the n-th frame is the same double everywhere.
//
// Whoever runs the scenes owns it, so that a test starts from a fresh one. A runner with
// several pictures draws each of them at angle() (TOrvane::drawAt) and advances once a tick.
class SunOrbit {
public:
    static constexpr double step = 0.05; // radians a frame

    double angle() const { return current; }
    void advance() { current += step; }

private:
    double current = 0.0;
};
