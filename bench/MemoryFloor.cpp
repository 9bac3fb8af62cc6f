/*
 * Each call starts fresh threads, and each thread sums its share of one buffer before it fills its
 * share of the other.
 */
#include "MemoryFloor.h"

#include <cstring>
#include <thread>

MemoryFloor::MemoryFloor(std::size_t readBytes, std::size_t writtenBytes, int threads)
    : source(readBytes / 8, 1), target(writtenBytes / 8, 1), sums(threads * 8), threads(threads) {}

void MemoryFloor::stream() {
    const auto share = [this](const std::vector<std::uint64_t>& v, int t) {
        // Neighbouring shares meet without gap or overlap: 10 elements on 3 threads split at 0, 3,
        // 6 and 10.
        return std::pair{v.size() * t / threads, v.size() * (t + 1) / threads};
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([this, t, &share] {
            const auto [from, to] = share(source, t);
            std::uint64_t a = 0, b = 0, c = 0, d = 0; // four chains, so the adds keep up
            std::size_t i = from;
            for (; i + 4 <= to; i += 4) {
                a += source[i];
                b += source[i + 1];
                c += source[i + 2];
                d += source[i + 3];
            }
            for (; i < to; ++i)
                a += source[i];
            // Storing the sum gives the reads a use, so the compiler keeps them.
            sums[t * 8] = a + b + c + d;
            const auto [first, last] = share(target, t);
            std::memset(target.data() + first, t + 1, (last - first) * 8);
        });
    // The threads use the local share by reference, so they must end before this returns.
    for (auto& thread : pool)
        thread.join();
}
