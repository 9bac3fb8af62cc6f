#pragma once
#include <memory>

#include "PixelBox.h"
#include "app/RunOptions.h"
#include "app/RunningScene.h"
#include "platform/ImageControl.h"
#include "platform/Processors.h"
#include "settings/SettingsStore.h"
#include "scene/TOrvane.h"

// One output's share of the Wayland saver, without Wayland: the runner that every window's
// scene runs in, on the output's picture (the scene, the run's options and the overlay), and
// which pixels each frame may have changed, so that the compositor reads only those again.
//
// Only three things put anything but black into a frame: the moons (the smoothing changes
// covered pixels only, never the background), the sun's marker and the overlay. The moons stand
// still between layouts, so a frame can differ from the one before only inside the moons' box,
// around the marker's old and new places, and under the overlay's old and new text.
class OutputScene {
public:
    // The scene's sun is `sun`, which every output shares and the saver moves once a tick.
    OutputScene(ImageControl& image, Processors& processors, SettingsStore& settings,
                SunOrbit& sun, const RunOptions& options);

    // Lays the moons out afresh for the image's size, as a resized saver window does.
    void resize();
    // Draws the frame of the sun's present angle, leaving the sun where it is; returns the box of the pixels that may differ from the last frame
    // drawn (the whole picture after a layout).
    PixelBox drawFrame();

    const TOrvane& scene() const { return *running.scene(); }

private:
    PixelBox moonsBox() const;
    PixelBox sunBox() const;

    ImageControl& image;
    // Ticked by the saver's one clock, which gives every output its frame.
    RunningScene running;
    bool wholePicture = true;
    // The box of every moon: they stand still between layouts, so it is worked out at each.
    PixelBox moons;
    PixelBox lastSun;
    PixelBox lastOverlay;
};
