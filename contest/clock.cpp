#include "contest/clock.h"

#include <algorithm>

namespace sb {

int64_t ClockState::usedMs(int64_t nowMs) const {
    int64_t used = usedBeforeMs + (running ? std::max<int64_t>(0, nowMs - runningSinceMs) : 0);
    if (atZero == ClockAtZero::Stop)
        used = std::min(used, durationMs);
    return used;
}

int64_t ClockState::overtimeMs(int64_t nowMs) const {
    return std::max<int64_t>(0, -remainingMs(nowMs));
}

ClockPhase ClockState::phase(int64_t nowMs) const {
    const int64_t remaining = remainingMs(nowMs);
    if (!started)
        return ClockPhase::Ready;
    if (remaining <= 0)
        return atZero == ClockAtZero::Stop || remaining == 0 ? ClockPhase::Zero
                                                             : ClockPhase::Overtime;
    if (!running)
        return ClockPhase::Paused;
    return remaining <= warningMs ? ClockPhase::Warning : ClockPhase::Running;
}

QByteArray clockText(int64_t remainingMs) {
    const bool over = remainingMs < 0;
    const int64_t seconds = over ? -remainingMs / 1000 : (remainingMs + 999) / 1000;
    return (over ? QByteArray("+") : QByteArray()) + QByteArray::number(seconds / 60) + ':' +
           QByteArray::number(seconds % 60).rightJustified(2, '0');
}

} // namespace sb
