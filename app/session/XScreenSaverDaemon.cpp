/*
 * Asks the X server whether the root window carries the version property and treats its mere
 * presence as the answer, without reading the value. The overload without arguments opens a
 * connection to the display, walks to the default screen and passes that screen's root to the
 * other one.
 */
#include "XScreenSaverDaemon.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr char versionProperty[] = "_SCREENSAVER_VERSION";
}

bool xscreensaverDaemonRuns(xcb_connection_t* connection, xcb_window_t root) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, std::strlen(versionProperty), versionProperty), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE) // nobody ever made the atom: no daemon has run on this display
        return false;
    // A length of 0 fetches no data, as the type is enough: a property that is not set still gets
    // a reply, with type none.
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr);
    const bool present = property && property->type != XCB_ATOM_NONE;
    std::free(property);
    return present;
}

bool xscreensaverDaemonRuns() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    bool runs = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screen.rem; ++i)
            xcb_screen_next(&screen);
        runs = screen.rem && xscreensaverDaemonRuns(connection, screen.data->root);
    }
    xcb_disconnect(connection);
    return runs;
}
