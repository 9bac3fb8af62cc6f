#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../scene/PictureBounds.h"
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

constexpr int maximumFrames = 1000000;
constexpr int maximumThreads = 256;

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

// Checks a picture size against the limits; `what` names its source in the message.
void checkPictureSize(int width, int height, const std::string& what);

// The text of --help.
extern const char* const renderUsage;
