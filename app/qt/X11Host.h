#pragma once
#include <optional>
#include <string>
#include <utility>

struct xcb_connection_t;

// Questions about other programs' X11 windows, which a preview lives in. Without an X11
// display (another Qt platform) every window is missing.
namespace x11Host {

// The program's connection to the X server; null on another Qt platform.
xcb_connection_t* connection();

// The size of the window, or nothing when no such window exists.
std::optional<std::pair<int, int>> windowSize(unsigned long window);

// True when the window can show a picture: an InputOnly window takes input only, and a child
// of it shows nothing anywhere.
bool windowCanShow(unsigned long window);

// The root window of the default screen; 0 without X11.
unsigned long rootWindow();

// Why the X11 display that $DISPLAY names cannot be used, or nothing when it can. Asked before
// the toolkit starts, which would abort the program without one.
std::optional<std::string> displayProblem();

} // namespace x11Host
