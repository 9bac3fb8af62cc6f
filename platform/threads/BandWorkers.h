#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "TThread.h"

// A team that runs the passes of a frame one after another, on the bands of their rows:
// run(first, end, work) splits the rows first to end - 1 into count() bands and calls
// work(band) for every band, and returns when all of them have finished. The calling thread
// runs the last band itself while one worker thread per other band, made once and kept for the
// life of the team's owner (the processors' team, Processors.h), runs each of the others.
// Passes asked for from several threads run one after another.
//
// A band always runs on the same worker (the last on whichever thread called run) and in the
// order its work gives, so a pass draws the same bits however the threads are scheduled. What a
// band throws ends that band only, for that pass; nothing is reported. The caller waits for the
// whole pass: a worker's writes are seen by the caller, and by the next pass, once run returns.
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

    int count() const { return bands; }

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
    template <class T> T waitWhile(const std::atomic<T>& value, T old);
    void wakeAll();

    const int bands;
    std::mutex passes; // one pass at a time, whoever asks: a team may serve several scenes
    const std::function<void(int)>* pass = nullptr;
    // Counts the passes begun, and once more when the workers must end: what a waiting worker
    // watches. Written after `pass` and `ending`, so a worker that sees it change sees them.
    std::atomic<std::uint32_t> passNumber{0};
    std::atomic<int> running{0}; // workers' bands of this pass that have not finished
    bool ending = false;
    // Where the workers sleep between passes, and the caller until its pass is done.
    std::mutex sleep;
    std::condition_variable woken;
    std::vector<std::unique_ptr<Worker>> workers;
};
