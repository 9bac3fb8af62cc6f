#include "X11Host.h"

#include "platform/qt/X11Connection.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace x11Host {

namespace {
constexpr int connectAttempts = 10;
constexpr int connectRetryMs = 30;
constexpr int minimumDepth = 15;

// The depth of the screen's root window, which the program's windows take.
int screenDepth(xcb_connection_t* c, int screenNumber) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root_depth : 0;
}
} // namespace

std::optional<std::pair<int, int>> windowSize(unsigned long window) {
    xcb_connection_t* c = qtX11Connection();
    if (!c || window == 0 || window > 0xFFFFFFFFul)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window)), &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    const std::pair<int, int> size{reply->width, reply->height};
    std::free(reply);
    return size;
}

DisplayCheck::DisplayCheck() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        problem_ = "no display to draw on: $DISPLAY is not set";
        return;
    }
    // A server that is resetting (its last client just left) drops a new connection at once;
    // only a display that refuses a few tries in a row is one that cannot be reached.
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(connectRetryMs));
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c) != 0) {
            xcb_disconnect(c);
            continue;
        }
        held = c;
        // Pictures are drawn as 32-bit words; the toolkit turns them into 15 bits a pixel and
        // more, and on fewer (a colour map) paints nothing at all, busily, for good.
        const int depth = screenDepth(c, screenNumber);
        if (depth < minimumDepth)
            problem_ = std::string("the display '") + name + "' shows " + std::to_string(depth) +
                       "-bit colour, which is not supported (Orvane needs " +
                       std::to_string(minimumDepth) + " bits or more)";
        return;
    }
    problem_ = std::string("cannot open the display '") + name + "'";
}

DisplayCheck::~DisplayCheck() { release(); }

void DisplayCheck::release() {
    if (held)
        xcb_disconnect(held);
    held = nullptr;
}

bool windowCanShow(unsigned long window) {
    xcb_connection_t* c = qtX11Connection();
    if (!c || window == 0 || window > 0xFFFFFFFFul)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window)), &error);
    std::free(error);
    const bool shows = reply && reply->_class != XCB_WINDOW_CLASS_INPUT_ONLY;
    std::free(reply);
    return shows;
}

unsigned long rootWindow() {
    xcb_connection_t* c = qtX11Connection();
    if (!c)
        return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : 0;
}

} // namespace x11Host
