#include "TForm1.h"

#include "SaverInput.h"

void TForm1::FormCreate() {
    view.setScreenSaverRunning(true);
    scene = std::make_unique<TOrvane>(&view.image(), true, view.platform());
    overrides.applyTo(*scene);
}

void TForm1::FormDestroy() {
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
