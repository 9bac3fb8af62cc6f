#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "Overrides.h"
#include "RunningScene.h"
#include "WindowView.h"
#include "platform/ImageControl.h"
#include "platform/Platform.h"

// The saver window: covers the screen with the animation and closes on input.
class TForm1 {
public:
    // What the behaviour needs of the toolkit's window.
    class View : public WindowView {
    public:
        // Tells the system that a screen saver is running, or no longer is.
        virtual void setScreenSaverRunning(bool running) = 0;
        // Where the pointer is, in the window's pixels, when the shell can ask. A shell whose
        // system sends a move when the window appears under the pointer (Windows) need not:
        // that first move only shows where the pointer rests.
        virtual std::optional<std::pair<int, int>> pointerPosition() { return std::nullopt; }
    };

    // `overrides` replace the settings for this run (an XScreenSaver hack's options).
    explicit TForm1(View& view, Overrides overrides = {}) : view(view), overrides(overrides) {}

    void FormCreate();
    void FormDestroy();
    void FormResize();
    // Also learns where the pointer rests, so that the user's first move is counted.
    void FormShow();
    void FormKeyDown();
    void Image1MouseDown();
    void Image1MouseMove();
    // A move to (x, y) in the window's pixels, where the shell knows them: jitter not counted.
    void Image1MouseMove(int x, int y);
    // The frame-rate overlay in the lower-left corner, from now on.
    void setShowFrameRate(bool show) { running.clock.setShowFrameRate(show); }

    RunningScene running;

private:
    View& view;
    Overrides overrides;
};
