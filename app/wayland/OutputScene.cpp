/*
 * Runs one output's scene and works out a box around the pixels each frame may have changed. The
 * moons' box is computed at construction and at each resize, while the boxes of the sun and
 * overlay are computed per frame and kept for the next one, so that their old places are covered
 * too.
 */
#include "OutputScene.h"

#include <string>

#include "app/PixelText.h"
#include "scene/SceneView.h"

namespace {
// The overlay's box: its lines in the lower-left corner with their shadows (see PixelText).
PixelBox overlayBox(const std::vector<std::string>& lines, int pictureHeight) {
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    const int scale = pixelText::scaleFor(pictureHeight);
    const int count = static_cast<int>(lines.size());
    const int top =
        pictureHeight - pixelText::margin * scale - (count * pixelText::lineHeight - 2) * scale;
    const int right =
        (pixelText::margin + static_cast<int>(longest) * pixelText::advance + 1) * scale;
    return {0, top, right, pictureHeight};
}
} // namespace

OutputScene::OutputScene(ImageControl& image, Processors& processors, SettingsStore& settings,
                         SunOrbit& sun, const RunOptions& options)
    : image(image) {
    running.show(image, processors, settings, sun, options);
    moons = moonsBox();
}

void OutputScene::resize() {
    running.resized();
    moons = moonsBox();
    wholePicture = true;
}

// Right and bottom are exclusive, hence the 1 added: a moon at x 100 with radius 20 spans 80 to
// 121. Without moons the box stays empty, which united() passes over.
PixelBox OutputScene::moonsBox() const {
    PixelBox box;
    for (const auto& moon : SceneView(scene()).moons()) {
        const auto& c = moon.centre;
        box = box.united(
            {c.x - moon.radius, c.y - moon.radius, c.x + moon.radius + 1, c.y + moon.radius + 1});
    }
    return box;
}

PixelBox OutputScene::sunBox() const {
    const SceneView view(scene());
    if (!view.showSun())
        return {};
    const auto s = view.sunPosition(); // the marker: a cross of five pixels around it
    return {s.x - 1, s.y - 1, s.x + 2, s.y + 2};
}

PixelBox OutputScene::drawFrame() {
    running.tick();
    // Read after the tick, so the box fits the frame just drawn. A hidden sun gives an empty box,
    // yet lastSun still covers the marker it left behind.
    const PixelBox sun = sunBox();
    PixelBox changed = wholePicture ? PixelBox{0, 0, image.pictureWidth(), image.pictureHeight()}
                                    : moons.united(sun).united(lastSun);
    lastSun = sun;
    if (running.showsFrameRate()) {
        const auto lines = running.frameRate().lines();
        const PixelBox overlay = overlayBox(lines, image.pictureHeight());
        changed = changed.united(overlay).united(lastOverlay);
        lastOverlay = overlay;
    }
    wholePicture = false;
    return changed.clippedTo(image.pictureWidth(), image.pictureHeight());
}
