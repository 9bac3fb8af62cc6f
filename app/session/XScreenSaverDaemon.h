#pragma once
#include <xcb/xcb.h>

// Whether the XScreenSaver daemon watches this X display: it marks the root window of every
// screen it watches with its version. Where it runs, it chooses when Orvane starts; a second
// watcher would fight it.
bool xscreensaverDaemonRuns(xcb_connection_t* connection, xcb_window_t root);

// The same on $DISPLAY, with a connection of its own; false when there is no X display.
bool xscreensaverDaemonRuns();
