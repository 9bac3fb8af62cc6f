// What the exact shading costs where the x87 unit is missing: each of its operations in the
// software extended precision beside the unit's own, and how many pixels of a 4K frame with 250
// moons the baseline loop (the one arm64 and WebAssembly run) sends down the exact path.
#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "Oracle.h"
#include "platform/arithmetic/SoftExtended.h"
#include "platform/headless/HeadlessImage.h"
#include "platform/Processors.h"
#include "scene/SceneView.h"
#include "scene/ShadePixel.h"
#include "scene/TOrvane.h"

namespace {
constexpr double angles[] = {0.3, 1.1, 1.9, 2.6, 3.4, 4.2, 5.0, 5.8}; // all round the orbit
constexpr int operandCount = 4096;

// The exact path's inputs as it meets them: a dot product, a squared distance, a length.
struct Inputs {
    std::int32_t d, q;
    double length;
    std::uint8_t channel;
};

const std::vector<Inputs>& inputs() {
    static const std::vector<Inputs> all = [] {
        std::mt19937 random(18);
        std::vector<Inputs> v;
        for (int i = 0; i < operandCount; ++i)
            v.push_back({static_cast<std::int32_t>(random() >> 2),
                         static_cast<std::int32_t>(random() >> 1) | 1,
                         std::sqrt(static_cast<double>(random() % (1 << 20) + 1)),
                         static_cast<std::uint8_t>(random())});
        return v;
    }();
    return all;
}

// One operation of the exact path, over the inputs, in type T.
template <class T, class Operation> void operation(benchmark::State& state, Operation op) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Inputs& in = inputs()[i++ % operandCount];
        benchmark::DoNotOptimize(op(T(in.d), T(in.q), T(in.length), in.channel));
    }
}

template <class T> void divide(benchmark::State& state) {
    operation<T>(state, [](T d, T q, T, std::uint8_t) { return d / q; });
}

template <class T> void root(benchmark::State& state) {
    operation<T>(state, [](T, T q, T, std::uint8_t) {
        using std::sqrt;
        return sqrt(q);
    });
}

template <class T> void multiply(benchmark::State& state) {
    operation<T>(state, [](T, T, T length, std::uint8_t channel) { return T(channel) * length; });
}

template <class T> void toDouble(benchmark::State& state) {
    operation<T>(state, [](T d, T, T, std::uint8_t) { return static_cast<double>(d); });
}

// The whole exact path as this build has it (the unit, or the software where it is missing).
void exactWord(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Inputs& in = inputs()[i++ % operandCount];
        benchmark::DoNotOptimize(
            shading::exactWord(in.d / 4096, in.q, in.length, in.channel, 200, 7));
    }
}

// The pixels of a 4K frame with 250 moons that the fast path of the baseline loop cannot be sure
// of, averaged round the orbit, against the lit pixels (facing the sun).
void exactPathAsks(benchmark::State& state) {
    constexpr int width = 3840, height = 2160;
    HeadlessImage image(width, height);
    SystemProcessors processors;
    SunOrbit sun;
    TOrvane scene(&image, processors, SeededScene{250, true, 20261216}, sun);
    const SceneView view(scene);
    shading::Moons moons;
    for (const auto& moon : view.moons())
        moons.push_back(std::make_unique<TOrvane::COrvane>(moon));
    double asked = 0, lit = 0;
    for (auto _ : state) {
        asked = lit = 0;
        for (double angle : angles) {
            const TOrvane::CVector3D sun = oracle::sunPositionAt(angle, width, height);
            for (int y = 0; y < height; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) * width;
                const shading::RecordRow r{y, view.depthBuffer().data() + row,
                                           view.pixelMoon().data() + row};
                shading::MoonLight light;
                for (int x = 0; x < width; ++x) {
                    if (r.depth[x] == INT_MIN)
                        continue;
                    if (r.moon[x] != light.index)
                        light.aimAt(r.moon[x], moons, sun);
                    const TOrvane::CVector3D n = shading::normalAt(r, x, light.centre);
                    const std::int32_t d = n.x * light.lx + n.y * light.ly + n.z * light.lz;
                    if (d <= 0 || light.q == 0)
                        continue;
                    ++lit;
                    asked +=
                        shading::certainWord(d, shading::lengthOf(n), light) == shading::unsure;
                }
            }
        }
    }
    state.counters["asked_per_frame"] = asked / std::size(angles);
    state.counters["lit_per_frame"] = lit / std::size(angles);
    state.counters["asked_per_million_lit"] = lit == 0 ? 0 : asked / lit * 1e6;
}
} // namespace

BENCHMARK(divide<SoftExtended>);
BENCHMARK(divide<long double>);
BENCHMARK(root<SoftExtended>);
BENCHMARK(root<long double>);
BENCHMARK(multiply<SoftExtended>);
BENCHMARK(multiply<long double>);
BENCHMARK(toDouble<SoftExtended>);
BENCHMARK(toDouble<long double>);
BENCHMARK(exactWord);
BENCHMARK(exactPathAsks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
