#include "FrameRate.h"

#include <cstdio>

void FrameRate::frameDrawn(Clock::time_point start, Duration processorTime, Clock::time_point end) {
    // A period runs from the start of its first frame to the start of the first frame after it,
    // so that the gaps between frames count as they come and a period holds whole frames.
    if (periodStart && start - periodStart->wall >= period) {
        const double seconds = std::chrono::duration<double>(start - periodStart->wall).count();
        const double busy = std::chrono::duration<double, std::milli>(drawing).count();
        const double processor =
            std::chrono::duration<double>(processorTime - periodStart->processor).count();
        last = Figures{frames / seconds, busy / frames, 100 * processor / seconds};
        periodStart.reset();
    }
    if (!periodStart) {
        periodStart = Mark{start, processorTime};
        frames = 0;
        drawing = {};
    }
    ++frames;
    drawing += end - start;
}

std::vector<std::string> FrameRate::lines() const {
    if (!last)
        return {"-- fps", "-- ms/frame", "--% CPU"};
    char fps[32], ms[32], cpu[32];
    std::snprintf(fps, sizeof fps, "%.1f fps", last->framesPerSecond);
    std::snprintf(ms, sizeof ms, "%.1f ms/frame", last->millisecondsPerFrame);
    std::snprintf(cpu, sizeof cpu, "%.1f%% CPU", last->processorPercent);
    return {fps, ms, cpu};
}
