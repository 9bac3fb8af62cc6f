#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "IdleSource.h"
#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace {
// Only the seat's identity is needed, to name it in the requests: any version will do.
constexpr std::uint32_t seatVersion = 1;

// The compositor's idle time, from ext-idle-notify-v1 where it is offered, else from KDE's older
// protocol, which sway before 1.8 offers in its place. In both the compositor leaves out the
// time during which a client holds an idle inhibitor (a playing video), so "idled" means away.
class WaylandIdle final : public IdleSource {
public:
    WaylandIdle(wl_display* display, std::chrono::milliseconds wait);
    ~WaylandIdle() override;
    bool offered() const { return notifier || kdeIdle; }

    std::string name() const override {
        return notifier ? "ext-idle-notify-v1" : "org_kde_kwin_idle";
    }
    int descriptor() const override { return wl_display_get_fd(display); }
    void flush() override { wl_display_flush(display); }
    void dispatch() override;
    bool away() const override;

private:
    // A seat and the notification that tells when its user went and came back; a user is away
    // once every seat has idled (on a machine with two seats, input on either means someone).
    struct Seat {
        std::uint32_t name = 0;
        wl_seat* seat = nullptr;
        ext_idle_notification_v1* notification = nullptr;
        org_kde_kwin_idle_timeout* kdeTimeout = nullptr;
        bool idle = false;
        ~Seat();
    };

    void global(wl_registry* registry, std::uint32_t name, const char* interface);
    void globalRemoved(std::uint32_t name);
    void watch(Seat& seat);

    static const wl_registry_listener registryListener;
    static const ext_idle_notification_v1_listener notificationListener;
    static const org_kde_kwin_idle_timeout_listener kdeTimeoutListener;

    wl_display* display;
    wl_registry* registry = nullptr;
    std::uint32_t timeout; // milliseconds, as the protocols take it
    ext_idle_notifier_v1* notifier = nullptr;
    org_kde_kwin_idle* kdeIdle = nullptr;
    std::uint32_t kdeIdleName = 0;            // bound only when the other is not offered
    bool started = false;                     // the first round of globals is over
    std::vector<std::unique_ptr<Seat>> seats; // each the listeners' data: its address stays
};

const wl_registry_listener WaylandIdle::registryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t) { static_cast<WaylandIdle*>(data)->global(registry, name, interface); },
    .global_remove =
        [](void* data, wl_registry*, std::uint32_t name) {
            static_cast<WaylandIdle*>(data)->globalRemoved(name);
        },
};

const ext_idle_notification_v1_listener WaylandIdle::notificationListener = {
    .idled = [](void* data, ext_idle_notification_v1*) { static_cast<Seat*>(data)->idle = true; },
    .resumed = [](void* data,
                  ext_idle_notification_v1*) { static_cast<Seat*>(data)->idle = false; },
};

const org_kde_kwin_idle_timeout_listener WaylandIdle::kdeTimeoutListener = {
    .idle = [](void* data, org_kde_kwin_idle_timeout*) { static_cast<Seat*>(data)->idle = true; },
    .resumed = [](void* data,
                  org_kde_kwin_idle_timeout*) { static_cast<Seat*>(data)->idle = false; },
};

WaylandIdle::Seat::~Seat() {
    if (notification)
        ext_idle_notification_v1_destroy(notification);
    if (kdeTimeout)
        org_kde_kwin_idle_timeout_release(kdeTimeout);
    wl_seat_destroy(seat);
}

WaylandIdle::WaylandIdle(wl_display* display, std::chrono::milliseconds wait)
    : display(display),
      timeout(static_cast<std::uint32_t>(std::clamp<std::chrono::milliseconds::rep>(
          wait.count(), 1, std::numeric_limits<std::uint32_t>::max()))) {
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, this);
    wl_display_roundtrip(display); // every global is known: which protocol to use
    if (!notifier && kdeIdleName)
        kdeIdle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, kdeIdleName, &org_kde_kwin_idle_interface, 1));
    started = true;
    for (auto& seat : seats)
        watch(*seat);
    wl_display_flush(display);
}

WaylandIdle::~WaylandIdle() {
    seats.clear();
    if (notifier)
        ext_idle_notifier_v1_destroy(notifier);
    if (kdeIdle)
        org_kde_kwin_idle_destroy(kdeIdle);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
}

void WaylandIdle::global(wl_registry* r, std::uint32_t name, const char* interface) {
    const std::string is = interface;
    if (is == ext_idle_notifier_v1_interface.name && !notifier) {
        notifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(r, name, &ext_idle_notifier_v1_interface, 1));
    } else if (is == org_kde_kwin_idle_interface.name) {
        kdeIdleName = name;
    } else if (is == wl_seat_interface.name) {
        auto seat = std::make_unique<Seat>();
        seat->name = name;
        seat->seat =
            static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, seatVersion));
        if (started) // a seat that came later: the protocol is chosen by now
            watch(*seat);
        seats.push_back(std::move(seat));
    }
}

void WaylandIdle::globalRemoved(std::uint32_t name) {
    std::erase_if(seats, [name](const auto& seat) { return seat->name == name; });
}

void WaylandIdle::watch(Seat& seat) {
    if (notifier) {
        seat.notification =
            ext_idle_notifier_v1_get_idle_notification(notifier, timeout, seat.seat);
        ext_idle_notification_v1_add_listener(seat.notification, &notificationListener, &seat);
    } else if (kdeIdle) {
        seat.kdeTimeout = org_kde_kwin_idle_get_idle_timeout(kdeIdle, seat.seat, timeout);
        org_kde_kwin_idle_timeout_add_listener(seat.kdeTimeout, &kdeTimeoutListener, &seat);
    }
}

// Called when poll said the descriptor is readable (or hung up): the socket is read without
// blocking, and what it held is handled. The queue is empty between calls, since nothing else
// reads this connection.
void WaylandIdle::dispatch() {
    if (wl_display_prepare_read(display) == 0 && wl_display_read_events(display) < 0)
        throw SessionEnded("lost the connection to the Wayland compositor");
    if (wl_display_dispatch_pending(display) < 0)
        throw SessionEnded("lost the connection to the Wayland compositor");
}

bool WaylandIdle::away() const {
    return !seats.empty() &&
           std::all_of(seats.begin(), seats.end(), [](const auto& seat) { return seat->idle; });
}
} // namespace

std::unique_ptr<IdleSource> openWaylandIdle(std::chrono::milliseconds wait) {
    // libwayland would try "wayland-0" without it: a session that names no compositor has none.
    const char* named = std::getenv("WAYLAND_DISPLAY");
    if (!named || !*named)
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        throw std::runtime_error(std::string("cannot reach the Wayland compositor "
                                             "($WAYLAND_DISPLAY: ") + named + ")");
    auto source = std::make_unique<WaylandIdle>(display, wait);
    if (!source->offered())
        return nullptr;
    return source;
}
