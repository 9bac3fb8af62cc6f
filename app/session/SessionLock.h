#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

// One holder per display and purpose ("saver", "idle"): a file in the user's runtime folder,
// locked with flock, which the kernel lets go of when its holder dies, so that a killed saver
// never keeps the next one out. The file holds the holder's process number, so that another
// program (the settings dialog) can end it.
class SessionLock {
public:
    // Takes the lock for `purpose` on `display` (the $WAYLAND_DISPLAY or $DISPLAY that the holder
    // draws on or watches), or answers nothing when another process holds it. Where the user has
    // no runtime folder that is theirs alone, there is nothing to lock and the lock is taken.
    static std::optional<SessionLock> take(const std::string& purpose, const std::string& display);
    // The process that holds the lock now, if one does.
    static std::optional<pid_t> holder(const std::string& purpose, const std::string& display);

    SessionLock(SessionLock&& other) noexcept;
    SessionLock& operator=(SessionLock&&) = delete;
    ~SessionLock();

private:
    explicit SessionLock(int descriptor) : descriptor(descriptor) {}
    int descriptor; // -1: no file to hold
};

// The file that the lock of `purpose` on `display` lives in, "" when the user has no runtime
// folder of their own. `runtimeFolder` is $XDG_RUNTIME_DIR, or "" when it is not set; then a
// folder of the user's alone in `temporaryFolder` takes its place.
std::string sessionLockPath(const std::string& purpose, const std::string& display,
                            const std::string& runtimeFolder,
                            const std::string& temporaryFolder = "/tmp");

// Whether this is a Wayland session ($WAYLAND_DISPLAY set): the idle watcher then watches the
// compositor, and its saver draws there, even where XWayland has set $DISPLAY too.
bool waylandSession();

// The display that a program of this session draws on: $WAYLAND_DISPLAY ("wayland-0" when
// unset) for Wayland, $DISPLAY for X11.
std::string sessionDisplay(bool wayland);
