/*
 * Turns the saver window's events into calls: creation and destruction start and stop the scene,
 * input closes the window.
 */
#include "TForm1.h"

void TForm1::FormCreate() {
    view.setScreenSaverRunning(true);
    running.start(view.image(), view.platform(), options);
    if (!running.unreadSettings().empty())
        view.settingsUnreadable(running.unreadSettings());
}

void TForm1::FormDestroy() {
    running.stop();
    view.setScreenSaverRunning(false);
}

void TForm1::FormResize() {
    running.resized();
}

void TForm1::FormShow() {
    view.hideApplicationWindow();
    // Without a position, the resting place stays unknown and the first move merely sets it.
    if (const auto at = view.pointerPosition())
        input.mouseRestsAt(at->first, at->second);
}

void TForm1::FormKeyDown() {
    view.close();
}

void TForm1::Image1MouseDown() {
    view.close();
}

void TForm1::Image1MouseMove(int x, int y) {
    if (input.mouseMoveCloses(x, y))
        view.close();
}
