#pragma once
#include <optional>
#include <string>
#include <utility>

struct xcb_connection_t;

// Questions about other programs' X11 windows, which a preview lives in. Without an X11
// display (another Qt platform) every window is missing.
namespace x11Host {

// The size of the window, or nothing when no such window exists.
std::optional<std::pair<int, int>> windowSize(unsigned long window);

// True when the window can show a picture: an InputOnly window takes input only, and a child
// of it shows nothing anywhere.
bool windowCanShow(unsigned long window);

// The root window of the default screen; 0 without X11.
unsigned long rootWindow();

// A connection to the display that $DISPLAY names, made before the toolkit starts (which would
// abort the program without one) and held until the toolkit has its own: a bare X server (Xvfb,
// xinit) resets when its last client leaves and drops the connections made while it resets, so
// a check that let go first would make the toolkit's own connection fail now and then.
class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // Why the display cannot be used, or nothing when it can.
    const std::optional<std::string>& problem() const { return problem_; }
    // Lets go of the connection, once the toolkit holds one.
    void release();

private:
    xcb_connection_t* held = nullptr;
    std::optional<std::string> problem_;
};

} // namespace x11Host
