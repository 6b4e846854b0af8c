#pragma once
// When the hall hears the clock: a tone at the warning and a bell at zero. Each is a point of
// the time used, so it is crossed once a run: a pause and a resume around the warning do not
// ring it again, a reset sets the time used back and arms both, and a board started again
// past the warning (its clock restored from the record) finds only zero ahead.
#include "contest/clock.h"

#include <cstdint>
#include <optional>

namespace sb {

enum class ClockCue { Warning, Zero };

struct ClockCueMoment {
    ClockCue cue = ClockCue::Warning;
    int64_t atMs = 0; // the board's time it rings

    bool operator==(const ClockCueMoment&) const = default;
};

// The next cue after the board's time nowMs (strictly later: one ringing at nowMs is behind),
// while the clock runs; none when it is stopped or both are behind. No warning when the
// warning time is 0 or not shorter than the duration (the run begins inside it).
std::optional<ClockCueMoment> nextClockCue(const ClockState& clock, int64_t nowMs);

} // namespace sb
