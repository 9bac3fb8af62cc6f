#include "TForm2.h"

#include "ModeChoice.h"

void TForm2::FormCreate() {
    running.start(view.image(), view.platform(), options);
    if (!running.unreadSettings().empty())
        view.settingsUnreadable(running.unreadSettings());
    // A number that is missing or no number throws here: the caller reports it, and the window
    // then runs on its own at its design size.
    const long long host = windowNumber(hostArgument);
    try {
        view.setParentWindow(host);
    } catch (...) {
        // A number that names no window: end with the message, rather than draw somewhere.
        view.close();
        throw;
    }
    view.watchHost(host);
    const auto [width, height] = view.hostSize(host);
    view.setClientSize(width, height);
}

void TForm2::FormDestroy() {
    running.stop();
}

void TForm2::FormResize() {
    running.resized();
}

void TForm2::FormShow() {
    view.hideApplicationWindow();
}

void TForm2::hostAsksToClose() {
    view.close();
}
