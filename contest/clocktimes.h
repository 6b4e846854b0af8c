#pragma once
// What the performance clock leaves behind, in the forms the settings file and the record
// keep: the current contestant's clock as it runs (so that a board started again goes on from
// the start time recorded), each contestant's time used and overtime, the 用时 the results
// print, and the overtime taken off as points (超时).
#include "contest/clock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <optional>

namespace sb {

struct ContestantTime {
    int64_t usedMs = 0;
    int64_t overtimeMs = 0;
    // What the board took off for it as 超时, in hundredths: its own deduction, told apart from
    // a 超时 the host took off by hand.
    int64_t deductedHundredths = 0;
    bool operator==(const ContestantTime&) const = default;
};

// By contestant number (contestant n at n; 0 unused); none for one never timed.
using ContestantTimes = std::array<std::optional<ContestantTime>, 25>;

// The clock's running state: "duration:started:running:since:usedBefore" in milliseconds of the
// board's time, or the duration alone for a clock not started. The warning and what happens at
// zero are settings (taken from settings here). Empty or unreadable: none.
QByteArray clockRunText(const ClockState& clock);
std::optional<ClockState> readClockRun(QByteArrayView stored, const ClockState& settings);

// "used/overtime" by contestant from 1 ("used/overtime/deducted" once the board took off 超时),
// separated by commas, empty for one never timed.
QByteArray contestantTimesText(const ContestantTimes& times);
ContestantTimes readContestantTimes(QByteArrayView stored);

// 用时 as the results print it: "4:37", or "5:12 (+0:12)" with overtime (whole seconds, down).
QByteArray timeUsedText(const ContestantTime& time);

// The hundredths of a point taken off for overtime: hundredths for every step of stepSeconds
// started, at most kMostDeducted.
int64_t overtimeHundredths(int64_t overtimeMs, int32_t hundredths, int32_t stepSeconds);
// The reason of the board's own overtime deduction (GBK).
QByteArray overtimeReason();

} // namespace sb
