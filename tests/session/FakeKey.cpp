// Presses and releases a key on KWin through its fake input protocol, for a headless KWin whose
// seat has no keyboard and no virtual-keyboard protocol. KWin offers the protocol only to the
// clients it trusts (or to all with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
//   fake_key [KEYCODE]   (a Linux key code; left Shift by default)
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace {
constexpr std::uint32_t keyboardVersion = 4; // the first with keyboard_key
constexpr std::uint32_t pressed = 1, released = 0;

org_kde_kwin_fake_input* fakeInput = nullptr;

const wl_registry_listener registryListener = {
    .global =
        [](void*, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t version) {
            if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
                version >= keyboardVersion)
                fakeInput = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
                    registry, name, &org_kde_kwin_fake_input_interface, keyboardVersion));
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};
} // namespace

int main(int argc, char** argv) {
    const std::uint32_t key = argc > 1 ? std::atoi(argv[1]) : KEY_LEFTSHIFT;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "fake_key: no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "fake_key: the compositor offers no org_kde_kwin_fake_input 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "fake_key", "a key for a test");
    org_kde_kwin_fake_input_keyboard_key(fakeInput, key, pressed);
    org_kde_kwin_fake_input_keyboard_key(fakeInput, key, released);
    const bool ok = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
