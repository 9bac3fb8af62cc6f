#include "ProcessorTime.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Under Node the module's threads are the process's worker threads: Node's own count of the
// process's time is theirs, with the engine's and its collector's.
EM_JS(double, nodeProcessorSeconds, (), {
    const used = process.cpuUsage();
    return (used.user + used.system) / 1e6;
});

double processorSeconds() {
    return nodeProcessorSeconds();
}
#else
#include <ctime>

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
#endif
