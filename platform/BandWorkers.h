#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "TThread.h"

// One worker thread per band, made once and kept for the life of their owner, that run the
// passes of a frame one after another: run(work) calls work(band) for every band, each on its
// own worker, and returns when all of them have finished.
//
// A band always runs on the same worker and in the order its work gives, so a pass draws the
// same bits as when it had threads of its own, while a frame no longer starts and ends a thread
// per band and pass. What a band throws ends that band only, for that pass; nothing is reported.
// The caller waits for the whole pass: a worker's writes are seen by the caller, and by the
// next pass, once run returns.
class BandWorkers {
public:
    explicit BandWorkers(int count);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int count() const { return static_cast<int>(workers.size()); }
    void run(const std::function<void(int band)>& work);

private:
    class Worker;
    void serve(int band);

    std::mutex lock;
    std::condition_variable started;  // a pass has begun, or the workers must end
    std::condition_variable finished; // a band has finished
    const std::function<void(int)>* pass = nullptr;
    std::uint64_t passNumber = 0; // counts the passes run so far
    int running = 0;              // bands of this pass that have not finished
    bool ending = false;
    std::vector<std::unique_ptr<Worker>> workers;
};
