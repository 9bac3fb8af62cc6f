#pragma once
#include <functional>

#include "InputLoss.h"
#include "app/SaverInput.h"

struct wl_callback;
struct wl_display;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

// The input of one seat while the saver runs: any key or button ends it at once, and pointer
// motion by the rule that the saver follows everywhere (SaverInput.h). A key held down when the
// saver appears does not count; neither does a pointer that only finds itself over a new
// surface, nor a motion of a pixel or two from where it rested.
//
// A locker that takes the input ends it too (InputLoss.h).
class SeatInput {
public:
    // `input` counts the pointer's moves for the saver, shared by all its seats.
    SeatInput(wl_display* display, wl_seat* seat, SaverInput& input, std::function<void()> close);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    // Whether the seat has a keyboard that has never come to the saver: a surface that takes
    // the keyboard for itself gets it at once, unless a locker already holds the input.
    bool keyboardWithheld() const { return keyboard && !keyboardCame; }

private:
    void capabilities(unsigned int has);
    // Where the pointer entered a surface or moved to on it, in 1/256 pixel (wl_fixed_t).
    void entered(int x, int y);
    void moved(int x, int y);
    // Sends the round trip that ends a round of focus events, when one has begun.
    void askRoundTrip(bool begun);
    void roundTripped();

    wl_display* display;
    wl_seat* seat;
    wl_keyboard* keyboard = nullptr;
    bool keyboardCame = false;
    InputLoss loss;
    wl_callback* roundTrip = nullptr; // the round trip that ends a round of focus events
    wl_pointer* pointer = nullptr;
    bool inside = false; // whether the pointer is over one of the saver's surfaces
    SaverInput& input;
    std::function<void()> close;

    friend struct SeatListeners;
};
