#pragma once
// What the board's clock shows at a moment, from the clock's state alone (widget-free, so
// that it is tested without a window): its text and colour, the large 3-2-1 before zero, the
// flash at zero, and when it next changes, so that the board repaints only while it must.
#include "contest/clock.h"

#include <QByteArray>
#include <cstdint>

namespace sb {

enum class ClockTone {
    Ready,   // reset: the duration in white
    Running, // green
    Warning, // yellow, from the warning time
    Zero,    // red, at zero and in overtime
};

struct ClockFace {
    bool shown = false;
    QByteArray text; // clockText's
    ClockTone tone = ClockTone::Ready;
    bool paused = false;
    int countdown = 0;   // 3, 2 or 1 in the last three seconds of a run; 0 otherwise
    bool flash = false;  // the flash at zero is lit
    int64_t nextMs = -1; // ms until the face changes; -1 while it stays (paused, ready)
};

// How long the flash at zero lasts, and each of its lit and dark steps.
inline constexpr int64_t kClockFlashMs = 1500;
inline constexpr int64_t kClockFlashStepMs = 250;

// Until a remaining time, shown in whole seconds as clockText and countdownText round it (up
// before zero, down after), next shows another second.
int64_t untilNextSecond(int64_t remainingMs);

// used: whether the clock has been set or started in this round. A board whose clock was
// never used shows none, as a board without a clock did.
ClockFace clockFace(const ClockState& clock, int64_t nowMs, bool used);

} // namespace sb
