#include "board/clockface.h"

#include <algorithm>

namespace sb {
int64_t untilNextSecond(int64_t remainingMs) {
    if (remainingMs > 0)
        return (remainingMs - 1) % 1000 + 1;
    return 1000 - (-remainingMs) % 1000;
}

ClockFace clockFace(const ClockState& clock, int64_t nowMs, bool used) {
    ClockFace face;
    const ClockPhase phase = clock.phase(nowMs);
    if (phase == ClockPhase::Ready && !used)
        return face;
    face.shown = true;
    const int64_t remaining = clock.remainingMs(nowMs);
    face.text = clockText(remaining);
    face.paused = clock.started && !clock.running;
    switch (phase) {
    case ClockPhase::Ready:
        face.tone = ClockTone::Ready;
        break;
    case ClockPhase::Running:
    case ClockPhase::Paused:
        face.tone = remaining <= clock.warningMs ? ClockTone::Warning : ClockTone::Running;
        break;
    case ClockPhase::Warning:
        face.tone = ClockTone::Warning;
        break;
    case ClockPhase::Zero:
    case ClockPhase::Overtime:
        face.tone = ClockTone::Zero;
        break;
    }
    if (!clock.running)
        return face;
    // Zero came at this board time; a clock that stops there holds its remaining time at 0.
    const int64_t zeroAt = clock.runningSinceMs + clock.durationMs - clock.usedBeforeMs;
    const int64_t sinceZero = nowMs - zeroAt;
    if (sinceZero < 0) {
        if (remaining <= 3000)
            face.countdown = static_cast<int>((remaining + 999) / 1000);
        face.nextMs = untilNextSecond(remaining);
        return face;
    }
    if (sinceZero < kClockFlashMs) {
        face.flash = sinceZero / kClockFlashStepMs % 2 == 0;
        face.nextMs = kClockFlashStepMs - sinceZero % kClockFlashStepMs;
    }
    if (clock.atZero == ClockAtZero::Overtime)
        face.nextMs =
            std::min(face.nextMs < 0 ? INT64_MAX : face.nextMs, untilNextSecond(remaining));
    return face;
}

} // namespace sb
