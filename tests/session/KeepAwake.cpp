// A program that keeps the X session awake as video players do: it resets the X server's
// screen saver every second (XResetScreenSaver), which also restarts the idle time. Prints
// "awake" once the first reset has reached the server, then keeps on until it is ended.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    for (bool first = true;; first = false) {
        xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
        // A round trip: the server has taken the request before anyone is told.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        if (first) {
            std::puts("awake");
            std::fflush(stdout);
        }
        sleep(1);
    }
}
