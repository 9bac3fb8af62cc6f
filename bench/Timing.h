#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

#include "ProcessorTime.h"

namespace bench {
struct Timing {
    double processor = 0, wall = 0; // seconds a run, medians
};

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// `prepare` then `run`, again and again, only `run` timed: at least seven times and for at least
// half a second of runs. The median of each clock's times, which a moment of other work on the
// machine does not move.
template <typename Prepare, typename Run> Timing timed(Prepare prepare, Run run) {
    prepare();
    run(); // once untimed, for the caches and the workers to be ready
    std::vector<double> processor, wall;
    double total = 0;
    while (processor.size() < 7 || total < 0.5) {
        prepare();
        const double p0 = processorSeconds(), w0 = wallSeconds();
        run();
        const double p1 = processorSeconds(), w1 = wallSeconds();
        processor.push_back(p1 - p0);
        wall.push_back(w1 - w0);
        total += w1 - w0;
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {median(processor), median(wall)};
}
} // namespace bench
