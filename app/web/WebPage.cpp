// Orvane in a web page: the scene drawn by WebAssembly into the page's canvas.
//
// Threads: main() does not run on the page's thread but on a worker of its own (the build's
// PROXY_TO_PTHREAD), so it may block: it sleeps until the next 40 ms tick, draws the frame with
// the scene's band workers (more workers of the build's pool), and hands the picture to the
// page's thread, waiting while that thread copies it into the canvas. The page's thread never
// waits for a frame: what it tells the scene (the canvas's size, the moon count, the sun) it only
// stores in PageChoices, and the frame loop takes the news before each frame.
//
// Paused, the loop keeps the last frame on the canvas and draws only when a choice changes the
// picture: that frame again, at the sun's angle where it stood.
#include <emscripten.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "FixedFrames.h"
#include "app/FrameClock.h"
#include "app/RunningScene.h"
#include "platform/Processors.h"
#include "platform/TickSchedule.h"
#include "platform/headless/HeadlessImage.h"
#include "scene/TOrvane.h"
#include "settings/SettingsStore.h"

namespace {
// How often the loop looks whether the page can take its first frame.
constexpr std::chrono::milliseconds sizeWait{10};

// What the page has asked for: written by the page's thread, read by the frame loop. One per
// process, as the page is: the exported functions below are the page's only way in.
struct PageChoices {
    // The canvas's width and height in device pixels, as one value so that a frame never takes
    // the width of one size with the height of another.
    struct Size {
        int width = 0;
        int height = 0;
    };
    std::atomic<Size> size{};
    std::atomic<int> moons{Settings::defaultMoonCount};
    std::atomic<bool> showSun{true};
    // Whether the page can be seen: a hidden page (another tab, a minimised window) gets no
    // frames, as the other shells draw none that nobody sees.
    std::atomic<bool> visible{true};
    // Whether the sun stands still (the page's pause, and where the reader asks for less motion).
    std::atomic<bool> paused{false};
};
PageChoices choices;

// Whether a frame would be seen: the page is shown, and the canvas has pixels (an ImageData of
// no pixels cannot even be made).
bool drawable() {
    const PageChoices::Size size = choices.size.load();
    return choices.visible.load() && size.width > 0 && size.height > 0;
}

// The picture's words 0x00RRGGBB as the canvas's bytes red, green, blue, opaque, and shown by
// the page's thread; returns once the page has copied them.
void show(HeadlessImage& image, std::vector<std::uint32_t>& rgba) {
    const int width = image.pictureWidth(), height = image.pictureHeight();
    rgba.resize(static_cast<std::size_t>(width) * height);
    const std::uint32_t* pixels = image.scanLine(0);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t word = pixels[i];
        rgba[i] = 0xFF000000u | (word & 0xFFu) << 16 | (word & 0xFF00u) | (word >> 16 & 0xFFu);
    }
    // Copied into an ImageData of the page's, kept from frame to frame: one cannot be made on the
    // shared memory itself, and making one from it element by element is a hundred times slower.
    MAIN_THREAD_EM_ASM(
        {
            let picture = Module.orvanePicture;
            if (!picture || picture.width != $1 || picture.height != $2)
                picture = Module.orvanePicture = new ImageData($1, $2);
            picture.data.set(HEAPU8.subarray($0, $0 + $1 * $2 * 4));
            Module.orvaneShow(picture);
        },
        rgba.data(), width, height);
}

// Brings the scene to what the page asks for, through what the settings dialog's controls call: a
// new size or moon count lays the moons out again. True when anything changed.
bool follow(RunningScene& running, HeadlessImage& image) {
    const bool showSun = choices.showSun.load();
    const bool sunChanged = showSun != running.scene()->getShowSun();
    running.setShowSun(showSun);
    const int moons = choices.moons.load();
    const PageChoices::Size size = choices.size.load();
    if (moons == running.scene()->getMoonCount() && size.width == image.width() &&
        size.height == image.height())
        return sunChanged;
    image.resize(size.width, size.height);
    running.setMoonCount(moons);
    return true;
}
} // namespace

extern "C" {
// The canvas's size in device pixels: its size on the page times the device pixel ratio.
EMSCRIPTEN_KEEPALIVE void orvaneSetSize(int width, int height) {
    choices.size = {width > 0 ? width : 0, height > 0 ? height : 0};
}
EMSCRIPTEN_KEEPALIVE void orvaneSetMoons(int count) {
    choices.moons = count < Settings::fewestMoons ? Settings::fewestMoons
                    : count > Settings::mostMoons ? Settings::mostMoons
                                                  : count;
}
EMSCRIPTEN_KEEPALIVE void orvaneSetShowSun(int show) {
    choices.showSun = show != 0;
}
EMSCRIPTEN_KEEPALIVE void orvaneSetVisible(int visible) {
    choices.visible = visible != 0;
}
EMSCRIPTEN_KEEPALIVE void orvaneSetPaused(int paused) {
    choices.paused = paused != 0;
}
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
        // The page's check: the frame that every native build draws for the fixed scene.
        std::printf("fixed frame hash %llu\n",
                    static_cast<unsigned long long>(fixedFrames::hashAt(0.0)));
    }
    while (!drawable())
        std::this_thread::sleep_for(sizeWait);

    const PageChoices::Size size = choices.size.load();
    HeadlessImage image(size.width, size.height);
    SystemProcessors processors;
    FixedSettings settings({choices.moons.load(), choices.showSun.load()});
    // The runner of every window's scene; this loop is its clock, and moves the sun.
    SunOrbit sun;
    RunningScene running;
    running.show(image, processors, settings, sun);
    std::vector<std::uint32_t> rgba;

    TickSchedule schedule(FrameClock::frameInterval);
    schedule.start(TickSchedule::Clock::now());
    bool drawn = false; // whether a frame is on the canvas
    for (;;) {
        std::this_thread::sleep_until(*schedule.due());
        if (!schedule.takeTick(TickSchedule::Clock::now()) || !drawable())
            continue;
        const bool changed = follow(running, image);
        if (drawn && choices.paused.load()) {
            if (!changed)
                continue;
            // The paused frame again, with the new choices: the sun stays where it was shown.
        } else if (drawn) {
            sun.advance();
        }
        running.tick();
        show(image, rgba);
        drawn = true;
    }
}
