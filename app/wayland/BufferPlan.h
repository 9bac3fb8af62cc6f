#pragma once
#include <utility>

// How a surface that covers a whole output is drawn: the size of its buffer and how the
// compositor maps the buffer onto the surface. A whole-number wl_output scale is all that old
// compositors say, and it is the fractional scale rounded up (1.5 is told as 2): a buffer drawn
// at it is shrunk by the compositor, blurring every pixel. With wp_viewporter the buffer can
// have any size, so it takes the output's own pixels: the size the fractional scale gives where
// the compositor tells it, else the output's mode.
struct BufferPlan {
    int width = 0;
    int height = 0;
    int bufferScale = 1;   // wl_surface.set_buffer_scale
    bool viewport = false; // the buffer is mapped onto the logical size by wp_viewport
};

// What the compositor told about an output and a surface on it.
struct OutputFacts {
    int modeWidth = 0; // the current mode, in the output's pixels, before its transform
    int modeHeight = 0;
    int transform = 0; // wl_output_transform: 90 and 270 (flipped or not) swap the mode's sides
    int scale = 1;     // wl_output.scale
    int preferredScale120 = 0; // wp_fractional_scale_v1's preferred scale in 120ths; 0: unknown
};

// The output's mode as the surface sees it: a quarter turn swaps its sides.
std::pair<int, int> turnedModeSize(const OutputFacts& output);

BufferPlan planBuffer(int logicalWidth, int logicalHeight, const OutputFacts& output,
                      bool haveViewporter);
