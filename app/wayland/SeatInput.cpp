#include "SeatInput.h"

#include <unistd.h>
#include <wayland-client.h>

struct SeatListeners {
    static SeatInput& of(void* data) { return *static_cast<SeatInput*>(data); }

    static constexpr wl_seat_listener seat = {
        .capabilities = [](void* data, wl_seat*, std::uint32_t has) { of(data).capabilities(has); },
        .name = [](void*, wl_seat*, const char*) {},
    };

    static constexpr wl_keyboard_listener keyboard = {
        .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd,
                     std::uint32_t) { close(fd); }, // keys end the saver whatever they mean
        // The compositor names only this client's surfaces, and one that the client destroyed
        // comes as null.
        .enter =
            [](void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
                of(data).keyboardCame = true;
                of(data).loss.keyboardEntered();
            },
        .leave =
            [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
                SeatInput& s = of(data);
                s.askRoundTrip(s.loss.keyboardLeft(!surface, InputLoss::Clock::now()));
            },
        .key =
            [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t state) {
                if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
                    of(data).close();
            },
        .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t) {},
        .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
    };

    static constexpr wl_callback_listener roundTrip = {
        .done = [](void* data, wl_callback*, std::uint32_t) { of(data).roundTripped(); },
    };

    static constexpr wl_pointer_listener pointer = {
        .enter =
            [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*, wl_fixed_t x,
               wl_fixed_t y) {
                wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0); // no pointer shown
                of(data).entered(x, y);
            },
        .leave =
            [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
                SeatInput& s = of(data);
                s.inside = false;
                s.askRoundTrip(s.loss.pointerLeft(!surface, InputLoss::Clock::now()));
            },
        .motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                     wl_fixed_t y) { of(data).moved(x, y); },
        .button =
            [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t state) {
                if (state == WL_POINTER_BUTTON_STATE_PRESSED)
                    of(data).close();
            },
        .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
        .frame = [](void*, wl_pointer*) {},
        .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
        .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
        .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    };
};

SeatInput::SeatInput(wl_display* display, wl_seat* seat, SaverInput& input,
                     std::function<void()> close)
    : display(display), seat(seat), input(input), close(std::move(close)) {
    wl_seat_add_listener(seat, &SeatListeners::seat, this);
}

SeatInput::~SeatInput() {
    if (roundTrip)
        wl_callback_destroy(roundTrip);
    if (keyboard)
        wl_keyboard_destroy(keyboard);
    if (pointer)
        wl_pointer_destroy(pointer);
    wl_seat_destroy(seat);
}

void SeatInput::capabilities(unsigned int has) {
    // A device that goes away (unplugged, or a switch between computers) is let go of, so that
    // when it comes back it is taken again: a stale handle would hear nothing from it.
    if (!(has & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard) {
        if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(keyboard);
        else
            wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
        loss.deviceGone();
    }
    if (!(has & WL_SEAT_CAPABILITY_POINTER) && pointer) {
        if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer);
        else
            wl_pointer_destroy(pointer);
        pointer = nullptr;
        inside = false;
        loss.deviceGone();
    }
    if ((has & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &SeatListeners::keyboard, this);
    }
    if ((has & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer, &SeatListeners::pointer, this);
    }
}

void SeatInput::entered(int x, int y) {
    // Each output has a surface of its own, with its own coordinates: where the pointer rests is
    // learnt afresh on the surface it enters, and finding itself there is no move.
    input.mouseRestsAt(wl_fixed_to_int(x), wl_fixed_to_int(y));
    inside = true;
    loss.pointerEntered();
}

void SeatInput::moved(int x, int y) {
    // In whole pixels, so that a mouse's jitter of a pixel or two does not end the saver.
    if (inside && input.mouseMoveCloses(wl_fixed_to_int(x), wl_fixed_to_int(y)))
        close();
}

void SeatInput::askRoundTrip(bool begun) {
    if (!begun)
        return;
    roundTrip = wl_display_sync(display);
    wl_callback_add_listener(roundTrip, &SeatListeners::roundTrip, this);
}

void SeatInput::roundTripped() {
    wl_callback_destroy(roundTrip);
    roundTrip = nullptr;
    if (loss.roundEnded(InputLoss::Clock::now()))
        close();
}
