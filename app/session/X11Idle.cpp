#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "IdleSource.h"
#include "XScreenSaverDaemon.h"

namespace {
using std::chrono::milliseconds;
// While the user is away the watcher must still see them come back; the X server tells the
// idle time only when asked, so it is asked this often then (a round trip, nothing more).
constexpr milliseconds awayLook{1000};
// A look a little after the wait has passed, so that the first one finds it passed.
constexpr milliseconds lateBy{20};

// The idle time from the X server's screen-saver extension (MIT-SCREEN-SAVER), which counts
// from the last input of any client's device. The server tells it only when asked, so the
// source asks when the wait can first have passed, sleeping until then.
class X11Idle final : public IdleSource {
public:
    X11Idle(xcb_connection_t* connection, xcb_window_t root, milliseconds wait)
        : connection(connection), root(root), wait(wait) {
        look();
    }
    ~X11Idle() override { xcb_disconnect(connection); }

    std::string name() const override { return "the X server's MIT-SCREEN-SAVER extension"; }
    int descriptor() const override { return xcb_get_file_descriptor(connection); }
    milliseconds nextLook() const override {
        const auto left = std::chrono::duration_cast<milliseconds>(
            nextTime - std::chrono::steady_clock::now());
        return std::max(left, milliseconds(0));
    }
    void dispatch() override {
        // Nothing is asked to come by itself; what comes is read and let go.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            std::free(event);
        look();
    }
    bool away() const override { return isAway; }

private:
    void look() {
        xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
            connection, xcb_screensaver_query_info(connection, root), nullptr);
        if (!info || xcb_connection_has_error(connection)) {
            std::free(info);
            throw SessionEnded("lost the connection to the X display");
        }
        const milliseconds idle(info->ms_since_user_input);
        std::free(info);
        // A program that keeps the session awake (a video player's XResetScreenSaver every
        // few seconds) restarts this idle time, so it keeps the saver off by itself. One that
        // only suspends the server's own saver (XScreenSaverSuspend) cannot be seen: the
        // extension tells the idle time and the server saver's state alike without it.
        // An XScreenSaver daemon that came after the watcher (the session's autostart entries
        // start in no set order) chooses from now on: two savers would fight.
        if (idle >= wait && xscreensaverDaemonRuns(connection, root))
            throw std::runtime_error("the XScreenSaver daemon now runs on this display: its own "
                                     "settings choose when Orvane starts");
        isAway = idle >= wait;
        nextTime = std::chrono::steady_clock::now() + (idle >= wait ? awayLook : wait - idle + lateBy);
    }

    xcb_connection_t* connection;
    xcb_window_t root;
    milliseconds wait;
    bool isAway = false;
    std::chrono::steady_clock::time_point nextTime;
};
} // namespace

std::unique_ptr<IdleSource> openX11Idle(milliseconds wait) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw std::runtime_error(std::string("cannot open the X display ") + display);
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screen.rem; ++i)
        xcb_screen_next(&screen);
    const xcb_window_t root = screen.data->root;
    if (xscreensaverDaemonRuns(connection, root)) {
        xcb_disconnect(connection);
        throw std::runtime_error("the XScreenSaver daemon runs on this display: its own settings "
                                 "choose when Orvane starts (xscreensaver-settings)");
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11Idle>(connection, root, wait);
}
