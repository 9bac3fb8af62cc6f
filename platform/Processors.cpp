/*
 * Creates the worker team on demand, under a lock so that simultaneous first callers share one.
 */
#include "Processors.h"

#include "threads/TThread.h"

BandWorkers& Processors::workers() {
    const std::lock_guard<std::mutex> hold(making);
    if (!team)
        team = std::make_unique<BandWorkers>(processorCount());
    return *team;
}

SystemProcessors::SystemProcessors() : SystemProcessors(TThread::processorCount()) {}
