#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "../antialiasing/TAntiAliasing.h"
#include "../platform/threads/BandWorkers.h"
#include "../platform/ImageControl.h"
#include "../platform/memory/PixelMemory.h"
#include "../platform/Processors.h"
#include "Settings.h"
#include "SunOrbit.h"

class RandomGenerator;
struct RowKernels;
struct SceneDescription;
struct SeededScene;

// The scene: moons, sun and a per-pixel record, drawn into one image control. It draws a frame
// when told to (step); what tells it, and when, is the window's frame clock. Its two settings
// come from a settings store and go back to it on saveSettings; the scene itself touches no file.
//
// The moons stand still between layouts, so which moon is in front at each pixel, and at what
// depth, is worked out once per layout into a per-pixel record; a frame then lights each
// covered pixel from the sun, smooths the edges and marks the sun (Frame.cpp).
//
// The record is the depth and the winning moon's index, six bytes a pixel. Everything else a
// frame needs at a pixel follows from them: the moon's centre and colour, the normal (x - cx,
// y - cy, depth - cz) and its length, the same integers and the same correctly rounded root
// whenever they are worked out. A frame works them out as it goes, in registers: streaming
// them from memory would cost more than the few instructions that rebuild them.
//
// Its state changes only through the operations below; SceneView reads it.
class TOrvane {
public:
    struct CVector3D {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t z = 0;
        bool operator==(const CVector3D&) const = default;
    };

    struct COrvane {
        std::int32_t colour = 0; // 0x00RRGGBB
        std::int32_t radius = 0;
        CVector3D centre;
    };

    // A damaged settings file can hold any count; the scene keeps within 0 to this many moons,
    // forty times what the settings dialog offers, so that such a file cannot exhaust memory.
    static constexpr std::int32_t maximumMoonCount = 10000;
    static constexpr std::int32_t defaultMoonCount = Settings::defaultMoonCount;

    // A scene whose settings come from `settings`, its moons laid out at random on the picture
    // of `image`; its workers run on `processors`, its sun on `sun`, which its frames move on.
    TOrvane(ImageControl* image, Processors& processors, SettingsStore& settings, SunOrbit& sun);
    // A scene of the given moons and sun flag, in their order, on the picture of `image`: no
    // settings and no random layout.
    TOrvane(ImageControl* image, Processors& processors, const SceneDescription& description,
            SunOrbit& sun);
    // A scene of the given moon count and sun flag, laid out once on the picture of `image` from
    // the description's seed: no settings, and the process's random numbers left alone.
    TOrvane(ImageControl* image, Processors& processors, const SeededScene& description,
            SunOrbit& sun);
    ~TOrvane();
    TOrvane(const TOrvane&) = delete;
    TOrvane& operator=(const TOrvane&) = delete;

    int getMoonCount() const { return static_cast<int>(moons.size()); }
    void setMoonCount(std::int32_t count);
    bool getShowSun() const { return showSun; }
    void setShowSun(bool value) { showSun = value; }

    void layoutMoons();
    // One frame: the picture drawn with the sun at the orbit's angle, and the orbit moved on.
    void step();
    // A frame with the sun at `angle`, the orbit left where it is: for a runner that draws
    // several pictures a tick at one angle and moves the sun once.
    void drawAt(double angle);
    void loadSettings();
    void saveSettings();

    // The rendering passes of a frame, each on its own: step runs them together.
    void buildBuffers();
    // Puts the sun where an orbit angle places it over this picture.
    void placeSun(double angle);
    void shadeMoons();
    void drawSun();

private:
    friend class SceneView;

    // The picture sized to the control, within the largest picture a scene draws, and black.
    void sizePicture();

    void shadeRows(std::int32_t rowFrom, std::int32_t rowTo);
    // Row y of the picture, `width` words, into `row`: every covered pixel lit, the others black.
    // A row that the record does not reach is all black.
    void shadeRow(std::int32_t y, std::uint32_t* row) const;
    // The rebuild of one band of rows.
    void drawDepths(std::int32_t rowFrom, std::int32_t rowTo);
    // Every row shaded and both smoothing passes run over it, band by band.
    void drawFrame();

    bool showSun = true;
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::unique_ptr<TAntiAliasing> antiAliasing;
    ImageControl* image;
    SunOrbit& sun;
    std::vector<std::unique_ptr<COrvane>> moons;
    // The per-pixel record, one element per pixel at y * width + x. depthBuffer holds the depth
    // of the front surface, INT_MIN where no moon covers the pixel; pixelMoon the index in
    // `moons` of the moon in front, noMoon (rebuild::noMoon) where none.
    PixelBuffer<std::int32_t> depthBuffer;
    PixelBuffer<std::uint16_t> pixelMoon;
    CVector3D sunPosition;

    SettingsStore* settings = nullptr; // none for a scene made from a description
    // What the layouts draw from: the process's generator, or for a seeded scene its own.
    std::unique_ptr<RandomGenerator> ownRandom;
    RandomGenerator* random;
    const RowKernels& kernels;         // the row loops of the processors' instruction set
    // The processors' team (Processors::workers), which runs every pass's bands: the rebuild's,
    // the shading's and both smoothing passes'.
    BandWorkers& workers;
    // The rows just outside each band of a frame, drawn by the band for itself (Frame.cpp).
    std::vector<std::uint32_t> bandEdges;
};
