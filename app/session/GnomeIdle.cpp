#include "IdleSource.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

// GNOME's session on Wayland tells idleness over the session bus: Mutter's idle monitor fires a
// watch when the user has been idle for a time and another at the next input, GNOME's session
// manager keeps the inhibitors (a playing video's among them) and GNOME's shield says when the
// session is locked. Everything arrives as signals, so the process sleeps while it waits.
namespace {
constexpr const char* monitorName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* monitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* sessionManagerName = "org.gnome.SessionManager";
constexpr const char* sessionManagerPath = "/org/gnome/SessionManager";
constexpr const char* screenSaverName = "org.gnome.ScreenSaver";
constexpr const char* screenSaverPath = "/org/gnome/ScreenSaver";
// The session manager's inhibitor flag "do not mark the session idle".
constexpr std::uint32_t inhibitIdle = 8;

struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// One method call, waited for, whose reply holds one value of the basic D-Bus type `type`;
// T{} when it failed or nobody owns `destination`. Replies come before the signals that arrived
// while waiting for them: sd-bus queues those, and they are handled when the loop next
// processes the bus, by when the reply's watch id is known.
template <typename T, typename... Args>
T ask(char type, sd_bus* bus, const char* destination, const char* path, const char* interface,
      const char* member, const char* signature, Args... args) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus, &raw, destination, path, interface, member) < 0)
        return T{};
    Message request(raw);
    // Asking must not start a service that is not running (GNOME's session manager).
    sd_bus_message_set_auto_start(raw, 0);
    if (signature && sd_bus_message_append(raw, signature, args...) < 0)
        return T{};
    sd_bus_message* reply = nullptr;
    if (sd_bus_call(bus, raw, 0, nullptr, &reply) < 0)
        return T{};
    Message answer(reply);
    T value{};
    return sd_bus_message_read_basic(reply, type, &value) > 0 ? value : T{};
}

bool hasOwner(sd_bus* bus, const char* name) {
    return ask<int>('b', bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus", "NameHasOwner", "s", name);
}

class GnomeIdle final : public IdleSource {
public:
    GnomeIdle(Bus connection, std::chrono::milliseconds wait)
        : bus(std::move(connection)), wait(wait) {}

    // Subscribes, asks for what is already so and adds the idle watch; false when the idle
    // monitor did not take it.
    bool start() {
        sd_bus* b = bus.get();
        if (!subscribe(monitorName, monitorPath, monitorName, "WatchFired", watchFired) ||
            !subscribe(sessionManagerName, sessionManagerPath, sessionManagerName, "InhibitorAdded",
                       inhibitorsChanged) ||
            !subscribe(sessionManagerName, sessionManagerPath, sessionManagerName,
                       "InhibitorRemoved", inhibitorsChanged) ||
            !subscribe(screenSaverName, screenSaverPath, screenSaverName, "ActiveChanged",
                       activeChanged))
            return false;
        for (const char* name : {monitorName, sessionManagerName, screenSaverName}) {
            const std::string rule = "type='signal',sender='org.freedesktop.DBus',"
                                     "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                     "arg0='" +
                                     std::string(name) + "'";
            if (sd_bus_add_match(b, nullptr, rule.c_str(), ownerChanged, this) < 0)
                return false;
        }
        inhibited = askInhibited();
        isLocked = askLocked();
        idleWatch = askMonitor<std::uint32_t>('u', "AddIdleWatch", "t",
                                              static_cast<std::uint64_t>(wait.count()));
        return idleWatch != 0;
    }

    std::string name() const override { return monitorName; }
    int descriptor() const override { return sd_bus_get_fd(bus.get()); }

    std::chrono::milliseconds nextLook() const override {
        std::uint64_t until = 0;
        if (sd_bus_get_timeout(bus.get(), &until) <= 0 || until == UINT64_MAX)
            return std::chrono::milliseconds(-1);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now); // sd-bus's timeouts are on the monotonic clock
        const std::uint64_t nowUs = now.tv_sec * 1000000ull + now.tv_nsec / 1000;
        return std::chrono::milliseconds(until <= nowUs ? 0 : (until - nowUs + 999) / 1000);
    }

    void flush() override { sd_bus_flush(bus.get()); }

    void dispatch() override {
        int r;
        while ((r = sd_bus_process(bus.get(), nullptr)) > 0) {
        }
        if (r == -ECONNRESET || r == -ENOTCONN || r == -EPIPE)
            throw SessionEnded("the session bus went away");
        if (r < 0)
            throw std::runtime_error(std::string("the session bus: ") + std::strerror(-r));
        if (monitorGone)
            throw SessionEnded("GNOME's idle monitor left the session bus");
    }

    bool away() const override { return idle && !inhibited; }
    bool locked() const override { return isLocked; }

private:
    using Handler = int (*)(sd_bus_message*, void*, sd_bus_error*);

    bool subscribe(const char* sender, const char* path, const char* interface, const char* member,
                   Handler handler) {
        return sd_bus_match_signal(bus.get(), nullptr, sender, path, interface, member, handler,
                                   this) >= 0;
    }

    template <typename T, typename... Args>
    T askMonitor(char type, const char* member, const char* signature, Args... args) {
        return ask<T>(type, bus.get(), monitorName, monitorPath, monitorName, member, signature,
                      args...);
    }

    bool askInhibited() {
        return ask<int>('b', bus.get(), sessionManagerName, sessionManagerPath, sessionManagerName,
                        "IsInhibited", "u", inhibitIdle);
    }

    bool askLocked() {
        return ask<int>('b', bus.get(), screenSaverName, screenSaverPath, screenSaverName,
                        "GetActive", nullptr);
    }

    // The idle watch fires again each time the idle time reaches the wait; a user-active watch
    // fires once, at the next input after it was added.
    void becameIdle() {
        idle = true;
        inhibited = askInhibited(); // an inhibitor may have come and gone unseen
        if (activeWatch != 0)
            return; // the one added before has not fired: there was no input since
        activeWatch = askMonitor<std::uint32_t>('u', "AddUserActiveWatch", nullptr);
        // Input between the idle watch's firing and the new watch did not fire it: the idle
        // time says whether the user came back in that gap (a failed call reads as 0: back).
        if (askMonitor<std::uint64_t>('t', "GetIdletime", nullptr) <
            static_cast<std::uint64_t>(wait.count()))
            idle = false;
    }

    static int watchFired(sd_bus_message* message, void* self, sd_bus_error*) {
        auto& source = *static_cast<GnomeIdle*>(self);
        std::uint32_t id = 0;
        if (sd_bus_message_read(message, "u", &id) <= 0 || id == 0)
            return 0;
        if (id == source.idleWatch) {
            source.becameIdle();
        } else if (id == source.activeWatch) {
            source.activeWatch = 0;
            source.idle = false;
        }
        return 0;
    }

    static int inhibitorsChanged(sd_bus_message*, void* self, sd_bus_error*) {
        auto& source = *static_cast<GnomeIdle*>(self);
        source.inhibited = source.askInhibited();
        return 0;
    }

    static int activeChanged(sd_bus_message* message, void* self, sd_bus_error*) {
        int active = 0;
        if (sd_bus_message_read(message, "b", &active) > 0)
            static_cast<GnomeIdle*>(self)->isLocked = active;
        return 0;
    }

    static int ownerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
        auto& source = *static_cast<GnomeIdle*>(self);
        const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) <= 0)
            return 0;
        const bool owned = newOwner && *newOwner;
        if (std::strcmp(name, monitorName) == 0)
            source.monitorGone = source.monitorGone || !owned;
        else if (std::strcmp(name, sessionManagerName) == 0)
            source.inhibited = owned && source.askInhibited();
        else if (std::strcmp(name, screenSaverName) == 0)
            source.isLocked = owned && source.askLocked();
        return 0;
    }

    Bus bus;
    std::chrono::milliseconds wait;
    std::uint32_t idleWatch = 0;
    std::uint32_t activeWatch = 0; // 0: none asked for, or it fired
    bool idle = false;
    bool inhibited = false;
    bool isLocked = false;
    bool monitorGone = false;
};
} // namespace

std::unique_ptr<IdleSource> openGnomeIdle(std::chrono::milliseconds wait) {
    sd_bus* raw = nullptr;
    if (sd_bus_open_user(&raw) < 0)
        return nullptr;
    Bus bus(raw);
    if (!hasOwner(raw, monitorName))
        return nullptr;
    auto source = std::make_unique<GnomeIdle>(std::move(bus), wait);
    if (!source->start())
        return nullptr;
    // Signals that came in with the replies above wait in sd-bus's queue, not on the socket.
    source->dispatch();
    return source;
}
