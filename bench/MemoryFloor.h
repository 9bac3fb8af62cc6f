#pragma once
#include <cstddef>

// The time this machine takes to stream a number of bytes in and out of memory with a number of
// threads: what no implementation of a pass that must touch those bytes can beat.
struct MemoryRates {
    double readBytesPerSecond;
    double writeBytesPerSecond;
};

// Measures both rates over buffers far larger than any cache, with `threads` threads.
MemoryRates measureMemoryRates(int threads);

inline double floorSeconds(const MemoryRates& rates, double readBytes, double writtenBytes) {
    return readBytes / rates.readBytesPerSecond + writtenBytes / rates.writeBytesPerSecond;
}
