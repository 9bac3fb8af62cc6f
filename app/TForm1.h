#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "RunOptions.h"
#include "RunningScene.h"
#include "SaverInput.h"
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

    // `options` are this run's (RunOptions.h).
    explicit TForm1(View& view, RunOptions options = {}) : view(view), options(options) {}

    void FormCreate();
    void FormDestroy();
    void FormResize();
    // Also learns where the pointer rests, so that the user's first move is counted.
    void FormShow();
    void FormKeyDown();
    void Image1MouseDown();
    // A move to (x, y) in the window's pixels: jitter not counted (SaverInput).
    void Image1MouseMove(int x, int y);

    RunningScene running;

private:
    View& view;
    RunOptions options;
    SaverInput input; // the moves counted in this saver's life
};
