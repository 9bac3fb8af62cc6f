#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "TThread.h"

// One worker thread per band, made once and kept for the life of their owner (the processors'
// team, Processors.h), that run the passes of a frame one after another: run(first, end, work)
// splits the rows first to end - 1 into one band per worker and calls work(band) for every
// band, each on its own worker, and returns when all of them have finished. Passes asked for
// from several threads run one after another.
//
// A band always runs on the same worker and in the order its work gives, so a pass draws the
// same bits however the threads are scheduled. What a band throws ends that band only, for that
// pass; nothing is reported. The caller waits for the whole pass: a worker's writes are seen by
// the caller, and by the next pass, once run returns.
class BandWorkers {
public:
    // Band `index` of a pass: its rows are from to to - 1 (none when from == to).
    struct Band {
        int index;
        int from;
        int to;
    };

    explicit BandWorkers(int count);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int count() const { return static_cast<int>(workers.size()); }

    // Band `index` of the rows first to end - 1: the bands follow one another without gaps, in
    // order, and their sizes differ by at most one row (truncating division of the row count).
    Band band(int index, int first, int end) const {
        const auto bound = [&](int i) {
            return first + static_cast<int>(static_cast<std::int64_t>(i) * (end - first) / count());
        };
        return {index, bound(index), bound(index + 1)};
    }

    void run(int first, int end, const std::function<void(const Band& band)>& work);

private:
    class Worker;
    void serve(int band);

    std::mutex passes; // one pass at a time, whoever asks: a team may serve several scenes
    std::mutex lock;
    std::condition_variable started;  // a pass has begun, or the workers must end
    std::condition_variable finished; // a band has finished
    const std::function<void(int)>* pass = nullptr;
    std::uint64_t passNumber = 0; // counts the passes run so far
    int running = 0;              // bands of this pass that have not finished
    bool ending = false;
    std::vector<std::unique_ptr<Worker>> workers;
};
