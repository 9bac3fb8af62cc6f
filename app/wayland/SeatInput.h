#pragma once
#include <functional>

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
// The keyboard that the saver took for itself going elsewhere ends it too: a locker or the
// compositor's own lock took the input, and what the user must see is its prompt, not moons
// over it. Only a loss of a focus that the saver had counts, and only when, by the time the
// compositor has answered a round trip, no other surface of the saver has it back (a new
// output's surface can take it from another); a keyboard that goes away is no loss.
class SeatInput {
public:
    SeatInput(wl_display* display, wl_seat* seat, std::function<void()> close);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

private:
    void capabilities(unsigned int has);
    // Where the pointer entered a surface or moved to on it, in 1/256 pixel (wl_fixed_t).
    void entered(int x, int y);
    void moved(int x, int y);
    // The keyboard left one of the saver's surfaces; null: one that the saver destroyed.
    void keyboardLeft(const wl_surface* surface);
    void focusSettled();
    void forgetFocusCheck();

    wl_display* display;
    wl_seat* seat;
    wl_keyboard* keyboard = nullptr;
    bool focused = false;              // whether a surface of the saver has the keyboard
    wl_callback* focusCheck = nullptr; // the round trip after a loss of the keyboard
    wl_pointer* pointer = nullptr;
    bool inside = false; // whether the pointer is over one of the saver's surfaces
    std::function<void()> close;

    friend struct SeatListeners;
};
