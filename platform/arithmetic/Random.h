#pragma once
#include <cstdint>

// The process-wide random generator. Only the moon layout draws from it, so one seed fixes a
// whole sequence of layouts. The generator is a 64-bit counter run through a mixing function,
// which gives the same stream on every platform and word size.

// Seeds the generator from the clock.
void Randomize();

// Seeds the generator with a fixed value, so that a run can be repeated.
void RandSeed(std::uint64_t seed);

// A uniformly distributed integer from 0 to n - 1, or 0 when n < 1. Every call advances the
// generator by one step, whatever n is.
std::int32_t Random(std::int32_t n);

// Number of Random calls since the process started; lets tests count what a layout consumes.
std::uint64_t RandomCallCount();
