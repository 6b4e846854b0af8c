#pragma once
// The performance clock of the current contestant: how long they have, when the hall is
// warned, and what happens at zero. The clock is a value worked out from the board's time
// (milliseconds since the epoch, from the clock the engine is given), never a ticking
// counter, so that every screen that knows the board's time shows the same second, and a
// board started again finds it where the record left it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <variant>

namespace sb {

enum class ClockAtZero : int32_t {
    Overtime = 0, // counts on past zero, shown as +m:ss
    Stop = 1,     // stops at zero
};

enum class ClockAction : int32_t { Set, Start, Pause, Resume, Reset };

// From the host console's buttons and the operator's keys. Set takes a new duration (and
// resets); the others take none.
struct ClockCommand {
    ClockAction action = ClockAction::Start;
    int64_t durationMs = 0;
};

enum class ClockPhase {
    Ready,    // reset, not started
    Running,  // before the warning
    Warning,  // from the warning to zero
    Zero,     // at zero and stopped there (ClockAtZero::Stop)
    Overtime, // past zero (ClockAtZero::Overtime)
    Paused,   // paused before zero
};

// The longest duration the clock takes: 99:59.
inline constexpr int64_t kClockMostMs = (99 * 60 + 59) * 1000;

struct ClockState {
    int64_t durationMs = 5 * 60 * 1000;
    int64_t warningMs = 60 * 1000;
    ClockAtZero atZero = ClockAtZero::Overtime;
    bool running = false;
    bool started = false;       // started since the last reset
    int64_t runningSinceMs = 0; // the board's time the current run began
    int64_t usedBeforeMs = 0;   // used in the runs before it

    // Time used at the board's time nowMs: held at the duration when the clock stops at zero.
    int64_t usedMs(int64_t nowMs) const;
    // The duration less the time used: below zero in overtime.
    int64_t remainingMs(int64_t nowMs) const { return durationMs - usedMs(nowMs); }
    int64_t overtimeMs(int64_t nowMs) const;
    ClockPhase phase(int64_t nowMs) const;

    bool operator==(const ClockState&) const = default;
};

// What every screen shows for a remaining time: whole seconds up to zero, rounded up, so that
// the last second shows 0:01 and zero shows 0:00 the moment it comes ("5:00", "0:59"); past
// zero the overtime, rounded down, with a plus ("+0:00", "+0:12"). The pages' script follows
// the same rule.
QByteArray clockText(int64_t remainingMs);

// A duration as an operator or a host types it: "5:00" (minutes and seconds), "300" or "300s"
// (seconds), "5m" (minutes), spaces around allowed. In milliseconds, or why it is refused (zero,
// negative, over 99:59, not a time), in words for the person who typed it.
std::variant<int64_t, QString> parseClockDuration(QByteArrayView typed);

} // namespace sb
