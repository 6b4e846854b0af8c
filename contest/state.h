#pragma once
// The contest's data: competition settings, the board's cells, dropped marks and the current
// contestant. Only the engine writes it; front ends read it.
#include "contest/clock.h"
#include "contest/clocktimes.h"
#include "contest/criteria.h"
#include "contest/deductions.h"
#include "core/boardtypes.h"
#include "core/competitionsettings.h"
#include "core/tiebreakrules.h"

#include <array>
#include <functional>

namespace sb {

// The marks the board dropped in a row by itself (DropMode::Board): bit j - 1 for judge j.
struct BoardDrops {
    uint32_t highest = 0, lowest = 0;

    bool dropped(int judge) const { return ((highest | lowest) >> (judge - 1) & 1u) != 0; }
    bool operator==(const BoardDrops&) const = default;
};

struct ContestState {
    // The settings in effect: those of the last layout pass. Values typed since are stored at
    // once but shape the contest only at the next layout, so the table and every rule agree
    // on which column is which.
    CompetitionSettings settings;

    Board<BoardCell> board{};
    std::array<float, 25> droppedLowest{};
    std::array<float, 25> droppedHighest{};
    // Those the board chose at the last compute, by board row (DropMode::Board); the dropped
    // values above hold the outermost of each end, as a host's drop would.
    std::array<BoardDrops, 25> boardDrops{};
    int32_t computeRequested = 0;
    QByteArray contestantSummary;
    float rowHighest = 0.0f;
    float rowLowest = 0.0f;
    int32_t currentRow = 0;
    int32_t previousRow = 0;
    // The host computed since the current contestant was chosen: browser judge pads take no
    // more marks or corrections for them.
    bool markingClosed = false;
    // The round's points taken off, in the order they were taken.
    QList<Deduction> deductions;
    // The tie-break chain in effect (choices of kTieBreakRules, 0 for none), read with the
    // settings at each layout; and for each row the rule that decided its rank among equal
    // scores, 0 where none did.
    std::array<int32_t, kTieBreakSlots> tieBreaks{};
    std::array<int32_t, 25> rankBasis{};
    // Each row's value under every rule, taken when the scores are computed (or, for scores
    // kept from before a restart, at the first ranking), so that marks given since count only
    // at the next compute, as for the score itself.
    std::array<std::array<double, kTieBreakRuleCount>, 25> tieValues{};
    bool tieValuesTaken = false;
    // The scoring sheet in effect and a judge's values on it (board row, judge 1..J; empty for
    // a mark without a breakdown), as the engine keeps them: the criterion rules read them when
    // the tie values are taken.
    CriteriaSheet criteria;
    std::function<QList<QByteArray>(int row, int judge)> criterionMarksOf;
    // The current contestant's performance clock, against the board's time
    // (ContestEngine::boardTimeMs).
    ClockState clock;
    // Each contestant's time on the clock, kept as the host moves on to the next (or pauses,
    // or computes), by contestant number.
    ContestantTimes clockTimes{};

    BoardCell& cell(int r, int c) {
        return board.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    const BoardCell& cell(int r, int c) const {
        return board.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    int rows() const { return rowCountOf(settings); }
    int judges() const { return judgesOf(settings); }
};

} // namespace sb
