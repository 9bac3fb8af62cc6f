#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../antialiasing/TAntiAliasing.h"
#include "../platform/BandWorkers.h"
#include "../platform/ImageControl.h"
#include "../platform/PixelMemory.h"
#include "../platform/Platform.h"

struct RowKernels;

// The sun's orbit angle in radians, shared by every scene in the process: each frame of any
// scene moves the sun of all of them. Starts at 0.0, grows by 0.05 a frame, never wraps.
extern double sunAngle;

// The scene: moons, sun, a per-pixel record and settings, drawn into one image control. It draws
// a frame when told to (step); what tells it, and when, is the window's frame clock.
//
// The moons stand still between layouts, so which moon is in front at each pixel, and at what
// depth, is worked out once per layout into a per-pixel record; a frame then lights each
// covered pixel from the sun, smooths the edges and marks the sun.
//
// The record is the depth and the winning moon's index, six bytes a pixel. Everything else a
// frame needs at a pixel follows from them: the moon's centre and colour, the normal (x - cx,
// y - cy, depth - cz) and its length, the same integers and the same correctly rounded root
// whenever they are worked out. A frame works them out as it goes, in registers, instead of
// reading them from memory: 39 bytes a pixel of buffers cost more to stream, to clear when the
// screen changes size, and to keep, than the few instructions that rebuild them.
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
    static constexpr std::int32_t defaultMoonCount = 100;

    TOrvane(ImageControl* image, Platform& platform);
    ~TOrvane();
    TOrvane(const TOrvane&) = delete;
    TOrvane& operator=(const TOrvane&) = delete;

    int getMoonCount() const { return static_cast<int>(moons.size()); }
    void setMoonCount(std::int32_t count);
    bool getShowSun() const { return showSun; }
    void setShowSun(bool value) { showSun = value; }

    void layoutMoons();
    void step();
    void loadSettings();
    void saveSettings();

    // The rendering passes. A frame shades and smooths in one go (see step); shadeMoons is the
    // shading on its own.
    void buildBuffers();
    void shadeMoons();
    void shadeRows(std::int32_t rowFrom, std::int32_t rowTo);
    // Row y of the picture, `width` words, into `row`: every covered pixel lit, the others black.
    // A row that the record does not reach is all black.
    void shadeRow(std::int32_t y, std::uint32_t* row) const;
    void drawSun();

    // The scene's state. Tests and the renderer read it; only the operations above change it,
    // and only buildBuffers writes the per-pixel record.
    bool showSun = true;
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::string settingsPath;
    // Read in place of settingsPath while that file does not exist: a system-wide file beside
    // an installed copy, whose users save to a file of their own. "" when there is none.
    std::string settingsDefaultsPath;
    std::unique_ptr<TAntiAliasing> antiAliasing;
    ImageControl* image;
    std::vector<std::unique_ptr<COrvane>> moons;
    // The per-pixel record, one element per pixel at y * width + x. depthBuffer holds the depth
    // of the front surface, INT_MIN where no moon covers the pixel; pixelMoon the index in
    // `moons` of the moon in front, noMoon (rebuild::noMoon) where none.
    PixelBuffer<std::int32_t> depthBuffer;
    PixelBuffer<std::uint16_t> pixelMoon;
    CVector3D sunPosition;

private:
    // The rebuild of one band of rows.
    void drawDepths(std::int32_t rowFrom, std::int32_t rowTo);
    void findSettingsPath();
    // Whether a save must make the per-user value name settingsPath, so that later lookups
    // find the file by that value.
    bool settingsNeedNaming = false;
    // The file that the per-user value names, when its folder could not be reached at the
    // lookup (a drive or share away): a save goes there or nowhere. "" otherwise.
    std::string unreachableSettingsPath;

    Platform& platform;
    const RowKernels& kernels; // the row loops of the platform's instruction set
    // One worker per processor, kept for the scene's life, that run every pass's bands: the
    // rebuild's, the shading's and both smoothing passes'.
    BandWorkers workers;
};
