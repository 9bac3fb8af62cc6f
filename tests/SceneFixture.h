#pragma once
// A scene on an in-memory picture, laid out from a seed or given moon by moon: no file is read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/InstructionSets.h"
#include "platform/arithmetic/Random.h"
#include "platform/headless/HeadlessImage.h"
#include "TestPlatform.h"
#include "scene/SceneDescription.h"
#include "scene/SceneView.h"
#include "scene/TOrvane.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

// A folder of its own for one test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        static int made = 0;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path = std::filesystem::temp_directory_path() /
               ("orvane-" + std::string(test ? test->name() : "test") + "-" +
                std::to_string(stamp) + "-" + std::to_string(made++));
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// The instruction set that the scenes of the running test use: the widest, or the one that a
// suite of EveryInstructionSet is running with.
inline InstructionSet& testInstructions() {
    static InstructionSet set = widestInstructionSet();
    return set;
}

// The platform of a test's windows: an executable "in" a fresh empty folder and an empty per-user
// value, so that their settings start from the defaults, and the test's processors.
inline void isolate(TestPlatform& platform, const TemporaryFolder& folder, int processors) {
    platform.processors = SystemProcessors(processors, testInstructions());
    platform.userValues.values[{settingsFile::registryKey, settingsFile::fileName}] = "";
    platform.files = PortableFiles(folder.file("orvane"));
}

struct SceneFixture {
    explicit SceneFixture(int width, int height, int processors = 2)
        : image(width, height), processors(processors, testInstructions()) {}

    // Makes the scene of `moons` moons laid out from `seed`.
    TOrvane& make(int moons, std::uint64_t seed = 1) {
        scene =
            std::make_unique<TOrvane>(&image, processors, SeededScene{moons, true, seed}, sun);
        return *scene;
    }

    // Makes the scene of these moons, in this order, with the sun shown or not.
    TOrvane& make(const std::vector<TOrvane::COrvane>& moons, bool showSun = true) {
        scene = std::make_unique<TOrvane>(
            &image, processors,
            SceneDescription{image.width(), image.height(), showSun, moons}, sun);
        return *scene;
    }

    SceneView view() const { return SceneView(*scene); }
    std::uint32_t pixel(int x, int y) { return image.scanLine(y)[x]; }

    HeadlessImage image;
    SystemProcessors processors;
    FixedSettings settings;
    SunOrbit sun; // the fixture's own: every test's sun starts at 0
    std::unique_ptr<TOrvane> scene;
};

// A suite run once with each instruction set that this processor has: the per-pixel loops of
// every set must draw the same bits. Instantiate it with INSTANTIATE_FOR_EVERY_INSTRUCTION_SET.
class EveryInstructionSet : public ::testing::TestWithParam<InstructionSet> {
protected:
    void SetUp() override { testInstructions() = GetParam(); }
    void TearDown() override { testInstructions() = widestInstructionSet(); }
};

#define INSTANTIATE_FOR_EVERY_INSTRUCTION_SET(suite)                                               \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::ValuesIn(supportedInstructionSets()),             \
                             [](const auto& info) { return std::string(nameOf(info.param)); })

inline void PrintTo(InstructionSet set, std::ostream* out) {
    *out << nameOf(set);
}

// A file's bytes, whole, and back; for tests of what lands on the disk.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Two pictures of `width` pixels a row compared word for word; a difference is reported as the
// first pixel that differs, where it is and what each holds, instead of two walls of numbers.
template <class A, class B>
::testing::AssertionResult samePicture(const A& got, const B& expected, int width) {
    if (got.size() != expected.size())
        return ::testing::AssertionFailure()
               << "sizes differ: " << got.size() << " pixels, expected " << expected.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i]) {
            std::size_t differing = 0;
            for (std::size_t k = i; k < got.size(); ++k)
                differing += got[k] != expected[k];
            // Written out here: AssertionResult streams each value into a message of its own,
            // so a std::hex given to it would be lost before the pixels.
            std::ostringstream text;
            text << differing << " pixels differ; the first at (" << i % width << ", " << i / width
                 << "): expected 0x" << std::hex << expected[i] << ", got 0x" << got[i];
            return ::testing::AssertionFailure() << text.str();
        }
    return ::testing::AssertionSuccess();
}
