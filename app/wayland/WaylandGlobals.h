#pragma once
#include <functional>

#include "app/RunOptions.h"
#include "platform/Processors.h"
#include "scene/SunOrbit.h"
#include "settings/SettingsStore.h"

struct wl_compositor;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;

// What every output's surface shares: the compositor's globals, the saver's options, and what
// a surface tells the saver.
struct WaylandGlobals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr; // null where the compositor lacks layer-shell
    xdg_wm_base* windowManager = nullptr;      // the fallback: full-screen windows
    wp_viewporter* viewporter = nullptr;       // null where buffers must be a whole scale's
    wp_fractional_scale_manager_v1* fractionalScale = nullptr; // null where not told
    Processors* processors = nullptr;
    SettingsStore* settings = nullptr; // one for every output
    RunOptions run;                    // every output's
    SunOrbit* sun = nullptr;           // one for every output: the saver moves it once a tick
    // A surface can take a frame (it was configured, or the compositor asked for the next one).
    std::function<void()> surfaceReady;
    // The saver must end (its window was closed).
    std::function<void()> close;
};
