// The performance clock's commands: set, start, pause, resume and reset, on the board's time;
// its settings, its running state kept for a restart, each contestant's time, and overtime
// taken off as points at the compute.
#include "contest/engine.h"

#include "core/convert.h"
#include "core/gbk.h"

#include <algorithm>
#include <cmath>

namespace sb {
namespace {

SettingKey keyOf(BoardSettingName name) {
    return boardSetting(name).settingKey();
}

// What the record and the history call a command: "计时:开始", "计时:设定:4:00" (GBK).
QByteArray clockCommandText(const ClockCommand& command) {
    switch (command.action) {
    case ClockAction::Set:
        return GBK("计时:设定:") + clockText(command.durationMs);
    case ClockAction::Start:
        return GBK("计时:开始");
    case ClockAction::Pause:
        return GBK("计时:暂停");
    case ClockAction::Resume:
        return GBK("计时:继续");
    case ClockAction::Reset:
        return GBK("计时:重置");
    }
    return {};
}

} // namespace

void ContestEngine::readClock(bool starting) {
    ClockState& clock = state_.clock;
    const ClockState before = clock;
    clock.warningMs = int64_t{readBoardNumber(store_, BoardSettingName::ClockWarning)} * 1000;
    clock.atZero = ClockAtZero{readBoardNumber(store_, BoardSettingName::ClockAtZero)};
    const int64_t round = int64_t{readBoardNumber(store_, BoardSettingName::ClockDuration)} * 1000;
    if (starting) {
        roundDurationMs_ = round;
        // A clock that ran while the board was down goes on from the start time recorded.
        const std::optional<ClockState> run =
            readClockRun(readBoardText(store_, BoardSettingName::ClockRun), clock);
        if (run)
            clock = *run;
        else
            clock = ClockState{round, clock.warningMs, clock.atZero};
        return;
    }
    // A new round's duration reaches a clock not started at the round's; one started, or one
    // the host set for this contestant, keeps its own (as clockRun keeps it).
    if (!clock.started && clock.durationMs == roundDurationMs_)
        clock.durationMs = round;
    roundDurationMs_ = round;
    // The screens show the new warning, or what happens at zero, at once.
    if (!(clock == before))
        report([](ContestObserver& o) { o.clockChanged(); });
}

void ContestEngine::keepClock() {
    const ClockState& clock = state_.clock;
    set(keyOf(BoardSettingName::ClockRun), !clock.started && clock.durationMs == roundDurationMs_
                                               ? QByteArray()
                                               : clockRunText(clock));
}

void ContestEngine::keepClockTime() {
    const ClockState& clock = state_.clock;
    const int contestant = state_.currentRow;
    if (!clock.started || !isContestantRow(contestant))
        return;
    const int64_t now = boardTimeMs();
    auto& time = state_.clockTimes[static_cast<size_t>(contestant)];
    // What the board took off before stays its own until the next compute weighs it again.
    time = ContestantTime{clock.usedMs(now), clock.overtimeMs(now),
                          time ? time->deductedHundredths : 0};
    keepClockTimes();
}

void ContestEngine::keepClockTimes() {
    set(keyOf(BoardSettingName::ClockTimes), contestantTimesText(state_.clockTimes));
}

void ContestEngine::recordClockTime() {
    beginChange("clock", Origin{QStringLiteral("board"), GBK("计时:计算用时"), {}, false},
                state_.currentRow);
    keepClockTime();
    endChange();
}

void ContestEngine::clockToNextContestant() {
    // The one leaving keeps the time they used; the next starts from the round's duration.
    keepClockTime();
    clockToRoundStart();
}

void ContestEngine::clockToRoundStart() {
    const ClockState before = state_.clock;
    state_.clock = ClockState{roundDurationMs_, before.warningMs, before.atZero};
    keepClock();
    if (!(state_.clock == before))
        report([](ContestObserver& o) { o.clockChanged(); });
}

void ContestEngine::runClock(const ClockCommand& command, const Origin& origin) {
    ClockState& clock = state_.clock;
    const int64_t now = boardTimeMs();
    const ClockState before = clock;
    // A refused duration is no command: nothing is recorded.
    if (command.action == ClockAction::Set &&
        (command.durationMs <= 0 || command.durationMs > kClockMostMs))
        return;
    Origin described = origin;
    const QByteArray text = clockCommandText(command);
    if (described.command.isEmpty())
        described.command = text;
    beginChange("clock", described, state_.currentRow);
    switch (command.action) {
    case ClockAction::Set:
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
        keepClockTime();
        break;
    }
    keepClock();
    // A command that changed nothing (a second start) is not kept.
    endChange();
    if (!(clock == before))
        report([](ContestObserver& o) { o.clockChanged(); });
}

void ContestEngine::deductOvertime() {
    // The current contestant's time as it stands now counts.
    recordClockTime();
    const int32_t hundredths = readBoardNumber(store_, BoardSettingName::OvertimeDeduction);
    const int32_t step = readBoardNumber(store_, BoardSettingName::OvertimeStep);
    // The board's own 超时 follows the rule as it stands: off, it is taken back. A contestant
    // never timed, and the host's own 超时, stay as they are.
    const QByteArray reason = overtimeReason();
    for (int n = 1; n <= contestantCount(); ++n) {
        auto& time = state_.clockTimes[static_cast<size_t>(n)];
        if (!time)
            continue;
        const int64_t due = overtimeHundredths(time->overtimeMs, hundredths, step);
        const int64_t taken = time->deductedHundredths;
        if (due == taken)
            continue;
        // The board's own 超时 is the entry of the amount it took; a host's stays.
        const double takenAmount = static_cast<double>(taken) / 100.0;
        qsizetype own = -1;
        for (qsizetype i = 0; taken > 0 && i < state_.deductions.size(); ++i) {
            const Deduction& d = state_.deductions[i];
            if (d.contestant == n && d.reason == reason && std::abs(d.amount - takenAmount) < 0.005)
                own = i;
        }
        const Deduction d{n, static_cast<double>(due) / 100.0, reason};
        Origin origin{QStringLiteral("board"), {}, {}, false};
        const QByteArray command =
            due > 0 ? deductionCommandText(d)
                    : GBK("计时:取消超时扣分:") + convert::intText(n) + GBK("号选手");
        origin.command = command;
        // Only a change that adds an entry is a deduction the history can take back alone.
        beginChange(due > 0 ? "deduct" : "clock", origin, n);
        if (own >= 0) {
            state_.deductions.removeAt(own);
            adjustShownScore(n, -takenAmount);
        }
        if (due > 0) {
            state_.deductions.append(d);
            adjustShownScore(n, d.amount);
        }
        time->deductedHundredths = due;
        keepClockTimes();
        keepDeductions();
        endChange();
    }
}

} // namespace sb
