// The performance clock: the durations a person types, and the engine's clock on a time source
// the test moves, with what the record, the settings file and the results keep of it.
#include "contest/clock.h"
#include "contest/closedclocktimes.h"
#include "contest/engine.h"
#include "contest/results.h"
#include "record/contestrecord.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace sb;
using sbtest::g;
using sbtest::TempSettings;

namespace {

// Three contestants, three judges, averages without drops or votes; a minute each with a
// warning at 0:20, and 0.1 off for every 30 s of overtime started. The board's time is the
// test's own.
struct TimedHall : sbtest::RecordedEngine {
    TimedHall() {
        dir.write(g("[表头参数]\r\n全参赛队数=4\r\n全评委数=3\r\n全去最高分=0\r\n全去最低分=0\r\n"
                    "全是否观众支持计入分=0\r\n全显示平均分=1\r\n显示数值1OOXX3=甲\r\n"
                    "显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n[scoreboard]\r\n"
                    "clockDuration=60\r\nclockWarning=20\r\novertimeDeduction=10\r\n"
                    "overtimeStep=30\r\n"));
        open();
    }
    // A new run of the board on the same file and record, as after a crash: nothing is flushed.
    void open() {
        openRecorded([this] { engine->setTimeSource([this] { return now; }); });
    }
    void clock(ClockAction action, int64_t durationMs = 0) {
        engine->apply(ClockCommand{action, durationMs});
    }
    void mark(std::initializer_list<const char*> marks) {
        const char* judges[] = {"甲", "乙", "丙"};
        int j = 0;
        for (const char* m : marks)
            engine->apply(JudgeMark{g(judges[j++]), m});
    }
    const ClockState& state() const { return engine->state().clock; }
    QByteArray shown() const { return clockText(state().remainingMs(now)); }
    ContestantResult result(int contestant) const {
        return engine->currentRound().contestants.value(contestant - 1);
    }
    QList<Deduction> overtimeOf(int contestant) const {
        QList<Deduction> found;
        for (const Deduction& d : engine->state().deductions)
            if (d.contestant == contestant && d.reason == g("超时"))
                found.append(d);
        return found;
    }
    // The record's clock changes, oldest first: command and time.
    std::vector<std::pair<QByteArray, qint64>> clockChanges() {
        std::vector<std::pair<QByteArray, qint64>> out;
        for (const RecordedChange& c : record->changesNewestFirst())
            if (c.kind == QLatin1String("clock"))
                out.insert(out.begin(), {c.command, c.timeMs});
        return out;
    }

    int64_t now = 1'800'000'000'000;
};

using Changes = std::vector<std::pair<QByteArray, qint64>>;

TEST(ClockDuration, TypedFormsAreTakenAndBadOnesRefusedWithAReason) {
    const struct {
        const char* typed;
        int64_t ms; // 0: refused
        const char* reason = nullptr;
    } cases[] = {
        {"5:00", 300'000},
        {" 4:37 ", 277'000},
        {"0:01", 1'000},
        {"99:59", kClockMostMs},
        {"300", 300'000},
        {"90s", 90'000},
        {"90 S", 90'000},
        {"5m", 300'000},
        {"0", 0, "时长不能为零"},
        {"0:00", 0, "时长不能为零"},
        {"0s", 0, "时长不能为零"},
        {"-1:00", 0, "时长不能为负"},
        {"-30", 0, "时长不能为负"},
        {"100:00", 0, "时长最长为 99:59"},
        {"6000", 0, "时长最长为 99:59"},
        {"999999", 0, "时长最长为 99:59"},
        {"", 0, "时长须写作"},
        {"abc", 0, "时长须写作"},
        {"5:60", 0, "时长须写作"},
        {"5:5", 0, "时长须写作"},
        {":30", 0, "时长须写作"},
        {"1:2:3", 0, "时长须写作"},
        {"5.5", 0, "时长须写作"},
        {"9999999999999", 0, "时长须写作"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto parsed = parseClockDuration(c.typed);
        if (c.ms) {
            ASSERT_TRUE(std::holds_alternative<int64_t>(parsed));
            EXPECT_EQ(std::get<int64_t>(parsed), c.ms);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            EXPECT_TRUE(std::get<QString>(parsed).startsWith(QString::fromUtf8(c.reason)))
                << std::get<QString>(parsed).toStdString();
        }
    }
}

} // namespace

TEST(Clock, APerformanceRunsThroughWarningZeroAndOvertimeAndLeavesItsTimeInTheRecord) {
    TimedHall h;
    h.engine->apply(SelectContestant{1});
    EXPECT_EQ(h.state().durationMs, 60'000) << "the round's duration, from its setting";
    EXPECT_EQ(h.state().warningMs, 20'000);
    const int64_t t0 = h.now;
    // Each step: a command (or none), then time moving on, then what every screen shows.
    const struct {
        std::optional<ClockAction> action;
        int64_t laterMs;
        ClockPhase phase;
        const char* shown;
    } steps[] = {
        {std::nullopt, 0, ClockPhase::Ready, "1:00"},
        {ClockAction::Start, 10'000, ClockPhase::Running, "0:50"},
        {ClockAction::Pause, 30'000, ClockPhase::Paused, "0:50"}, // paused: the time stands
        {ClockAction::Resume, 25'000, ClockPhase::Running, "0:25"},
        {ClockAction::Start, 6'000, ClockPhase::Warning, "0:19"}, // a second start: no change
        {std::nullopt, 19'000, ClockPhase::Zero, "0:00"},
        {std::nullopt, 12'500, ClockPhase::Overtime, "+0:12"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        if (step.action)
            h.clock(*step.action);
        h.now += step.laterMs;
        EXPECT_EQ(h.state().phase(h.now), step.phase);
        EXPECT_EQ(h.shown(), step.shown);
    }
    // Each command that changed the clock is a change with its time; the second start is none.
    EXPECT_EQ(h.clockChanges(), (Changes{{g("计时:开始"), t0},
                                         {g("计时:暂停"), t0 + 10'000},
                                         {g("计时:继续"), t0 + 40'000}}));
    h.mark({"9", "8", "7"});
    h.engine->apply(SelectContestant{2});
    // The next contestant starts from the round's duration; the one leaving keeps the time.
    EXPECT_EQ(h.state().phase(h.now), ClockPhase::Ready);
    EXPECT_EQ(h.shown(), "1:00");
    EXPECT_EQ(h.result(1).timeUsed, "1:12 (+0:12)");
    EXPECT_EQ(h.result(2).timeUsed, "");

    // At the compute the overtime is 超时, once: 12.5 s started one step of 30 s. The host's
    // own 超时 of 0.5, taken off by hand, stays beside it.
    h.engine->apply(Deduct{1, 0.5, g("超时")});
    h.engine->apply(Compute{});
    h.engine->apply(Compute{});
    ASSERT_EQ(h.overtimeOf(1), (QList<Deduction>{{1, 0.5, g("超时")}, {1, 0.1, g("超时")}}));
    EXPECT_EQ(h.result(1).score, "7.4000");
    EXPECT_EQ(h.result(1).deducted, "0.6");
    EXPECT_EQ(h.record->changesNewestFirst().front().kind, QLatin1String("compute"));

    // Contestant 1 again, longer: 35 s over is two steps, the board's own 超时 replaced.
    h.engine->apply(SelectContestant{1});
    h.clock(ClockAction::Start);
    h.now += 95'000;
    h.engine->apply(SelectContestant{3});
    EXPECT_EQ(h.result(1).timeUsed, "1:35 (+0:35)");
    h.engine->apply(Compute{});
    EXPECT_EQ(h.overtimeOf(1), (QList<Deduction>{{1, 0.5, g("超时")}, {1, 0.2, g("超时")}}));
    EXPECT_EQ(h.result(1).score, "7.3000");
    // A board started again knows which 超时 is its own.
    h.open();
    h.engine->apply(Compute{});
    EXPECT_EQ(h.overtimeOf(1), (QList<Deduction>{{1, 0.5, g("超时")}, {1, 0.2, g("超时")}}));

    // The round closes: its results keep the times, read back from the record.
    h.engine->initialiseAnswers();
    EXPECT_EQ(h.result(1).timeUsed, "");
    QList<RoundResult> closed = h.record->closedRounds();
    ASSERT_EQ(closed.size(), 1);
    addClosedClockTimes(closed, h.record->changesNewestFirst());
    EXPECT_EQ(closed[0].contestants.value(0).timeUsed, "1:35 (+0:35)");
    EXPECT_EQ(closed[0].contestants.value(1).timeUsed, "");
}

TEST(Clock, ABoardStartedAgainGoesOnFromTheStartTimeRecorded) {
    TimedHall h;
    h.engine->apply(SelectContestant{2});
    h.clock(ClockAction::Set, 90'000);
    h.clock(ClockAction::Start);
    h.now += 15'000;
    // Killed: the settings file is not flushed, the record has it all. Down for 20 s.
    h.now += 20'000;
    h.open();
    EXPECT_EQ(h.state().phase(h.now), ClockPhase::Running);
    EXPECT_EQ(h.shown(), "0:55") << "90 s less 35 s: it ran while the board was down";
    h.clock(ClockAction::Pause);
    h.now += 60'000;
    h.open();
    EXPECT_EQ(h.state().phase(h.now), ClockPhase::Paused);
    EXPECT_EQ(h.shown(), "0:55");
    h.engine->apply(SelectContestant{3});
    h.open();
    EXPECT_EQ(h.result(2).timeUsed, "0:35");
    EXPECT_EQ(h.state().durationMs, 60'000) << "the next contestant has the round's duration";
    EXPECT_EQ(h.state().phase(h.now), ClockPhase::Ready);
}

TEST(Clock, ARefusedDurationRecordsNothingAndTwoStartsStartItOnce) {
    TimedHall h;
    h.engine->apply(SelectContestant{1});
    const size_t before = h.clockChanges().size();
    for (const int64_t bad : {int64_t{0}, int64_t{-1000}, kClockMostMs + 1000}) {
        SCOPED_TRACE(bad);
        h.clock(ClockAction::Set, bad);
        EXPECT_EQ(h.state().durationMs, 60'000);
        EXPECT_EQ(h.clockChanges().size(), before);
    }
    h.clock(ClockAction::Start);
    const int64_t started = h.now;
    h.now += 700;
    h.clock(ClockAction::Start); // the second host, a moment later
    EXPECT_EQ(h.state().runningSinceMs, started);
    EXPECT_EQ(h.clockChanges().size(), before + 1);
    // A paused clock paused again, or reset twice, is one change each time.
    h.clock(ClockAction::Reset);
    h.clock(ClockAction::Reset);
    EXPECT_EQ(h.clockChanges().size(), before + 2);
}

// The competition settings take effect at a layout: a clock waiting at the round's duration
// takes the new one, while a duration the host set for this contestant, or a clock that
// started, keeps its own; the warning and what happens at zero count at once.
TEST(Clock, NewSettingsReachTheClockAtTheLayoutWithoutCuttingAPerformanceShort) {
    TimedHall h;
    h.engine->apply(SelectContestant{1});
    const auto settle = [&h](int32_t seconds) {
        h.engine->storeBoardValue(BoardSettingName::ClockDuration, seconds);
        h.engine->storeBoardValue(BoardSettingName::ClockWarning, 10);
        h.engine->storeBoardValue(BoardSettingName::ClockAtZero, 1);
        h.engine->layout();
    };
    settle(120);
    EXPECT_EQ(h.state().durationMs, 120'000);
    EXPECT_EQ(h.state().warningMs, 10'000);
    EXPECT_EQ(h.state().atZero, ClockAtZero::Stop);
    h.clock(ClockAction::Set, 45'000);
    settle(150);
    EXPECT_EQ(h.state().durationMs, 45'000) << "the host's duration for this contestant";
    h.clock(ClockAction::Start);
    h.now += 50'000;
    EXPECT_EQ(h.shown(), "0:00") << "stopped at zero";
    EXPECT_EQ(h.state().phase(h.now), ClockPhase::Zero);
    h.engine->apply(SelectContestant{2});
    EXPECT_EQ(h.state().durationMs, 150'000) << "the next contestant has the round's";
    EXPECT_EQ(h.result(1).timeUsed, "0:45") << "a clock stopped at zero used the duration";
}

// 初始化 in the middle of a performance: the closing round keeps the time it ran, and the new
// round's first contestant starts from the round's duration, not from the old clock.
TEST(Clock, AnInitialiseMidPerformanceClosesItsTimeAndStartsTheNewRoundReady) {
    for (const bool fromHost : {true, false}) {
        SCOPED_TRACE(fromHost ? "the host's command" : "the operator's");
        TimedHall h;
        h.engine->apply(SelectContestant{1});
        h.clock(ClockAction::Start);
        h.now += 30'000;
        if (fromHost)
            h.engine->apply(Initialise{});
        else
            h.engine->initialiseAnswers();
        EXPECT_EQ(h.state().phase(h.now), ClockPhase::Ready);
        EXPECT_EQ(h.shown(), "1:00");
        QList<RoundResult> closed = h.record->closedRounds();
        ASSERT_EQ(closed.size(), 1);
        addClosedClockTimes(closed, h.record->changesNewestFirst());
        EXPECT_EQ(closed[0].contestants.value(0).timeUsed, "0:30");
        // A board started again finds the new round's clock as it was left.
        h.now += 40'000;
        h.open();
        EXPECT_EQ(h.state().phase(h.now), ClockPhase::Ready);
        h.engine->apply(SelectContestant{2});
        EXPECT_EQ(h.result(1).timeUsed, "") << "no performance yet in the new round";
    }
}

// The board's own 超时 follows the rule as it stands at each compute: switched off, the next
// compute takes it back, and switched on again brings it back; the host's 超时 stays.
TEST(Clock, TheOvertimeRuleSwitchedOffTakesBackOnlyTheBoardsOwnDeduction) {
    TimedHall h;
    h.engine->apply(SelectContestant{1});
    h.clock(ClockAction::Start);
    h.now += 72'000; // 0:12 over
    h.mark({"9", "8", "7"});
    h.engine->apply(Deduct{1, 0.5, g("超时")});
    h.engine->apply(SelectContestant{2});
    const struct {
        int32_t rule; // hundredths a step
        QList<Deduction> overtime;
        const char* score;
    } steps[] = {
        {10, {{1, 0.5, g("超时")}, {1, 0.1, g("超时")}}, "7.4000"},
        {0, {{1, 0.5, g("超时")}}, "7.5000"},
        {20, {{1, 0.5, g("超时")}, {1, 0.2, g("超时")}}, "7.3000"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.rule);
        h.engine->storeBoardValue(BoardSettingName::OvertimeDeduction, step.rule);
        h.engine->apply(Compute{});
        EXPECT_EQ(h.overtimeOf(1), step.overtime);
        EXPECT_EQ(h.result(1).score, step.score);
    }
}
