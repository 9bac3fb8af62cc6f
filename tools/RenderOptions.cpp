/*
 * Turns the command-line arguments into one RenderOptions value and holds the text that --help
 * prints. A single pass goes through the arguments, converting and range-checking each value as it
 * is met; rules that involve several options wait until the pass is over. Bad input leaves as a
 * UsageError, which main reports with exit status 2. The picture-size check is shared with the
 * scene file reader, which rethrows its error as a SceneFileError.
 */
#include "RenderOptions.h"

#include <charconv>
#include <limits>

#include "../scene/TOrvane.h"

// The declaration in the header gives this constant external linkage; without that include, a
// const at namespace scope would be private to this file. The defaults and limits are written out
// by hand, so they must change together with RenderOptions and the limits that the parser checks.
const char* const renderUsage =
    "usage: orvane-render [--size WxH] [--moons N] [--seed S] [--scene FILE.json] [--frames K]\n"
    "                     [--threads N] [--no-sun] [--dump-scene FILE.json] [--format png|ppm]\n"
    "                     --out FILE\n"
    "\n"
    "Draws frames of Orvane without a display.\n"
    "  --size WxH            picture size (default 640x480)\n"
    "  --moons N             moons of a fresh layout, 0 to 10000 (default 100)\n"
    "  --seed S              seed of the layout (default: from the clock, printed)\n"
    "  --scene FILE.json     size, sun and moons from a file (- for standard input)\n"
    "                        instead of --size, --moons and --seed\n"
    "  --frames K            frames to draw, the last one written (default 1)\n"
    "  --threads N           threads that draw every pass, 1 to 256 (default: the processor\n"
    "                        count)\n"
    "  --no-sun              leave the sun out\n"
    "  --dump-scene FILE     write the scene as JSON, in the form that --scene reads\n"
    "                        (a file other than --out's)\n"
    "  --out FILE            .png or .ppm; a frame number such as %04d writes every frame;\n"
    "                        - writes the last frame to standard output, as does a pipe or\n"
    "                        a device (PNG unless --format says otherwise)\n"
    "  --format png|ppm      the picture's format, where the name does not say it\n"
    "  --help                this text\n"
    "Exit status: 0 done, 1 an I/O error, 2 a usage error or a bad scene file.\n";

namespace {
// Gives a number only when the whole text is one. Leading spaces and a plus sign are refused, as
// is a minus sign for an unsigned type, and a value too large for Number gives nullopt instead of
// wrapping.
template <class Number> std::optional<Number> parseNumber(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit: "12ab" yields 12 with `end` at
    // the "a", so the end must be compared too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Both bounds are allowed. A number too large for int gets the same message as one out of range.
int parseInRange(const std::string& option, const std::string& text, int low, int high) {
    const auto value = parseNumber<int>(text);
    if (!value || *value < low || *value > high)
        throw UsageError(option + ": expected a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", got \"" + text + "\"");
    return *value;
}
} // namespace

void checkPictureSize(int width, int height, const std::string& what) {
    if (width < 1 || height < 1 || width > largestPictureSide || height > largestPictureSide ||
        static_cast<std::int64_t>(width) * height > largestPictureArea)
        throw UsageError(what + ": the picture must be 1 to " + std::to_string(largestPictureSide) +
                         " pixels on each side and at most " + std::to_string(largestPictureArea) +
                         " pixels in all, got " + std::to_string(width) + "x" +
                         std::to_string(height));
}

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    bool haveOut = false;
    // The defaults in RenderOptions cannot show whether an option was given: "--size 640x480"
    // equals the default but must still clash with --scene.
    bool haveSize = false, haveMoons = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            options.help = true;
            // Returns before the checks below, so --help needs no --out. An error in an earlier
            // argument is still thrown first.
            return options;
        }
        // Moves the loop's index onto the value, so that the next round starts after it: with
        // "--moons 5" at index 0, i becomes 1 here and 2 in the loop. `option` still refers to the
        // option's own element.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw UsageError(option + ": a value must follow");
            return arguments[++i];
        };
        if (option == "--size") {
            const std::string& text = value();
            const auto x = text.find('x');
            // Without an "x" this takes the whole text, and the height is left empty, which
            // refuses it. "640x480x2" fails as well, because "480x2" is not a number.
            const auto w = parseNumber<int>(text.substr(0, x));
            const auto h =
                x == std::string::npos ? std::nullopt : parseNumber<int>(text.substr(x + 1));
            if (!w || !h)
                throw UsageError("--size: expected WIDTHxHEIGHT such as 640x480, got \"" + text +
                                 "\"");
            checkPictureSize(*w, *h, "--size");
            options.width = *w;
            options.height = *h;
            haveSize = true;
        } else if (option == "--moons") {
            options.moons = parseInRange(option, value(), 0, TOrvane::maximumMoonCount);
            haveMoons = true;
        } else if (option == "--seed") {
            const std::string& text = value();
            options.seed = parseNumber<std::uint64_t>(text);
            if (!options.seed)
                throw UsageError("--seed: expected a whole number from 0 to " +
                                 std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                                 ", got \"" + text + "\"");
        } else if (option == "--scene") {
            options.sceneFile = value();
        } else if (option == "--frames") {
            options.frames = parseInRange(option, value(), 1, maximumFrames);
        } else if (option == "--threads") {
            options.threads = parseInRange(option, value(), 1, maximumThreads);
        } else if (option == "--no-sun") {
            options.noSun = true;
        } else if (option == "--dump-scene") {
            options.dumpScene = value();
        } else if (option == "--format") {
            options.format = imageFormatNamed(value());
        } else if (option == "--out") {
            options.out = value();
            haveOut = true;
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    if (!haveOut || options.out.empty())
        throw UsageError("--out: an output file is required");
    // A scene file gives what these lay out; taking one over the other in silence would draw
    // something other than one of the two asked for.
    const struct {
        bool given;
        const char* option;
        const char* what;
    } laidOut[] = {{haveSize, "--size", "the picture's size"},
                   {haveMoons, "--moons", "the moons"},
                   {options.seed.has_value(), "--seed", "the moons' places, with no seed"}};
    // Checked after the loop, so the order of the arguments does not matter. --no-sun is not
    // listed because it combines with a scene file: render turns the sun off whatever the file
    // says.
    for (const auto& clash : laidOut)
        if (options.sceneFile && clash.given)
            throw UsageError(std::string(clash.option) + ": not with --scene, whose file gives " +
                             clash.what);
    return options;
}
