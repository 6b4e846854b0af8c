// The performance clock's commands: set, start, pause, resume and reset, on the board's time.
#include "contest/engine.h"

namespace sb {

void ContestEngine::runClock(const ClockCommand& command, const Origin& /*origin*/) {
    ClockState& clock = state_.clock;
    const int64_t now = boardTimeMs();
    const ClockState before = clock;
    switch (command.action) {
    case ClockAction::Set:
        if (command.durationMs <= 0 || command.durationMs > kClockMostMs)
            return;
        clock.durationMs = command.durationMs;
        [[fallthrough]];
    case ClockAction::Reset:
        clock.running = false;
        clock.started = false;
        clock.usedBeforeMs = 0;
        clock.runningSinceMs = 0;
        break;
    case ClockAction::Start:
    case ClockAction::Resume:
        // A second start (two hosts at once) finds it running and changes nothing.
        if (clock.running || clock.phase(now) == ClockPhase::Zero)
            break;
        clock.running = true;
        clock.started = true;
        clock.runningSinceMs = now;
        break;
    case ClockAction::Pause:
        if (!clock.running)
            break;
        clock.usedBeforeMs = clock.usedMs(now);
        clock.running = false;
        break;
    }
    if (!(clock == before))
        report([](ContestObserver& o) { o.clockChanged(); });
}

} // namespace sb
