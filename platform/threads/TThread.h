#pragma once
#include <memory>
#include <thread>
#include <utility>

// A worker thread that runs Execute once.
//
// A thread started from a base-class constructor would race the derived constructor (and call
// a pure virtual), so a worker is made with TThread::Create, which starts it only once the
// derived object is fully built. What Execute throws ends the worker quietly: a failing band of
// a frame is left as it was, and the frame goes on. The worker is joined with WaitFor, and at
// the latest by its destructor, so it never outlives its owner.
class TThread {
public:
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    template <class Worker, class... Args> static std::unique_ptr<Worker> Create(Args&&... args) {
        auto worker = std::make_unique<Worker>(std::forward<Args>(args)...);
        worker->start();
        return worker;
    }

    // Blocks until Execute has returned (or thrown).
    void WaitFor();

    // Logical processors the system reports; at least 1.
    static int processorCount();

protected:
    TThread() = default;
    virtual void Execute() = 0;

private:
    void start();
    std::thread thread;
};
