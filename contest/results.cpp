#include "results.h"

#include "contest/columnmap.h"
#include "contest/deductions.h"
#include "contest/judgenames.h"
#include "contest/scoring.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/tiebreakrules.h"

#include <algorithm>

namespace sb {
namespace {

// The first of the row's marks equal to a designated drop, as the board strikes it out.
int droppedJudge(const ContestState& state, int row, float dropped) {
    if (dropped == 0.0f)
        return -1;
    for (int j = 0; j < state.judges(); ++j)
        if (saturatedFloat(convert::toDouble(state.cell(row, BoardColumns::judge(j + 1)).text)) ==
            dropped)
            return j;
    return -1;
}

} // namespace

RoundResult resultsOf(const ContestState& state, int round, const QByteArray& title) {
    RoundResult result;
    result.round = round;
    result.title = title;
    const BoardColumns columns(state.settings);
    const int J = columns.judges();
    // Before the host computes, every contestant shows rank 1: that is no ranking.
    bool computed = false;
    for (int r = 2; r <= state.rows(); ++r)
        computed = computed || !state.cell(r, BoardColumns::kContestant).score.isEmpty();
    result.computed = computed;
    result.highestMark = state.settings.maxMark;
    result.judges = judgeHeadings(state);
    for (int r = 2; r <= state.rows(); ++r) {
        ContestantResult c;
        c.number = r - 1;
        c.name = state.cell(r, BoardColumns::kContestant).text;
        c.unit = state.cell(r, BoardColumns::kUnit).text;
        const size_t slot = static_cast<size_t>(r);
        const int highest = droppedJudge(state, r, state.droppedHighest[slot]);
        const int lowest = droppedJudge(state, r, state.droppedLowest[slot]);
        // The board's own drops are the cells it chose, one or more at each end.
        const BoardDrops& board = state.boardDrops[slot];
        const bool byBoard = board != BoardDrops{};
        for (int j = 0; j < J; ++j)
            c.marks.append({state.cell(r, BoardColumns::judge(j + 1)).text,
                            byBoard ? (board.highest >> j & 1u) != 0 : j == highest,
                            byBoard ? (board.lowest >> j & 1u) != 0 : j == lowest});
        c.votes = state.cell(r, columns.support()).text;
        // A row no compute has scored shows none, whatever its cell was left holding.
        c.score = state.cell(r, BoardColumns::kContestant).score.isEmpty()
                      ? QByteArray()
                      : state.cell(r, columns.score()).text;
        c.rank = computed ? state.cell(r, columns.rank()).text : QByteArray();
        if (const double deducted = deductedFrom(state, c.number); deducted > 0)
            c.deducted = deductionAmountText(deducted);
        if (computed && !c.score.isEmpty())
            c.rankBasis = gbk::encode(tieBreakRuleText(state, state.rankBasis[slot]));
        if (const auto& time = state.clockTimes[static_cast<size_t>(c.number)])
            c.timeUsed = timeUsedText(*time);
        result.contestants.append(c);
    }
    return result;
}

QList<ContestantResult> standingsOf(const RoundResult& round) {
    QList<ContestantResult> scored;
    if (!round.computed)
        return scored;
    for (const ContestantResult& c : round.contestants)
        if (!c.score.isEmpty())
            scored.append(c);
    // The ranks are the board's own (dense, ties to four decimals); only their order is made
    // here. Stable: equal ranks stay in the order of their numbers.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const ContestantResult& a, const ContestantResult& b) {
                         return convert::toInt(a.rank) < convert::toInt(b.rank);
                     });
    return scored;
}

AudienceStandingsList audienceStandingsOf(const RoundResult& round) {
    AudienceStandingsList list;
    const auto marked = [](const ContestantResult& c) {
        return std::any_of(c.marks.cbegin(), c.marks.cend(), [](const ContestantResult::Mark& m) {
            return !m.text.trimmed().isEmpty();
        });
    };
    for (ContestantResult& c : standingsOf(round)) {
        if (marked(c))
            list.ranked.append(c);
    }
    // Dense among the marked: a rank the others held no longer leaves a gap.
    int shown = 0;
    QByteArray previous;
    for (ContestantResult& c : list.ranked) {
        if (shown == 0 || c.rank != previous)
            ++shown;
        previous = c.rank;
        c.rank = convert::intText(shown);
    }
    for (const ContestantResult& c : round.contestants)
        if (!std::any_of(list.ranked.cbegin(), list.ranked.cend(),
                         [&c](const ContestantResult& r) { return r.number == c.number; })) {
            ContestantResult waiting = c;
            waiting.score.clear();
            waiting.rank.clear();
            waiting.rankBasis.clear();
            list.pending.append(waiting);
        }
    return list;
}

bool roundComplete(const ContestState& state) {
    const int last = state.rows() - 1;
    return last >= 1 && state.currentRow == last && state.markingClosed;
}

bool standingsShown(const ContestState& state) {
    switch (audienceStandingsOf(state.settings)) {
    case AudienceStandings::Off:
        return false;
    case AudienceStandings::AfterEachCompute:
        return true;
    case AudienceStandings::AtRoundEnd:
        return roundComplete(state);
    }
    return false;
}

} // namespace sb
