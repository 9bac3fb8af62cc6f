#include "OperationRates.h"

#include <cstdint>
#include <thread>
#include <vector>

#include "Timing.h"

namespace {
constexpr int lanes = 1024;      // 4 KB of each kind: the loops work in the first-level cache
constexpr int integerSteps = 8;  // the lane operations of one step of integerLoop
constexpr int floatingSteps = 4; // and of floatingLoop, a multiply-add counted as two

// Each lane on a chain of its own: the loop is as wide as the compiler makes it for the set, and
// its speed is the arithmetic's, not a chain's latency.
#define RATE_LOOP __attribute__((always_inline)) inline
RATE_LOOP void integerLoop(std::uint32_t* v, int rounds) {
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < lanes; ++i) {
            std::uint32_t x = v[i];
            x = ((x + 0x9E3779B9u) ^ (x >> 3)) - (x << 1);
            x = (x ^ 0x55u) + (x >> 5);
            v[i] = x;
        }
}

RATE_LOOP void floatingLoop(float* v, int rounds) {
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < lanes; ++i)
            v[i] = (v[i] * 0.999f + 0.001f) * 1.001f - 0.001f;
}

struct Loops {
    void (*integer)(std::uint32_t*, int);
    void (*floating)(float*, int);
};

void integerPlain(std::uint32_t* v, int rounds) {
    integerLoop(v, rounds);
}
void floatingPlain(float* v, int rounds) {
    floatingLoop(v, rounds);
}
#if defined(__x86_64__) || defined(__i386__)
#define AVX2 __attribute__((target("avx2,fma")))
AVX2 void integerAvx2(std::uint32_t* v, int rounds) {
    integerLoop(v, rounds);
}
AVX2 void floatingAvx2(float* v, int rounds) {
    floatingLoop(v, rounds);
}
#define AVX512 __attribute__((target("avx512f,avx512bw,fma,prefer-vector-width=512")))
AVX512 void integerAvx512(std::uint32_t* v, int rounds) {
    integerLoop(v, rounds);
}
AVX512 void floatingAvx512(float* v, int rounds) {
    floatingLoop(v, rounds);
}
#endif

Loops loopsFor(InstructionSet set) {
#if defined(__x86_64__) || defined(__i386__)
    if (set == InstructionSet::avx512)
        return {integerAvx512, floatingAvx512};
    if (set == InstructionSet::avx2)
        return {integerAvx2, floatingAvx2};
#endif
    (void)set; // the baseline, and WebAssembly's SIMD, which the whole web build is compiled for
    return {integerPlain, floatingPlain};
}

// Lane operations a second of processor time: `run` on every thread at once, then the total
// operations over the processor time they took together, the median of several runs.
template <typename Run> double rate(Run run, double operationsPerThread, int threads) {
    const bench::Timing t = bench::timed([] {},
                                         [&] {
                                             std::vector<std::thread> team;
                                             for (int i = 0; i < threads; ++i)
                                                 team.emplace_back(run);
                                             for (auto& thread : team)
                                                 thread.join();
                                         });
    return operationsPerThread * threads / t.processor;
}
} // namespace

OperationRates measureOperationRates(InstructionSet set, int threads) {
    const Loops loops = loopsFor(set);
    constexpr int rounds = 20000; // some milliseconds a loop, long beside a thread's start
    const auto integer = [&] {
        std::vector<std::uint32_t> v(lanes);
        for (int i = 0; i < lanes; ++i)
            v[i] = static_cast<std::uint32_t>(i);
        loops.integer(v.data(), rounds);
        volatile std::uint32_t kept = v[lanes / 2];
        (void)kept;
    };
    const auto floating = [&] {
        std::vector<float> v(lanes, 0.5f);
        loops.floating(v.data(), rounds);
        volatile float kept = v[lanes / 2];
        (void)kept;
    };
    const double perThread = static_cast<double>(lanes) * rounds;
    return {rate(integer, perThread * integerSteps, threads),
            rate(floating, perThread * floatingSteps, threads)};
}
