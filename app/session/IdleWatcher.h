#pragma once

// orvane -idle SECONDS: stays for the session and runs the saver after SECONDS without input,
// and again after each time input ends it. It sleeps while it waits (the session's idle source
// wakes it), runs the saver for the session's window system (-wayland on Wayland, /s on X11)
// as a child with the saved settings, ends that saver when the session locks, and ends it with
// itself on SIGTERM, SIGINT or SIGHUP. Returns the exit status: 0 when a signal ended it (or
// another watcher already watches this display), 1 with one line on stderr when the session
// has no idle time to tell, must not be watched (the XScreenSaver daemon does it), or ended.
int runIdleWatcher(int seconds);
