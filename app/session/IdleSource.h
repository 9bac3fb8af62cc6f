#pragma once
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

// What the session knows of its user's presence, from whichever of its services tells it: the
// Wayland idle protocols, GNOME's idle monitor on the session bus, or the X server's
// screen-saver extension. A source is made for one wait (the time without input after which
// the saver starts) and is driven by the watcher's poll loop, which sleeps on `descriptor()`
// for at most `nextLook()` and then calls `dispatch()`.
//
// A source answers `away()`: the user has been away for the wait and nothing asks the session
// to stay awake (a playing video's inhibitor, GNOME's session inhibitors, X11's suspension).
// The watcher starts the saver when `away()` turns true; it stops being true at the next input.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    IdleSource() = default;
    IdleSource(const IdleSource&) = delete;
    IdleSource& operator=(const IdleSource&) = delete;

    // What the idle time comes from, for the watcher's one line at its start ("ext-idle-notify-v1").
    virtual std::string name() const = 0;
    // The descriptor to poll for POLLIN.
    virtual int descriptor() const = 0;
    // How long the loop may sleep before it must call dispatch() again although nothing
    // arrived (a source that asks rather than being told), or -1 ms for no limit.
    virtual std::chrono::milliseconds nextLook() const { return std::chrono::milliseconds(-1); }
    // Sends what the source has queued, before the loop sleeps.
    virtual void flush() {}
    // Reads what arrived, or looks again. Throws SessionEnded when the session is gone.
    virtual void dispatch() = 0;
    virtual bool away() const = 0;
    // The session's locker is up: the saver gives way to it, so that the lock prompt is what
    // the user sees and no processor time goes to a picture behind it.
    virtual bool locked() const { return false; }
};

// The display, the compositor or the session bus went away: the session is over.
struct SessionEnded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The sources, each in its own file. Each answers nullptr when its session does not offer
// what it needs, and throws std::runtime_error with a message for the user when it must not
// run at all (the XScreenSaver daemon already watches the X display).
std::unique_ptr<IdleSource> openWaylandIdle(std::chrono::milliseconds wait);
std::unique_ptr<IdleSource> openGnomeIdle(std::chrono::milliseconds wait);
std::unique_ptr<IdleSource> openX11Idle(std::chrono::milliseconds wait);
