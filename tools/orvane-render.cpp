// orvane-render: draws Orvane frames without a display, to PNG or PPM files or a stream.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "../platform/files/StandardFiles.h"
#include "../platform/headless/HeadlessImage.h"
#include "../scene/SceneView.h"
#include "ImageFiles.h"
#include "OutputPattern.h"
#include "OutputStream.h"
#include "RenderOptions.h"
#include "SceneFile.h"

namespace {
constexpr int exitIoError = 1;
constexpr int exitUsageError = 2;

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (isOutputStream(path))
        writeToStream(path, bytes);
    else
        standardFiles::replaceFile(path, bytes); // never leaves a half-written file
}

void showProgress(int done, int total) {
    constexpr int barWidth = 40;
    const int filled = static_cast<int>(static_cast<long long>(done) * barWidth / total);
    std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(filled, '#').c_str(),
                 std::string(barWidth - filled, '.').c_str(), done, total);
    if (done == total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

int render(const RenderOptions& options) {
    const OutputPattern out(options.out);
    if (options.dumpScene && (out.numbered() ? out.namesFrame(*options.dumpScene, options.frames)
                                             : sameOutput(*options.dumpScene, out.nameFor(0))))
        throw UsageError("--dump-scene: \"" + *options.dumpScene +
                         "\" is where --out writes too; give the scene a file of its own");
    const bool stream = !out.numbered() && isOutputStream(options.out);
    const ImageFormat format = imageFormatFor(out.nameFor(0), options.format, stream);
    if (stream && options.out == "-" && isatty(STDOUT_FILENO))
        throw UsageError("--out -: standard output is a terminal; send it to a pipe or a file");
    // A picture on standard output must be all that goes there.
    std::ostream& notes = stream ? std::cerr : std::cout;

    std::optional<SceneDescription> given;
    if (options.sceneFile) {
        try {
            given = readSceneFile(*options.sceneFile);
        } catch (const SceneFileError& error) {
            const std::string name =
                *options.sceneFile == "-" ? "standard input" : *options.sceneFile;
            throw SceneFileError(name + ": " + error.what());
        }
    }

    SystemProcessors processors =
        options.threads ? SystemProcessors(*options.threads) : SystemProcessors();
    SunOrbit sun; // the render's frames start where every run's do
    std::unique_ptr<TOrvane> made;
    std::unique_ptr<HeadlessImage> image;
    if (given) {
        // The moons as given, in file order: no layout, so no random numbers.
        given->showSun = given->showSun && !options.noSun;
        image = std::make_unique<HeadlessImage>(given->width, given->height);
        made = std::make_unique<TOrvane>(image.get(), processors, *given, sun);
    } else {
        // No settings file: a render depends on its arguments alone.
        image = std::make_unique<HeadlessImage>(options.width, options.height);
        const std::uint64_t seed = options.seed.value_or(static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch().count()));
        if (!options.seed) // a note for whoever watches: a closed output is no reason to stop
            notes << "seed " << seed << " (repeat with --seed " << seed << ")" << std::endl;
        made = std::make_unique<TOrvane>(image.get(), processors,
                                         SeededScene{options.moons, !options.noSun, seed}, sun);
    }
    TOrvane& scene = *made;
    const SceneView view(scene);
    if (options.dumpScene)
        writeFile(*options.dumpScene, [&] {
            const std::string json = sceneToJson(view.describe());
            return std::vector<std::uint8_t>(json.begin(), json.end());
        }());

    const bool progress = out.numbered() && isatty(STDERR_FILENO);
    for (int frame = 0; frame < options.frames; ++frame) {
        scene.step();
        if (out.numbered() || frame + 1 == options.frames)
            writeFile(out.nameFor(frame),
                      encodeImage(format, image->scanLine(0), view.width(), view.height()));
        if (progress)
            showProgress(frame + 1, options.frames);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    // Writes to a closed pipe fail with an error instead of ending the process, so that a
    // picture written whole is reported as such whatever became of standard output.
    std::signal(SIGPIPE, SIG_IGN);
    standardFiles::removeTemporariesOnTermination(); // a killed render leaves no partial file
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const RenderOptions options = parseRenderOptions(arguments);
        if (options.help) {
            std::cout << renderUsage << std::flush;
            return std::cout ? 0 : exitIoError;
        }
        return render(options);
    } catch (const UsageError& error) {
        std::cerr << "orvane-render: " << error.what() << "\n"
                  << "Try 'orvane-render --help' for the options.\n";
        return exitUsageError;
    } catch (const SceneFileError& error) {
        std::cerr << "orvane-render: " << error.what() << "\n";
        return exitUsageError;
    } catch (const FileError& error) {
        // Every path in these messages is the bytes given, which the terminal reads in the
        // user's locale as it read them on the command line.
        std::cerr << "orvane-render: " << error.withPathAsGiven() << "\n";
        return exitIoError;
    } catch (const std::exception& error) {
        std::cerr << "orvane-render: " << error.what() << "\n";
        return exitIoError;
    }
}
