#include "Random.h"

#include <chrono>

namespace {
// The finaliser of the SplitMix64 generator: a counter through this gives 64 well-mixed bits.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

std::int32_t RandomGenerator::next(std::int32_t n) {
    const std::uint64_t bits = mix(state.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull);
    ++calls;
    if (n < 1)
        return 0;
    // The top 32 bits scaled to [0, n): bias below n / 2^32, far under anything visible.
    return static_cast<std::int32_t>(((bits >> 32) * static_cast<std::uint64_t>(n)) >> 32);
}

RandomGenerator& processRandom() {
    static RandomGenerator generator;
    return generator;
}

void Randomize() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    RandSeed(static_cast<std::uint64_t>(now));
}

void RandSeed(std::uint64_t seed) {
    processRandom().seed(seed);
}

std::int32_t Random(std::int32_t n) {
    return processRandom().next(n);
}

std::uint64_t RandomCallCount() {
    return processRandom().drawn();
}
