#pragma once

struct xcb_connection_t;

// The program's connection to the X server, the one Qt's X11 platform made; null on another Qt
// platform (Wayland, offscreen).
xcb_connection_t* qtX11Connection();
