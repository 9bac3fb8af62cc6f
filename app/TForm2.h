#pragma once
#include <memory>
#include <string>

#include "RunningScene.h"
#include "WindowView.h"
#include "Overrides.h"
#include "platform/ImageControl.h"
#include "platform/Platform.h"

// The preview: animates inside a window that the host names on the command line, filling it,
// and closes when the host tells it to (or goes away).
class TForm2 {
public:
    class View : public WindowView {
    public:
        // Makes this window a child of the host's window. Throws when there is no such window.
        virtual void setParentWindow(long long host) = 0;
        // Starts watching for the host's signals to close (a system command, its destruction).
        virtual void watchHost(long long host) = 0;
        // Size of the host window's client area, which the preview fills.
        virtual std::pair<int, int> hostSize(long long host) = 0;
        // Sets the client area's size; a change of size reaches FormResize.
        virtual void setClientSize(int width, int height) = 0;
    };

    // `host` is the second command-line argument, "" when there is none; `overrides` replace
    // the settings for this run (an XScreenSaver hack's options).
    TForm2(View& view, std::string host, Overrides overrides = {})
        : view(view), hostArgument(std::move(host)), overrides(overrides) {}

    void FormCreate();
    void FormDestroy();
    void FormResize();
    void FormShow();
    // A message from the host that must end the preview (a system command on Windows).
    void hostAsksToClose();
    // The frame-rate overlay in the lower-left corner, from now on.
    void setShowFrameRate(bool show) { running.clock.setShowFrameRate(show); }

    // The size that the preview has on its own, without a host.
    static constexpr int designWidth = 193;
    static constexpr int designHeight = 144;

    RunningScene running;

private:
    View& view;
    std::string hostArgument;
    Overrides overrides;
};
