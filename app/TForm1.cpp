#include "TForm1.h"

#include "SaverInput.h"

void TForm1::FormCreate() {
    view.setScreenSaverRunning(true);
    scene = std::make_unique<TOrvane>(&view.image(), view.platform());
    overrides.applyTo(*scene);
    clock.start(view.platform(), view.image(), [this] { scene->step(); });
}

void TForm1::FormDestroy() {
    clock.stop(); // no tick may reach a scene that is gone
    scene.reset();
    view.setScreenSaverRunning(false);
}

void TForm1::FormResize() {
    if (scene)
        scene->layoutMoons();
}

void TForm1::FormShow() {
    view.hideApplicationWindow();
}

void TForm1::FormKeyDown() {
    view.close();
}

void TForm1::Image1MouseDown() {
    view.close();
}

void TForm1::Image1MouseMove() {
    if (mouseMoveCloses())
        view.close();
}

void TForm1::Image1MouseMove(int x, int y) {
    if (mouseMoveCloses(x, y))
        view.close();
}
