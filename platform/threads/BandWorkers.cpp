#include "BandWorkers.h"

#include <algorithm>

class BandWorkers::Worker : public TThread {
public:
    Worker(BandWorkers* team, int band) : team(team), band(band) {}

protected:
    void Execute() override { team->serve(band); }

private:
    BandWorkers* team;
    int band;
};

BandWorkers::BandWorkers(int count) {
    for (int band = 0; band < std::max(count, 1); ++band)
        workers.push_back(TThread::Create<Worker>(this, band));
}

BandWorkers::~BandWorkers() {
    {
        const std::lock_guard<std::mutex> hold(lock);
        ending = true;
    }
    started.notify_all();
    // Joined while each worker is whole: one that had not yet begun would otherwise start its
    // work on an object half destroyed.
    for (auto& worker : workers)
        worker->WaitFor();
}

void BandWorkers::run(int first, int end, const std::function<void(const Band& band)>& work) {
    const std::function<void(int)> bandWork = [&](int index) { work(band(index, first, end)); };
    const std::lock_guard<std::mutex> onePass(passes);
    std::unique_lock<std::mutex> hold(lock);
    pass = &bandWork;
    running = count();
    ++passNumber;
    started.notify_all();
    finished.wait(hold, [this] { return running == 0; });
    pass = nullptr;
}

// A worker's life: wait for a pass, run its band, say so, wait for the next.
void BandWorkers::serve(int band) {
    std::uint64_t done = 0;
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        started.wait(hold, [&] { return ending || passNumber != done; });
        if (ending)
            return;
        done = passNumber;
        const auto* work = pass;
        hold.unlock();
        try {
            (*work)(band);
        } catch (...) {
            // A failing band ends that band only, for this pass.
        }
        hold.lock();
        if (--running == 0)
            finished.notify_one();
    }
}
