#pragma once
#include <chrono>

// Whether a locker, or the compositor's own lock, took the input that the saver held for itself:
// then the saver must end, so that the user sees the lock's prompt and not moons over it.
//
// Focus events come in rounds: a leave asks the compositor for a round trip, and its answer,
// which comes after every event that the compositor sent in the same step, ends the round. The
// input is lost when, at the end of a round, the keyboard has just left a surface of the saver
// and:
// - no surface of the saver has it back (a new output's surface may take it from another; a
//   new window or a change of workspace takes it and gives it back at once), or
// - the pointer has just left too and is not back: a locker on an input inhibitor (swaylock
//   where the compositor has no ext-session-lock) takes the pointer and, on sway 1.7, hands the
//   keyboard straight back to the saver's surface, the two a step apart.
// Only a focus that the saver had can be lost: a leave before any enter counts for nothing, and
// so do a surface that the saver destroyed itself and a device that goes away.
class InputLoss {
public:
    using Clock = std::chrono::steady_clock;
    // How close together the leaves of one loss come.
    static constexpr std::chrono::milliseconds together{500};
    static constexpr Clock::time_point never = Clock::time_point::min();

    void keyboardEntered() { keyboardIn = true; }
    void pointerEntered() { pointerIn = true; }
    // Each returns whether a round has begun, for which a round trip must be sent.
    // `surfaceGone`: the surface left is one that the saver destroyed.
    bool keyboardLeft(bool surfaceGone, Clock::time_point now) {
        return left(keyboardIn, keyboardLeftAt, surfaceGone, now);
    }
    bool pointerLeft(bool surfaceGone, Clock::time_point now) {
        return left(pointerIn, pointerLeftAt, surfaceGone, now);
    }
    // A keyboard or pointer that went away: no sign of a locker.
    void deviceGone() {
        keyboardIn = pointerIn = false;
        keyboardLeftAt = pointerLeftAt = never;
    }
    // The round trip came back; returns whether the input was lost.
    bool roundEnded(Clock::time_point now) {
        inRound = false;
        const auto recent = [&](Clock::time_point at) {
            return at != never && now - at <= together;
        };
        return recent(keyboardLeftAt) && (!keyboardIn || (recent(pointerLeftAt) && !pointerIn));
    }

private:
    bool left(bool& in, Clock::time_point& at, bool surfaceGone, Clock::time_point now) {
        const bool had = in;
        in = false;
        if (!had || surfaceGone)
            return false;
        at = now;
        const bool first = !inRound;
        inRound = true;
        return first;
    }

    bool keyboardIn = false;
    bool pointerIn = false;
    bool inRound = false;
    Clock::time_point keyboardLeftAt = never;
    Clock::time_point pointerLeftAt = never;
};
