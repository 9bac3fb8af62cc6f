#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The memory floor of a pass: the time this machine takes to read and write as many bytes as
// the pass must, with as many threads, and nothing else. No implementation of the pass can beat
// it. It is timed as a benchmark of its own, next to the pass and with the same statistics, so
// that the ratio of the two does not depend on when in the run either was measured.
class MemoryFloor {
public:
    MemoryFloor(std::size_t readBytes, std::size_t writtenBytes, int threads);

    // Reads every byte of one buffer and writes every byte of the other, each thread its share.
    void stream();

    std::size_t bytes() const { return source.size() * 8 + target.size() * 8; }

private:
    std::vector<std::uint64_t> source, target;
    std::vector<std::uint64_t> sums; // one per thread, a cache line apart
    int threads;
};
