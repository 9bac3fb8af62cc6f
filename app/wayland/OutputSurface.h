#pragma once
#include <cstdint>
#include <memory>

#include "BufferPlan.h"
#include "OutputScene.h"
#include "ShmImage.h"
#include "WaylandGlobals.h"

struct wl_callback;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

// The saver on one output: an overlay layer surface anchored to all four edges that takes the
// keyboard for itself (or, without layer-shell, a full-screen window on that output), drawn in
// the output's own pixels (BufferPlan.h), one frame per frame callback at most.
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
    wp_viewport* viewport = nullptr;              // where the compositor has wp_viewporter
    wp_fractional_scale_v1* fractional = nullptr; // where it tells the fractional scale
    wl_callback* frameCallback = nullptr;
    OutputFacts facts;    // as the output and the compositor last said
    BufferPlan applied;   // as the buffers are drawn; none before the first configure
    int logicalWidth = 0; // as the compositor configured the surface
    int logicalHeight = 0;
    int pendingWidth = 0; // a window's size before its configure ends
    int pendingHeight = 0;
    ShmImage image;
    std::unique_ptr<OutputScene> scene;

    friend struct OutputSurfaceListeners;
};
