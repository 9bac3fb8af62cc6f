#pragma once
#include <memory>
#include <string>

#include "RunningScene.h"
#include "WindowView.h"
#include "RunOptions.h"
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

    // `host` is the second command-line argument, "" when there is none; `options` are this
    // run's (RunOptions.h).
    TForm2(View& view, std::string host, RunOptions options = {})
        : view(view), hostArgument(std::move(host)), options(options) {}

    void FormCreate();
    void FormDestroy();
    void FormResize();
    void FormShow();
    // A message from the host that must end the preview (a system command on Windows).
    void hostAsksToClose();

    // The size that the preview has on its own, without a host.
    static constexpr int designWidth = 193;
    static constexpr int designHeight = 144;

    RunningScene running;

private:
    View& view;
    std::string hostArgument;
    RunOptions options;
};
