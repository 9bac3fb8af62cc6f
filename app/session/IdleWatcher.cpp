#include "IdleWatcher.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "IdleSource.h"
#include "SessionLock.h"

extern char** environ;

namespace {
using std::chrono::milliseconds;
// How long a saver has, after SIGTERM, to go before it is killed: it ends within a second.
constexpr milliseconds saverGrace{1500};
// Input that the source tells of this soon after the saver started may have come before the
// saver could see it (its window not yet up, its grab not yet taken): the user is back, and
// the saver goes. Later input is the saver's own to judge (it lets a nudge pass).
constexpr milliseconds startingTime{1500};

// The descriptor that the signals which concern the watcher arrive on. They are blocked, so
// that none interrupts the loop or kills the process; its saver gets them unblocked again.
class WatchedSignals {
public:
    WatchedSignals() {
        sigemptyset(&set);
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        descriptor = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~WatchedSignals() { close(descriptor); }
    // The signals that arrived, by whether one asked the watcher to end.
    bool endRequested() {
        bool end = false;
        signalfd_siginfo info{};
        while (read(descriptor, &info, sizeof info) == sizeof info)
            end = end || info.ssi_signo != SIGCHLD;
        return end;
    }
    sigset_t set{};
    int descriptor = -1;
};

class Watcher {
public:
    Watcher(IdleSource& source, bool wayland) : source(source), wayland(wayland) {}
    int run();

private:
    void startSaver();
    void reapSaver();
    void endSaver();

    IdleSource& source;
    const bool wayland;
    WatchedSignals signals;
    pid_t saver = 0;
    std::chrono::steady_clock::time_point saverStarted;
    bool saverTold = false; // SIGTERM was sent to the saver that runs
    // The saver ended while the source still says "away" (it could not start, or something
    // other than input ended it): the next one waits for the user to come and go again, rather
    // than start at once and again.
    bool waitForInput = false;
};

void Watcher::startSaver() {
    // The running program itself, by /proc, so that a package upgrade that replaced the file
    // on disk still starts the watcher's own version.
    const char* mode = wayland ? "-wayland" : "/s";
    char* arguments[] = {const_cast<char*>("orvane"), const_cast<char*>(mode), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &signals.set);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error =
        posix_spawn(&child, "/proc/self/exe", nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        std::cerr << "orvane: cannot start the saver: " << std::strerror(error) << "\n";
        waitForInput = true;
        return;
    }
    saver = child;
    saverStarted = std::chrono::steady_clock::now();
    saverTold = false;
}

void Watcher::reapSaver() {
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(-1, &status, WNOHANG)) > 0)
        if (ended == saver) {
            saver = 0;
            waitForInput = source.away();
        }
}

void Watcher::endSaver() {
    if (!saver)
        return;
    kill(saver, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + saverGrace;
    while (saver && std::chrono::steady_clock::now() < deadline) {
        pollfd watched{signals.descriptor, POLLIN, 0};
        poll(&watched, 1, 50);
        signals.endRequested();
        reapSaver();
    }
    if (saver) {
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        saver = 0;
    }
}

int Watcher::run() {
    try {
        for (;;) {
            if (!saver && !waitForInput && source.away() && !source.locked())
                startSaver();
            const bool backAtOnce = !source.away() &&
                                    std::chrono::steady_clock::now() - saverStarted < startingTime;
            // A locked session's prompt is what the user must see.
            if (saver && !saverTold && (source.locked() || backAtOnce)) {
                kill(saver, SIGTERM);
                saverTold = true;
            }
            source.flush();
            pollfd watched[] = {{source.descriptor(), POLLIN, 0}, {signals.descriptor, POLLIN, 0}};
            const int ready = poll(watched, 2, static_cast<int>(source.nextLook().count()));
            if (ready < 0 && errno != EINTR)
                throw SessionEnded(std::string("cannot wait: ") + std::strerror(errno));
            if (watched[1].revents & POLLIN) {
                if (signals.endRequested()) {
                    endSaver();
                    return 0;
                }
                reapSaver();
            }
            if (ready == 0 || (watched[0].revents & (POLLIN | POLLHUP | POLLERR)))
                source.dispatch();
            if (!source.away())
                waitForInput = false;
        }
    } catch (const SessionEnded& ended) {
        endSaver();
        std::cerr << "orvane: the session has ended: " << ended.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        endSaver();
        std::cerr << "orvane: " << error.what() << "\n";
        return 1;
    }
}

std::unique_ptr<IdleSource> openSource(bool wayland, milliseconds wait) {
    if (!wayland)
        return openX11Idle(wait);
    if (auto source = openWaylandIdle(wait))
        return source;
    return openGnomeIdle(wait); // Mutter speaks no idle protocol, but its idle monitor on D-Bus
}
} // namespace

int runIdleWatcher(int seconds) {
    const bool wayland = waylandSession();
    const std::string display = sessionDisplay(wayland);
    if (display.empty()) {
        std::cerr << "orvane: -idle has no session to watch: neither $WAYLAND_DISPLAY nor "
                     "$DISPLAY is set\n";
        return 1;
    }
    const auto lock = SessionLock::take("idle", display);
    if (!lock) {
        const auto other = SessionLock::holder("idle", display);
        std::cerr << "orvane: an idle watcher already runs on " << display
                  << (other ? " (process " + std::to_string(*other) + ")" : std::string())
                  << "\n";
        return 0;
    }
    std::unique_ptr<IdleSource> source;
    try {
        source = openSource(wayland, std::chrono::seconds(seconds));
    } catch (const std::exception& error) {
        std::cerr << "orvane: " << error.what() << "\n";
        return 1;
    }
    if (!source) {
        std::cerr << "orvane: " << (wayland ? "this Wayland compositor" : "this X display")
                  << " tells no idle time (" << (wayland
                      ? "no ext-idle-notify-v1, org_kde_kwin_idle or GNOME's idle monitor"
                      : "no MIT-SCREEN-SAVER extension")
                  << "), so -idle cannot know when to start the saver\n";
        return 1;
    }
    std::cerr << "orvane: the saver starts after " << seconds << " s without input on "
              << display << " (the idle time from " << source->name() << ")\n";
    return Watcher(*source, wayland).run();
}
