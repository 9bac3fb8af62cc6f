// Feeds arbitrary command lines to orvane-render's parser, one argument per NUL-separated piece:
// it must refuse them with a UsageError or give options within every limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/TOrvane.h"
#include "tools/ImageFiles.h"
#include "tools/OutputPattern.h"
#include "tools/RenderOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    try {
        const RenderOptions options = parseRenderOptions(arguments);
        if (options.help)
            return 0;
        // What the renderer reads of --out before it draws.
        const OutputPattern out(options.out);
        imageFormatFor(out.nameFor(0));
        out.nameFor(maximumFrames - 1);
        checkPictureSize(options.width, options.height, "--size");
        if (options.moons < 0 || options.moons > TOrvane::maximumMoonCount || options.frames < 1 ||
            options.frames > maximumFrames || options.out.empty() ||
            (options.threads && (*options.threads < 1 || *options.threads > maximumThreads)))
            std::abort();
    } catch (const UsageError&) {
    }
    return 0;
}
