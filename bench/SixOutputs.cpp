// Six 1920x1080 outputs, as a saver on a compositor with six screens draws them: on each tick
// every output's scene draws its frame, one after another, all with the sun where the tick puts
// it. Measured twice: each scene on processors of its own (a team of workers per output), and
// every scene on the process's processors (one team for all). Prints the frames a second that
// each output gets and the threads that the process holds.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/arithmetic/Random.h"
#include "platform/headless/HeadlessImage.h"
#include "platform/Processors.h"
#include "platform/threads/TThread.h"
#include "scene/TOrvane.h"
#include "settings/SettingsStore.h"

namespace {
constexpr int outputs = 6;
constexpr int width = 1920;
constexpr int height = 1080;
constexpr int moons = 100;
constexpr int ticks = 40;

int threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

void measure(const char* name, bool oneTeam) {
    FixedSettings settings({moons, true});
    SystemProcessors shared;
    std::vector<std::unique_ptr<SystemProcessors>> own;
    std::vector<std::unique_ptr<HeadlessImage>> pictures;
    std::vector<std::unique_ptr<TOrvane>> scenes;
    SunOrbit sun; // one sun for every output, moved once a tick, as in the saver
    RandSeed(20261218);
    for (int i = 0; i < outputs; ++i) {
        own.push_back(std::make_unique<SystemProcessors>());
        pictures.push_back(std::make_unique<HeadlessImage>(width, height));
        scenes.push_back(std::make_unique<TOrvane>(pictures.back().get(),
                                                   oneTeam ? shared : *own.back(), settings, sun));
    }
    // Every team made and every buffer touched before the clock starts.
    for (auto& scene : scenes)
        scene->drawAt(sun.angle());
    const auto begin = std::chrono::steady_clock::now();
    for (int tick = 0; tick < ticks; ++tick) {
        for (auto& scene : scenes)
            scene->drawAt(sun.angle());
        sun.advance();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    std::printf("%s: %d outputs of %dx%d, %d moons: %.1f frames a second each, %d threads in "
                "the process (%d processors)\n",
                name, outputs, width, height, moons, ticks / took.count(), threadsOfThisProcess(),
                TThread::processorCount());
}
} // namespace

int main() {
    measure("a team per output", false);
    measure("one team for all ", true);
}
