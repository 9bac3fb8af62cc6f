/*
 * Carries one output from its first events to frames on the screen. The output's events fill in
 * the facts, and its done event makes the surface; the compositor's configure then gives the
 * logical size, from which applySize() plans the buffer and creates the scene or lays it out
 * again. From then on draw() commits a frame and requests a callback, and ready() stays false
 * until that callback has fired. Listeners receive the object's address as their data, so it must
 * stay in place while its proxies live, which is why it cannot be copied.
 */
#include "OutputSurface.h"

#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {
constexpr const char* layerNamespace = "orvane";
constexpr std::uint32_t allEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
constexpr std::int32_t overPanels = -1; // an exclusive zone of -1: panels do not push it aside
constexpr std::uint32_t exclusiveKeyboard = 1; // keys go to this surface alone
} // namespace

// The compositor's events, turned into calls on the surface they are for.
struct OutputSurfaceListeners {
    static OutputSurface& of(void* data) { return *static_cast<OutputSurface*>(data); }

    // Geometry, mode and scale arrive as separate events and are only stored here; acting waits
    // for done, so that no buffer is planned from a half-updated set of facts.
    static constexpr wl_output_listener output = {
        .geometry = [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t, const char*, const char*,
                       std::int32_t transform) { of(data).facts.transform = transform; },
        .mode =
            [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
               std::int32_t) {
                // An output may announce several modes, and only the current one says how many
                // pixels it shows now.
                if (flags & WL_OUTPUT_MODE_CURRENT) {
                    of(data).facts.modeWidth = width;
                    of(data).facts.modeHeight = height;
                }
            },
        .done = [](void* data, wl_output*) { of(data).outputDone(); },
        .scale = [](void* data, wl_output*, std::int32_t factor) { of(data).facts.scale = factor; },
        .name = [](void*, wl_output*, const char*) {},
        .description = [](void*, wl_output*, const char*) {},
    };

    static constexpr zwlr_layer_surface_v1_listener layer = {
        .configure =
            [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
               std::uint32_t height) {
                zwlr_layer_surface_v1_ack_configure(layer, serial);
                of(data).configured(static_cast<int>(width), static_cast<int>(height));
            },
        // The output went away or the compositor took the surface back: nothing to draw on.
        .closed = [](void* data, zwlr_layer_surface_v1*) { of(data).dropSurface(); },
    };

    static constexpr xdg_surface_listener window = {
        .configure =
            [](void* data, xdg_surface* window, std::uint32_t serial) {
                xdg_surface_ack_configure(window, serial);
                OutputSurface& s = of(data);
                // The toplevel's configure comes first and only stores its size; this event closes
                // the sequence, so the size is applied here, once, after the acknowledgement.
                s.configured(s.pendingWidth, s.pendingHeight);
            },
    };

    static constexpr xdg_toplevel_listener toplevel = {
        .configure =
            [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
                of(data).pendingWidth = width;
                of(data).pendingHeight = height;
            },
        .close = [](void* data, xdg_toplevel*) { of(data).globals.close(); },
        .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
        .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
    };

    static constexpr wp_fractional_scale_v1_listener fractional = {
        .preferred_scale =
            [](void* data, wp_fractional_scale_v1*, std::uint32_t scale120) {
                OutputSurface& s = of(data);
                s.facts.preferredScale120 = static_cast<int>(scale120);
                // The scale can arrive before the first configure. There is no logical size to
                // multiply then, so it is only stored, and configured() picks it up through
                // applySize().
                if (s.logicalWidth > 0)
                    s.applySize();
            },
    };

    static constexpr wl_callback_listener frame = {
        .done =
            [](void* data, wl_callback* callback, std::uint32_t) {
                wl_callback_destroy(callback);
                OutputSurface& s = of(data);
                // Cleared because the callback is now destroyed: ready() takes null to mean that
                // the last frame's callback has come, and dropSurface() would otherwise destroy it
                // a second time.
                s.frameCallback = nullptr;
                s.globals.surfaceReady();
            },
    };
};

OutputSurface::OutputSurface(WaylandGlobals& globals, wl_output* output)
    : globals(globals), output(output), image(globals.shm) {
    wl_output_add_listener(output, &OutputSurfaceListeners::output, this);
}

OutputSurface::~OutputSurface() {
    dropSurface();
    wl_output_destroy(output);
}

// Can run twice, as when a closed surface is later destructed, because each pointer is nulled
// after its object is destroyed. The order matters: the toplevel goes before its xdg_surface, and
// the role objects go before the wl_surface. Zeroing the logical size keeps later output events
// from calling applySize() without a surface. The applied plan is kept, so outputDone() does not
// bring back a surface that had already been configured.
void OutputSurface::dropSurface() {
    scene.reset(); // before the buffers it draws into go
    image.setPictureSize(0, 0);
    if (frameCallback)
        wl_callback_destroy(frameCallback);
    frameCallback = nullptr;
    if (fractional)
        wp_fractional_scale_v1_destroy(fractional);
    if (viewport)
        wp_viewport_destroy(viewport);
    if (layer)
        zwlr_layer_surface_v1_destroy(layer);
    if (toplevel)
        xdg_toplevel_destroy(toplevel);
    if (window)
        xdg_surface_destroy(window);
    if (surface)
        wl_surface_destroy(surface);
    fractional = nullptr;
    viewport = nullptr;
    layer = nullptr;
    toplevel = nullptr;
    window = nullptr;
    surface = nullptr;
    logicalWidth = logicalHeight = 0;
}

// The output has told all it has to say: its scale and mode are known, and the surface can be
// made (or its buffers made anew for a new scale or mode).
void OutputSurface::outputDone() {
    // A done that arrives between makeSurface() and the first configure takes neither branch: the
    // surface exists, but its logical width is still 0.
    if (!surface && applied.width == 0)
        makeSurface();
    else if (logicalWidth > 0)
        applySize();
}

void OutputSurface::makeSurface() {
    surface = wl_compositor_create_surface(globals.compositor);
    if (globals.viewporter)
        viewport = wp_viewporter_get_viewport(globals.viewporter, surface);
    if (globals.fractionalScale) {
        fractional =
            wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractionalScale, surface);
        wp_fractional_scale_v1_add_listener(fractional, &OutputSurfaceListeners::fractional, this);
    }
    if (globals.layerShell) {
        layer = zwlr_layer_shell_v1_get_layer_surface(
            globals.layerShell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, layerNamespace);
        zwlr_layer_surface_v1_add_listener(layer, &OutputSurfaceListeners::layer, this);
        zwlr_layer_surface_v1_set_anchor(layer, allEdges);
        zwlr_layer_surface_v1_set_exclusive_zone(layer, overPanels);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, exclusiveKeyboard);
    } else {
        window = xdg_wm_base_get_xdg_surface(globals.windowManager, surface);
        xdg_surface_add_listener(window, &OutputSurfaceListeners::window, this);
        toplevel = xdg_surface_get_toplevel(window);
        xdg_toplevel_add_listener(toplevel, &OutputSurfaceListeners::toplevel, this);
        xdg_toplevel_set_title(toplevel, "Orvane");
        xdg_toplevel_set_app_id(toplevel, "orvane");
        xdg_toplevel_set_fullscreen(toplevel, output);
    }
    wl_surface_commit(surface); // no buffer yet: the compositor answers with a configure
}

void OutputSurface::configured(int width, int height) {
    // A window that the compositor leaves to choose its own size takes the whole output.
    const int outputScale = facts.scale > 0 ? facts.scale : 1;
    // Each side falls back on its own when the compositor sends 0. A 3840x2160 mode turned by 90
    // degrees at scale 2 is seen as 2160x3840 and gives a logical size of 1080x1920.
    const auto [modeWidth, modeHeight] = turnedModeSize(facts);
    logicalWidth = width > 0 ? width : modeWidth / outputScale;
    logicalHeight = height > 0 ? height : modeHeight / outputScale;
    applySize();
}

// The buffer's size, scale and viewport take effect together with the next frame's buffer.
void OutputSurface::applySize() {
    // With a viewport, a logical size of 2560x1440 and a preferred scale of 180/120, the plan is a
    // 3840x2160 buffer at buffer scale 1, which the viewport maps back onto 2560x1440.
    applied = planBuffer(logicalWidth, logicalHeight, facts, viewport != nullptr);
    wl_surface_set_buffer_scale(surface, applied.bufferScale);
    if (viewport) {
        if (applied.viewport)
            wp_viewport_set_destination(viewport, logicalWidth, logicalHeight);
        else
            wp_viewport_set_destination(viewport, -1, -1); // unset: the buffer's scale rules
    }
    // The image gets its size before the scene is made, since the scene's constructor already lays
    // the moons out on it. An existing scene is laid out again only if the picture's size differs
    // from the image's.
    image.resize(applied.width, applied.height);
    if (!scene)
        scene = std::make_unique<OutputScene>(image, *globals.processors, *globals.settings,
                                              *globals.sun, globals.run);
    else if (image.width() != image.pictureWidth() || image.height() != image.pictureHeight())
        scene->resize();
    globals.surfaceReady();
}

// The scene exists from the first applySize() until dropSurface(), so true also means that draw()
// may dereference it.
bool OutputSurface::ready() const {
    return scene && !frameCallback && image.canDraw();
}

void OutputSurface::draw() {
    const PixelBox changed = scene->drawFrame();
    // Attach, damage and the callback request are all pending state that the commit at the end
    // applies together, so the callback must be requested before it to belong to this frame. The
    // damage is given in buffer pixels, the same units as the scene's box, and needs no conversion
    // for scale or viewport.
    wl_surface_attach(surface, image.present(), 0, 0);
    if (!changed.empty())
        wl_surface_damage_buffer(surface, changed.left, changed.top, changed.width(),
                                 changed.height());
    frameCallback = wl_surface_frame(surface);
    wl_callback_add_listener(frameCallback, &OutputSurfaceListeners::frame, this);
    wl_surface_commit(surface);
}
