#include "BandWorkers.h"

#include <algorithm>

#include "../arithmetic/ExtendedPrecision.h"

namespace {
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

// Returns once `value` is no longer `old`. The test is made under the lock that wakeAll takes
// after every change, so no change slips in between a test and the sleep. (The standard
// library's own atomic wait would do without the lock, but mingw-w64's falls back to a condition
// variable that it notifies without that lock, and a wake-up can be lost there: the team then
// sleeps for good.)
template <class T> T BandWorkers::waitWhile(const std::atomic<T>& value, T old) {
    T now = value.load(std::memory_order_acquire);
    if (now != old)
        return now;
    std::unique_lock<std::mutex> lock(sleep);
    woken.wait(lock, [&] { return (now = value.load(std::memory_order_acquire)) != old; });
    return now;
}

// Wakes whoever waits in waitWhile, once a value it may watch has changed.
void BandWorkers::wakeAll() {
    { const std::lock_guard<std::mutex> lock(sleep); }
    woken.notify_all();
}

BandWorkers::~BandWorkers() {
    ending = true;
    passNumber.fetch_add(1, std::memory_order_release);
    wakeAll();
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
    wakeAll();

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
            wakeAll();
    }
}
