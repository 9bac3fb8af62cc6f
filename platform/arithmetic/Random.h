#pragma once
#include <atomic>
#include <cstdint>

// Random numbers for the moon layout. A stream is a 64-bit counter run through a mixing
// function, which gives the same numbers on every platform and word size: one seed fixes a
// whole sequence of layouts.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0) : state(seed) {}
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    // Starts the stream again from `seed`.
    void seed(std::uint64_t seed) { state = seed; }
    // A uniformly distributed integer from 0 to n - 1, or 0 when n < 1. Every call advances the
    // stream by one step, whatever n is.
    std::int32_t next(std::int32_t n);
    // Numbers drawn since the generator was made; lets tests count what a layout consumes.
    std::uint64_t drawn() const { return calls; }

private:
    // Only one thread draws from a generator at a time; the atomics keep the process's
    // generator honest all the same when two scenes of a test process lay out at once.
    std::atomic<std::uint64_t> state;
    std::atomic<std::uint64_t> calls{0};
};

// The process-wide generator that the programs' scenes share: each of them reseeds it from the
// clock as it is made, and their layouts continue one stream.
RandomGenerator& processRandom();

// Seeds the process's generator from the clock.
void Randomize();

// Seeds the process's generator with a fixed value, so that a run can be repeated.
void RandSeed(std::uint64_t seed);

// The process's generator's next number (RandomGenerator::next).
std::int32_t Random(std::int32_t n);

// Number of Random calls since the process started.
std::uint64_t RandomCallCount();
