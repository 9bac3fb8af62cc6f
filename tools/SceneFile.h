#pragma once
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "../scene/SceneDescription.h"

// A scene description as JSON, which the renderer reads with --scene and writes with --dump-scene:
//   {"width": 640, "height": 480, "showSun": true,
//    "moons": [{"colour": 16711680, "radius": 30, "centre": [100, 80, -40]}]}

// Content that is not a valid scene; the message gives the place in the file.
struct SceneFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest scene file read. A dump of the most moons a scene holds takes about 0.7 MB; this
// leaves room for any hand formatting of it. The reader streams the file and keeps only the
// values that it uses, so its memory is bounded by this size (the longest single JSON token is
// held whole, about four times over while it grows) and by the moon limit.
constexpr std::size_t maximumSceneFileBytes = std::size_t{4} << 20;

// Where the reader takes its bytes from: fills `into` with up to `most` bytes and returns how
// many, 0 at the end; throws on a read error.
using SceneSource = std::function<std::size_t(char* into, std::size_t most)>;

// Parses and checks a scene. Besides the picture limits, every value must keep the scene's
// 32-bit arithmetic exact: radius 0 to 10000, centre x from -width to 2 x width, y from
// -height to 2 x height, z from -1000 to 1000, colour 0 to 0xFFFFFF. A scene of more than
// maximumSceneFileBytes is refused once that many bytes have been read.
SceneDescription parseScene(const SceneSource& source);
SceneDescription parseScene(std::string_view text);

// Streams a scene file into parseScene, reading it in small pieces: nothing is allocated for
// what the scene does not use. "-" is standard input. A file that cannot be opened or read
// throws FileError.
SceneDescription readSceneFile(const std::string& path);

std::string sceneToJson(const SceneDescription& scene);
