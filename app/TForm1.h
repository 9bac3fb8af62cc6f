#pragma once
#include <memory>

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
    };

    // `overrides` replace the settings for this run (an XScreenSaver hack's options).
    explicit TForm1(View& view, Overrides overrides = {}) : view(view), overrides(overrides) {}

    void FormCreate();
    void FormDestroy();
    void FormResize();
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
