#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ImageFiles.h"

// The command line of orvane-render.
struct RenderOptions {
    int width = 640;
    int height = 480;
    int moons = 100;
    std::optional<std::uint64_t> seed; // from the clock when absent
    std::optional<std::string> sceneFile;
    int frames = 1;
    std::optional<int> threads; // the processor count when absent
    bool noSun = false;
    std::optional<std::string> dumpScene;
    std::string out;                   // "-" for standard output
    std::optional<ImageFormat> format; // from the name's extension when absent
    bool help = false;                 // only the usage is wanted; nothing else is read
};

// A usage error: the message names the option and what it takes.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Largest picture the renderer draws: the scene's arithmetic stays in 32 bits up to this side,
// and at this area the buffers and the picture take about 3 GB.
constexpr int maximumSide = 16000;
constexpr std::int64_t maximumArea = std::int64_t{1} << 26; // 8192 x 8192
constexpr int maximumFrames = 1000000;
constexpr int maximumThreads = 256;

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

// Checks a picture size against the limits; `what` names its source in the message.
void checkPictureSize(int width, int height, const std::string& what);

// The text of --help.
extern const char* const renderUsage;
