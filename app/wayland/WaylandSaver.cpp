#include "WaylandSaver.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OutputSurface.h"
#include "SeatInput.h"
#include "app/FrameClock.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/TimerFdTimers.h"
#include "fractional-scale-v1-client-protocol.h"
#include "platform/linux/XdgUserValues.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {
// The interface versions asked for: damage in buffer pixels needs wl_compositor 4, an output's
// scale and its "done" wl_output 2; nothing newer is needed. The output's own pixels, where its
// scale is not a whole number, come from wp_viewporter and wp_fractional_scale_manager_v1.
constexpr std::uint32_t compositorVersion = 4;
constexpr std::uint32_t outputVersion = 2;
constexpr std::uint32_t seatVersion = 5;
// How long after its first frame the saver waits for the keyboard it asked for. A compositor
// gives it at once; one that keeps it back for that long has given the input to a locker
// (sway 1.7's input inhibitor, which swaylock holds), over which the saver must not draw.
constexpr std::chrono::milliseconds keyboardDeadline{1000};

class WaylandSaver {
public:
    WaylandSaver(wl_display* display, const CommandLine& command);
    ~WaylandSaver();
    int run();

private:
    void global(wl_registry* registry, std::uint32_t name, const char* interface,
                std::uint32_t version);
    void globalRemoved(std::uint32_t name);
    void tick();
    bool lockerHoldsInput();
    int lost();

    static const wl_registry_listener registryListener;
    static const xdg_wm_base_listener windowManagerListener;

    wl_display* display;
    wl_registry* registry = nullptr;
    LinuxFiles files{runningExecutable()};
    XdgUserValues userValues;
    SettingsFileStore settingsFile{files, userValues};
    // Settings that cannot be read leave the defaults for every output's scene.
    SettingsOrDefaults settings{settingsFile};
    SystemProcessors processors;
    SunOrbit sun;
    WaylandGlobals globals;
    std::map<std::uint32_t, std::unique_ptr<OutputSurface>> outputs; // by global name
    SaverInput input; // every seat's pointer moves, counted for this saver's life
    std::vector<std::unique_ptr<SeatInput>> seats;
    // The frames' clock ticks only while some output can take a frame, which is what "seen"
    // means here: a compositor asks no frame of a surface that nobody sees. Otherwise the
    // process sleeps until the compositor wakes it.
    TimerFdTimers timers;
    FrameClock clock;
    int signals = -1;
    bool running = true;
    // When the keyboard must have come, from the first frame on; unset before it and after.
    std::optional<std::chrono::steady_clock::time_point> keyboardDue;
    bool drewBefore = false;
};

const wl_registry_listener WaylandSaver::registryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t version) {
            static_cast<WaylandSaver*>(data)->global(registry, name, interface, version);
        },
    .global_remove =
        [](void* data, wl_registry*, std::uint32_t name) {
            static_cast<WaylandSaver*>(data)->globalRemoved(name);
        },
};

const xdg_wm_base_listener WaylandSaver::windowManagerListener = {
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

template <class T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

WaylandSaver::WaylandSaver(wl_display* display, const CommandLine& command) : display(display) {
    globals.processors = &processors;
    globals.settings = &settings;
    globals.sun = &sun;
    // Said once here, not by each output's scene: the first read tells for all of them.
    settings.load();
    if (!settings.unread().empty())
        std::cerr << "orvane: " << settings.unread() << "\n";
    globals.run = command.run;
    globals.surfaceReady = [this] { clock.setVisible(true); };
    globals.close = [this] { running = false; };

    // The signals that end the saver arrive through a descriptor that the loop polls. They are
    // blocked before any worker thread exists, so that every thread inherits the block and none
    // dies of them.
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ending, s);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    signals = signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);

    clock.start(timers, [this] { tick(); });
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, this);
    wl_display_roundtrip(display); // every global is known: whether layer-shell is among them
}

WaylandSaver::~WaylandSaver() {
    outputs.clear();
    seats.clear();
    if (globals.layerShell)
        zwlr_layer_shell_v1_destroy(globals.layerShell);
    if (globals.windowManager)
        xdg_wm_base_destroy(globals.windowManager);
    if (globals.viewporter)
        wp_viewporter_destroy(globals.viewporter);
    if (globals.fractionalScale)
        wp_fractional_scale_manager_v1_destroy(globals.fractionalScale);
    if (globals.shm)
        wl_shm_destroy(globals.shm);
    if (globals.compositor)
        wl_compositor_destroy(globals.compositor);
    wl_registry_destroy(registry);
    if (signals >= 0)
        close(signals);
}

void WaylandSaver::global(wl_registry* r, std::uint32_t name, const char* interface,
                          std::uint32_t version) {
    const std::string is = interface;
    if (is == wl_compositor_interface.name) {
        globals.compositor =
            bind<wl_compositor>(r, name, wl_compositor_interface, version, compositorVersion);
    } else if (is == wl_shm_interface.name) {
        globals.shm = bind<wl_shm>(r, name, wl_shm_interface, version, 1);
    } else if (is == zwlr_layer_shell_v1_interface.name) {
        globals.layerShell =
            bind<zwlr_layer_shell_v1>(r, name, zwlr_layer_shell_v1_interface, version, 1);
    } else if (is == xdg_wm_base_interface.name) {
        globals.windowManager = bind<xdg_wm_base>(r, name, xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(globals.windowManager, &windowManagerListener, nullptr);
    } else if (is == wp_viewporter_interface.name) {
        globals.viewporter = bind<wp_viewporter>(r, name, wp_viewporter_interface, version, 1);
    } else if (is == wp_fractional_scale_manager_v1_interface.name) {
        globals.fractionalScale = bind<wp_fractional_scale_manager_v1>(
            r, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is == wl_seat_interface.name) {
        seats.push_back(std::make_unique<SeatInput>(
            display, bind<wl_seat>(r, name, wl_seat_interface, version, seatVersion), input,
            globals.close));
    } else if (is == wl_output_interface.name) {
        // Its surface waits for the output's first "done", which comes after this round of
        // globals: by then whether the compositor has layer-shell is known.
        outputs[name] = std::make_unique<OutputSurface>(
            globals, bind<wl_output>(r, name, wl_output_interface, version, outputVersion));
    }
}

void WaylandSaver::globalRemoved(std::uint32_t name) {
    outputs.erase(name); // an output that is gone; nothing else of ours ever goes away
}

// Every output that can take a frame gets one, all with the sun at the orbit's angle, which
// then moves one step: one step a tick however many outputs there are.
void WaylandSaver::tick() {
    bool drew = false;
    for (const auto& [name, output] : outputs)
        if (output->ready()) {
            output->draw();
            drew = true;
        }
    if (drew)
        sun.advance();
    else // every output waits for the compositor: sleep until it calls
        clock.setVisible(false);
    if (drew && !drewBefore && globals.layerShell)
        keyboardDue = std::chrono::steady_clock::now() + keyboardDeadline;
    drewBefore = drewBefore || drew;
}

// A full-screen window (no layer-shell) may be denied the focus for other reasons, as a window
// that appears by itself is on GNOME: only the layer surface's keyboard says a locker has it.
bool WaylandSaver::lockerHoldsInput() {
    keyboardDue.reset();
    return std::any_of(seats.begin(), seats.end(),
                       [](const auto& seat) { return seat->keyboardWithheld(); });
}

int WaylandSaver::lost() {
    const int error = wl_display_get_error(display);
    std::cerr << "orvane: lost the connection to the Wayland compositor"
              << (error ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return 1;
}

int WaylandSaver::run() {
    if (!globals.compositor || !globals.shm || (!globals.layerShell && !globals.windowManager)) {
        std::cerr << "orvane: this Wayland compositor offers no way to cover the screen\n";
        return 1;
    }
    if (!globals.layerShell)
        std::cerr << "orvane: this compositor has no layer-shell: the saver runs as full-screen "
                     "windows, and panels may stay on top\n";
    while (running) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return lost();
        if (!running) {
            wl_display_cancel_read(display);
            break;
        }
        wl_display_flush(display);
        std::vector<pollfd> watched{{wl_display_get_fd(display), POLLIN, 0}, {signals, POLLIN, 0}};
        for (const int timer : timers.descriptors())
            watched.push_back({timer, POLLIN, 0});
        int timeout = -1;
        if (keyboardDue)
            timeout = static_cast<int>(
                std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              *keyboardDue - std::chrono::steady_clock::now())
                                              .count()));
        if (poll(watched.data(), watched.size(), timeout) < 0) {
            wl_display_cancel_read(display);
            if (errno == EINTR)
                continue;
            return lost();
        }
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (wl_display_read_events(display) < 0)
                return lost();
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0)
            return lost();
        if (watched[1].revents & POLLIN)
            running = false;
        else if (keyboardDue && std::chrono::steady_clock::now() >= *keyboardDue &&
                 lockerHoldsInput()) {
            std::cerr << "orvane: another program holds the keyboard (a locker): the saver "
                         "gives way to it\n";
            running = false;
        } else if (running)
            timers.runDue();
    }
    return 0;
}

} // namespace

int runWaylandSaver(const CommandLine& command) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "orvane: cannot reach the Wayland compositor ($WAYLAND_DISPLAY: "
                  << (std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "not set")
                  << ")\n";
        return 1;
    }
    int status = 0;
    try {
        WaylandSaver saver(display, command);
        status = saver.run();
    } catch (const std::exception& error) {
        // No window to show a box in: what went wrong goes where the idle daemon logs.
        std::cerr << "orvane: " << error.what() << "\n";
        status = 1;
    }
    wl_display_disconnect(display);
    return status;
}
