#include "contest/clockcues.h"

namespace sb {

std::optional<ClockCueMoment> nextClockCue(const ClockState& clock, int64_t nowMs) {
    if (!clock.running)
        return std::nullopt;
    const int64_t used = clock.usedMs(nowMs);
    // The time used at which each rings, in the order they come.
    struct Point {
        ClockCue cue;
        int64_t usedMs;
        bool on;
    };
    const Point points[] = {
        {ClockCue::Warning, clock.durationMs - clock.warningMs,
         clock.warningMs > 0 && clock.warningMs < clock.durationMs},
        {ClockCue::Zero, clock.durationMs, true},
    };
    for (const Point& point : points)
        if (point.on && point.usedMs > used)
            return ClockCueMoment{point.cue,
                                  clock.runningSinceMs + (point.usedMs - clock.usedBeforeMs)};
    return std::nullopt;
}

} // namespace sb
