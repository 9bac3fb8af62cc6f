#include "BandWorkers.h"

#include <algorithm>

#include "../arithmetic/ExtendedPrecision.h"

namespace {
// Returns once `value` is no longer `old`. The standard library's wait watches the value for a
// few rounds before it sleeps, and its notify makes no system call while nobody sleeps.
template <class T> T waitWhile(const std::atomic<T>& value, T old) {
    for (;;) {
        const T now = value.load(std::memory_order_acquire);
        if (now != old)
            return now;
        value.wait(old, std::memory_order_acquire);
    }
}

// A failing band ends that band only, for this pass.
void runBand(const std::function<void(int)>& work, int band) {
    try {
        work(band);
    } catch (...) {
    }
}
} // namespace

class BandWorkers::Worker : public TThread {
public:
    Worker(BandWorkers* team, int band) : team(team), band(band) {}

protected:
    void Execute() override { team->serve(band); }

private:
    BandWorkers* team;
    int band;
};

BandWorkers::BandWorkers(int count) : bands(std::max(count, 1)) {
    for (int band = 0; band < bands - 1; ++band)
        workers.push_back(TThread::Create<Worker>(this, band));
}

BandWorkers::~BandWorkers() {
    ending = true;
    passNumber.fetch_add(1, std::memory_order_release);
    passNumber.notify_all();
    // Joined while each worker is whole: one that had not yet begun would otherwise start its
    // work on an object half destroyed.
    for (auto& worker : workers)
        worker->WaitFor();
}

void BandWorkers::run(int first, int end, const std::function<void(const Band& band)>& work) {
    const std::function<void(int)> bandWork = [&](int index) { work(band(index, first, end)); };
    const std::lock_guard<std::mutex> onePass(passes);
    pass = &bandWork;
    running.store(static_cast<int>(workers.size()), std::memory_order_relaxed);
    passNumber.fetch_add(1, std::memory_order_release);
    passNumber.notify_all();

    // The last band here rather than asleep while the others run, with the precision that the
    // workers draw in.
    {
        const ExtendedPrecisionHere precision;
        runBand(bandWork, bands - 1);
    }

    for (int left = running.load(std::memory_order_acquire); left != 0;)
        left = waitWhile(running, left);
    pass = nullptr;
}

// A worker's life: wait for a pass, run its band, say so, wait for the next.
void BandWorkers::serve(int band) {
    std::uint32_t done = 0;
    for (;;) {
        done = waitWhile(passNumber, done);
        if (ending)
            return;
        runBand(*pass, band);
        if (running.fetch_sub(1, std::memory_order_acq_rel) == 1)
            running.notify_one();
    }
}
