#include "TThread.h"

#include "../arithmetic/ExtendedPrecision.h"

TThread::~TThread() {
    WaitFor();
}

void TThread::start() {
    thread = std::thread([this] {
        useExtendedPrecision();
        try {
            Execute();
        } catch (...) {
            // A worker's failure ends its own band only; nothing is reported.
        }
    });
}

void TThread::WaitFor() {
    if (thread.joinable())
        thread.join();
}

int TThread::processorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}
