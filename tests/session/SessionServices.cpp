// A stand-in for GNOME's session manager and shield on a test's session bus, and the user's hand
// on a headless Mutter: it owns org.gnome.SessionManager and org.gnome.ScreenSaver, holds a
// remote-desktop session of Mutter's (which ends with the connection that made it), prints
// "ready" once all is so, and takes orders on stdin, one a line:
//   inhibit, release   an idle inhibitor is taken, let go (InhibitorAdded, InhibitorRemoved)
//   lock, unlock       the shield comes up, goes (ActiveChanged)
//   key                Shift is pressed and let go: input, to Mutter's idle monitor and a saver
//   session_services [inhibit]     (inhibit: an idle inhibitor is held from the start)
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr const char* managerPath = "/org/gnome/SessionManager";
constexpr const char* managerInterface = "org.gnome.SessionManager";
constexpr const char* inhibitorPath = "/org/gnome/SessionManager/Inhibitor1";
constexpr const char* shieldPath = "/org/gnome/ScreenSaver";
constexpr const char* shieldInterface = "org.gnome.ScreenSaver";
constexpr std::uint32_t inhibitIdle = 8;

struct Services {
    sd_bus* bus = nullptr;
    sd_event* event = nullptr;
    bool inhibited = false;
    bool locked = false;
    std::string pending;  // a line not yet ended
    std::string handPath; // Mutter's remote-desktop session
};

int isInhibited(sd_bus_message* call, void* data, sd_bus_error*) {
    std::uint32_t flags = 0;
    if (int r = sd_bus_message_read(call, "u", &flags); r < 0)
        return r;
    return sd_bus_reply_method_return(
        call, "b", static_cast<Services*>(data)->inhibited && (flags & inhibitIdle));
}

int getActive(sd_bus_message* call, void* data, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "b", static_cast<Services*>(data)->locked);
}

const sd_bus_vtable managerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("IsInhibited", "u", "b", isInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("InhibitorAdded", "o", 0), SD_BUS_SIGNAL("InhibitorRemoved", "o", 0),
    SD_BUS_VTABLE_END};

const sd_bus_vtable shieldTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetActive", "", "b", getActive, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ActiveChanged", "b", 0), SD_BUS_VTABLE_END};

constexpr const char* handName = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* handInterface = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr std::uint32_t leftShift = 42; // the evdev key code

bool takeHand(Services& services) {
    sd_bus_message* reply = nullptr;
    const char* path = nullptr;
    if (sd_bus_call_method(services.bus, handName, "/org/gnome/Mutter/RemoteDesktop", handName,
                           "CreateSession", nullptr, &reply, "") >= 0 &&
        sd_bus_message_read(reply, "o", &path) > 0)
        services.handPath = path;
    sd_bus_message_unref(reply);
    return !services.handPath.empty() &&
           sd_bus_call_method(services.bus, handName, services.handPath.c_str(), handInterface,
                              "Start", nullptr, nullptr, "") >= 0;
}

int keyAnswered(sd_bus_message* reply, void*, sd_bus_error*) {
    if (const sd_bus_error* error = sd_bus_message_get_error(reply))
        std::fprintf(stderr, "session_services: no key press: %s\n", error->message);
    return 0;
}

// Not waited for: while it handles the first key Mutter asks the session manager, this program,
// for its properties, and waiting here would leave that unanswered until the call timed out.
void pressKey(Services& services) {
    for (const int pressed : {1, 0})
        sd_bus_call_method_async(services.bus, nullptr, handName, services.handPath.c_str(),
                                 handInterface, "NotifyKeyboardKeycode", keyAnswered, nullptr, "ub",
                                 leftShift, pressed);
}

void obey(Services& services, const std::string& order) {
    if (order == "inhibit" || order == "release") {
        services.inhibited = order == "inhibit";
        sd_bus_emit_signal(services.bus, managerPath, managerInterface,
                           services.inhibited ? "InhibitorAdded" : "InhibitorRemoved", "o",
                           inhibitorPath);
    } else if (order == "lock" || order == "unlock") {
        services.locked = order == "lock";
        sd_bus_emit_signal(services.bus, shieldPath, shieldInterface, "ActiveChanged", "b",
                           services.locked);
    } else if (order == "key") {
        pressKey(services);
    } else if (!order.empty()) {
        std::fprintf(stderr, "session_services: unknown order '%s'\n", order.c_str());
    }
}

int input(sd_event_source*, int fd, std::uint32_t, void* data) {
    auto& services = *static_cast<Services*>(data);
    char chunk[256];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0)
        return sd_event_exit(services.event, 0); // the test closed its end
    services.pending.append(chunk, got);
    for (std::size_t end; (end = services.pending.find('\n')) != std::string::npos;) {
        obey(services, services.pending.substr(0, end));
        services.pending.erase(0, end + 1);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    Services services;
    services.inhibited = argc > 1 && std::strcmp(argv[1], "inhibit") == 0;
    if (sd_bus_open_user(&services.bus) < 0 || sd_event_default(&services.event) < 0 ||
        sd_bus_attach_event(services.bus, services.event, 0) < 0 ||
        sd_bus_add_object_vtable(services.bus, nullptr, managerPath, managerInterface, managerTable,
                                 &services) < 0 ||
        sd_bus_add_object_vtable(services.bus, nullptr, shieldPath, shieldInterface, shieldTable,
                                 &services) < 0 ||
        !takeHand(services) || // before the names: nothing asks this program yet
        sd_bus_request_name(services.bus, "org.gnome.SessionManager", 0) < 0 ||
        sd_bus_request_name(services.bus, "org.gnome.ScreenSaver", 0) < 0 ||
        sd_event_add_io(services.event, nullptr, STDIN_FILENO, EPOLLIN, input, &services) < 0) {
        std::fprintf(stderr, "session_services: the session bus is not usable\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const int status = sd_event_loop(services.event);
    sd_bus_flush_close_unref(services.bus);
    sd_event_unref(services.event);
    return status < 0 ? 1 : 0;
}
