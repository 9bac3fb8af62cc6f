#pragma once
#include <cstdint>
#include <memory>

#include "OutputScene.h"
#include "ShmImage.h"
#include "WaylandGlobals.h"

struct wl_callback;
struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

// The saver on one output: an overlay layer surface anchored to all four edges that takes the
// keyboard for itself (or, without layer-shell, a full-screen window on that output), drawn at
// the output's scale in its own pixels, one frame per frame callback at most.
class OutputSurface {
public:
    OutputSurface(WaylandGlobals& globals, wl_output* output);
    ~OutputSurface();
    OutputSurface(const OutputSurface&) = delete;
    OutputSurface& operator=(const OutputSurface&) = delete;

    // Configured, shown, and the compositor is ready for the next frame.
    bool ready() const;
    // Draws a frame into the free buffer and shows it, damaging only what changed.
    void draw();

    bool owns(const wl_surface* s) const { return s && s == surface; }

private:
    void outputDone();
    void makeSurface();
    void configured(int logicalWidth, int logicalHeight);
    void applySize();
    void dropSurface();

    WaylandGlobals& globals;
    wl_output* output;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* window = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_callback* frameCallback = nullptr;
    int scale = 1;        // as the output last said
    int appliedScale = 0; // as the buffers are drawn
    int modeWidth = 0;    // the output's current mode, in its pixels
    int modeHeight = 0;
    int logicalWidth = 0; // as the compositor configured the surface
    int logicalHeight = 0;
    int pendingWidth = 0; // a window's size before its configure ends
    int pendingHeight = 0;
    ShmImage image;
    std::unique_ptr<OutputScene> scene;

    friend struct OutputSurfaceListeners;
};
