#pragma once

// Whether a locker, or the compositor's own lock, took the input that the saver held for itself:
// then the saver must end, so that the user sees the lock's prompt and not moons over it.
//
// Focus events come in rounds: the first leave of a round asks the compositor for a round trip,
// and its answer, which comes after every event that the compositor sent in the same step,
// ends the round. The input is lost when, at the end of a round:
// - the keyboard left a surface of the saver and none has it back (a new output's surface may
//   take it from another; a new window or a change of workspace takes it and gives it back at
//   once), or
// - the keyboard left and the pointer left too, and the pointer is not back: a locker on an
//   input inhibitor (swaylock where the compositor has no ext-session-lock) takes the pointer
//   and, on sway 1.7, hands the keyboard straight back to the saver's surface.
// Only a focus that the saver had can be lost: a leave before any enter counts for nothing, and
// so do a surface that the saver destroyed itself and a device that goes away.
class InputLoss {
public:
    void keyboardEntered() { keyboardIn = true; }
    void pointerEntered() { pointerIn = true; }
    // Each returns whether a round has begun, for which a round trip must be sent.
    // `surfaceGone`: the surface left is one that the saver destroyed.
    bool keyboardLeft(bool surfaceGone) {
        const bool had = keyboardIn;
        keyboardIn = false;
        if (!had || surfaceGone)
            return false;
        keyboardLeftInRound = true;
        return begin();
    }
    bool pointerLeft(bool surfaceGone) {
        const bool had = pointerIn;
        pointerIn = false;
        if (!had || surfaceGone)
            return false;
        pointerLeftInRound = true;
        return begin();
    }
    // A keyboard or pointer that went away: no sign of a locker; the round, if any, ends empty.
    void deviceGone() {
        keyboardIn = pointerIn = false;
        keyboardLeftInRound = pointerLeftInRound = false;
    }
    // The round trip came back; returns whether the input was lost.
    bool roundEnded() {
        const bool lost =
            keyboardLeftInRound && (!keyboardIn || (pointerLeftInRound && !pointerIn));
        inRound = keyboardLeftInRound = pointerLeftInRound = false;
        return lost;
    }

private:
    bool begin() {
        const bool first = !inRound;
        inRound = true;
        return first;
    }

    bool keyboardIn = false;
    bool pointerIn = false;
    bool inRound = false;
    bool keyboardLeftInRound = false;
    bool pointerLeftInRound = false;
};
