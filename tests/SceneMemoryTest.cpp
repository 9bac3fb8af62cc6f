// What the scene reader allocates, counted by replacing the global allocator of this test
// program: the bound that the README gives must hold for the worst files within the size limit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "tools/SceneFile.h"

namespace {
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
constexpr std::size_t header = alignof(std::max_align_t);

// Peak of the bytes allocated at once while `work` runs, beyond what was allocated before.
template <class Work> std::size_t peakDuring(Work work) {
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    work();
    return peakBytes.load() - before;
}

std::string ignoredKeyHolding(const std::string& unit, std::size_t fileBytes) {
    const std::string head = R"({"width": 8, "height": 8, "moons": [], "notes": [)";
    const std::string tail = "0]}";
    std::string text = head;
    while (text.size() + unit.size() + tail.size() <= fileBytes)
        text += unit;
    return text + tail;
}
} // namespace

void* operator new(std::size_t size) {
    auto* block = static_cast<char*>(std::malloc(size + header));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t live = liveBytes += size;
    for (std::size_t peak = peakBytes; live > peak && !peakBytes.compare_exchange_weak(peak, live);)
        ;
    return block + header;
}
void operator delete(void* pointer) noexcept {
    if (!pointer)
        return;
    char* block = static_cast<char*>(pointer) - header;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

TEST(SceneMemory, ASmallFileAllocatesLittle) {
    const auto path = std::filesystem::temp_directory_path() / "orvane-small-scene.json";
    std::ofstream(path) << R"({"width": 64, "height": 48, "moons": [)"
                        << R"({"colour": 255, "radius": 5, "centre": [1, 2, 3]}]})";
    const std::size_t peak = peakDuring([&] { readSceneFile(path.string()); });
    std::filesystem::remove(path);
    EXPECT_LT(peak, 64u << 10);
}

// The worst inputs within the size limit: many tiny containers, one long string, deep nesting,
// and the most moons. None may cost more than the bound that the README states.
TEST(SceneMemory, TheWorstFilesStayWithinTheBound) {
    // The longest token is held whole, while it grows, in the parser's two copies of it.
    const std::size_t bound = 5 * maximumSceneFileBytes;
    const std::size_t limit = maximumSceneFileBytes;
    const std::string cases[] = {
        ignoredKeyHolding("[],", limit),
        ignoredKeyHolding("{},", limit),
        R"({"width": 8, "height": 8, "moons": [], "note": ")" + std::string(limit - 60, 'x') +
            "\"}",
        R"({"width": 8, "height": 8, "moons": [], "n": )" + std::string(limit - 60, '['),
    };
    for (const std::string& text : cases) {
        ASSERT_LE(text.size(), limit);
        const std::size_t peak = peakDuring([&] {
            try {
                parseScene(text);
            } catch (const SceneFileError&) {
            }
        });
        EXPECT_LT(peak, bound) << text.substr(0, 60);
    }
    std::string most = R"({"width": 16000, "height": 4000, "moons": [)";
    for (int i = 0; i < TOrvane::maximumMoonCount; ++i)
        most += std::string(i ? "," : "") +
                R"({"colour": 16777215, "radius": 10000, "centre": [-16000, -4000, -1000]})";
    most += "]}";
    std::size_t moons = 0;
    const std::size_t peak = peakDuring([&] { moons = parseScene(most).moons.size(); });
    EXPECT_EQ(moons, static_cast<std::size_t>(TOrvane::maximumMoonCount));
    EXPECT_LT(peak, bound);
}
