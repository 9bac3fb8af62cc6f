#include "MemoryFloor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {
constexpr std::size_t bufferBytes = std::size_t{512} << 20; // far beyond the last-level cache
constexpr int rounds = 5;

template <class Work> double bestSeconds(int threads, Work work) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(work, t);
        for (auto& thread : pool)
            thread.join();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
} // namespace

MemoryRates measureMemoryRates(int threads) {
    std::vector<std::uint64_t> buffer(bufferBytes / 8, 1);
    const std::size_t share = buffer.size() / threads;
    std::vector<std::uint64_t> sums(threads * 8);
    const double readSeconds = bestSeconds(threads, [&](int t) {
        std::uint64_t a = 0, b = 0, c = 0, d = 0;
        const std::uint64_t* p = buffer.data() + t * share;
        for (std::size_t i = 0; i + 4 <= share; i += 4) {
            a += p[i];
            b += p[i + 1];
            c += p[i + 2];
            d += p[i + 3];
        }
        sums[t * 8] = a + b + c + d;
    });
    const double writeSeconds = bestSeconds(
        threads, [&](int t) { std::memset(buffer.data() + t * share, t + 1, share * 8); });
    return {bufferBytes / readSeconds, bufferBytes / writeSeconds};
}
