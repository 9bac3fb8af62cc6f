// Feeds arbitrary bytes to the scene as its settings file: whatever the file holds, the scene
// must start, draw a frame and save within its bounds, without crashing or allocating wildly.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>

#include "TestPlatform.h"
#include "platform/headless/HeadlessImage.h"
#include "scene/TOrvane.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

namespace {
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        auto p = std::filesystem::temp_directory_path() / ("orvane-fuzz-" + std::to_string(stamp));
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string settings = (folder() / "Orvane.ini").string();
    std::ofstream(settings, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    PortableFiles files((folder() / "orvane").string());
    FakeUserValues userValues;
    SettingsFileStore store(files, userValues);
    SystemProcessors processors(1);
    HeadlessImage image(24, 16);
    SunOrbit sun;
    TOrvane scene(&image, processors, store, sun);

    const auto stored = settingsFile::decode(
        std::string_view(reinterpret_cast<const char*>(data), size), TOrvane::defaultMoonCount);
    const int count = scene.getMoonCount();
    if (count < 0 || count > TOrvane::maximumMoonCount)
        std::abort();
    // A count the dialog cannot show is read as the nearer end of what it shows.
    if (count != std::clamp(stored.moonCount, Settings::fewestMoons, Settings::mostMoons))
        std::abort();
    scene.step();
    scene.saveSettings();
    std::ifstream in(settings, std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    if (saved.size() != settingsFile::size || settingsFile::decode(saved, 0).moonCount != count)
        std::abort();
    return 0;
}
