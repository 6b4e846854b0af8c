#include "scoring.h"

#include "contest/columnmap.h"
#include "contest/criteria.h"
#include "contest/deductions.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/text.h"
#include "core/tiebreakrules.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace sb {

float saturatedFloat(double value) {
    constexpr double limit = std::numeric_limits<float>::max();
    // NaN has to be caught first, because clamp would pass it through unchanged.
    if (std::isnan(value))
        return 0.0f;
    // Converting a double beyond float's range is undefined, hence the clamp before the cast;
    // infinity becomes the largest float.
    return static_cast<float>(std::clamp(value, -limit, limit));
}

namespace {

// A blank or unreadable cell counts as a mark of 0.
double markAt(const ContestState& state, int row, int column) {
    return convert::toDouble(state.cell(row, column).text);
}

// A row's judges' marks, read once for the highest, the lowest and the score.
struct RowMarks {
    std::array<double, kMaxJudges> value{};
    int count = 0;
};

RowMarks readMarks(const ContestState& state, int row) {
    RowMarks marks;
    // judges() is clamped to kMaxJudges, so the loop stays inside the array.
    marks.count = state.judges();
    for (int j = 0; j < marks.count; ++j)
        marks.value[static_cast<size_t>(j)] = markAt(state, row, BoardColumns::judge(j + 1));
    return marks;
}

void highestOf(ContestState& state, int row, const RowMarks& marks) {
    // A row without a mark above 0 keeps this 0 as its highest.
    float highest = 0.0f;
    for (int j = 0; j < marks.count; ++j) {
        const double v = marks.value[static_cast<size_t>(j)];
        if (v - static_cast<double>(highest) > 0.0000001)
            highest = saturatedFloat(v);
    }
    state.rowHighest = highest;
    state.cell(row, BoardColumns::kContestant).highest = convert::floatText(highest);
}

void lowestOf(ContestState& state, int row, const RowMarks& marks) {
    // Starts high so that an ordinary mark replaces it; with no judges the text reads 10000. A
    // mark not yet given reads as 0 and can become the lowest.
    float lowest = 10000.0f;
    for (int j = 0; j < marks.count; ++j) {
        const double v = marks.value[static_cast<size_t>(j)];
        if (v - static_cast<double>(lowest) < -0.0000001)
            lowest = saturatedFloat(v);
    }
    state.rowLowest = lowest;
    state.cell(row, BoardColumns::kContestant).lowest = convert::floatText(lowest);
}

bool holdsMark(const ContestState& state, int row, int judge) {
    return !state.cell(row, BoardColumns::judge(judge)).text.trimmed().isEmpty();
}

// The board's own drops: the average is over the marks given and kept, not over every judge.
double boardDroppedBase(const ContestState& state, int row, const RowMarks& marks) {
    const BoardDrops drops = state.boardDrops[static_cast<size_t>(row)];
    float total = 0.0f;
    int count = 0;
    for (int j = 0; j < marks.count; ++j) {
        if (!holdsMark(state, row, j + 1) || drops.dropped(j + 1))
            continue;
        total = saturatedFloat(static_cast<double>(total) + marks.value[static_cast<size_t>(j)]);
        ++count;
    }
    return isOn(state.settings.showAverage) && count > 0 ? static_cast<double>(total) / count
                                                         : static_cast<double>(total);
}

void scoreOf(ContestState& state, int row, const RowMarks& marks) {
    const CompetitionSettings& s = state.settings;
    const int J = marks.count;
    const BoardColumns columns(J);
    if (dropModeOf(s) == DropMode::Board) {
        double score = boardDroppedBase(state, row, marks);
        if (isOn(s.supportCounts))
            score += markAt(state, row, columns.support()) * static_cast<double>(s.supportWeight);
        const QByteArray text = convert::scoreText(score);
        state.cell(row, BoardColumns::kContestant).score = text;
        state.cell(row, columns.score()).text = text;
        return;
    }
    float total = 0.0f;
    for (int j = 0; j < J; ++j)
        total = saturatedFloat(static_cast<double>(total) + marks.value[static_cast<size_t>(j)]);
    int count = J;
    if (isOn(s.dropHighest)) {
        total = saturatedFloat(static_cast<double>(total) -
                               static_cast<double>(state.droppedHighest[static_cast<size_t>(row)]));
        count = J - 1;
    }
    if (isOn(s.dropLowest)) {
        total = saturatedFloat(static_cast<double>(total) -
                               static_cast<double>(state.droppedLowest[static_cast<size_t>(row)]));
        count = count - 1;
    }
    // With nothing left to divide by, the total after the drops stands undivided.
    const double base = isOn(s.showAverage) && count > 0 ? static_cast<double>(total) / count
                                                         : static_cast<double>(total);
    double score = base;
    if (isOn(s.supportCounts))
        score = base + markAt(state, row, columns.support()) * static_cast<double>(s.supportWeight);
    // Points taken off come off last, off whatever the marks and votes gave.
    if (!state.deductions.isEmpty())
        score -= deductedFrom(state, row - 1);
    const QByteArray text = convert::scoreText(score);
    state.cell(row, BoardColumns::kContestant).score = text;
    state.cell(row, columns.score()).text = text;
}

// A rule's value as it is compared: to four decimals, as the scores are.
int64_t tieValue(double value) {
    if (!std::isfinite(value))
        return 0;
    return std::llround(std::clamp(value, -1e12, 1e12) * 10000.0);
}

static_assert(kMaxCriteria == kTieBreakCriteria, "one tie-break rule per criterion");

// A row's weighted total of each criterion over the judges who marked on the sheet. A judge
// whose mark has no breakdown (a UDP judge's total, or a mark given before the sheet) counts
// not at all, neither in the total nor in the average's count: their total says nothing of
// any one criterion. Without a sheet there are no totals.
struct CriterionTotals {
    std::array<double, kMaxCriteria> value{};
    int count = 0;
};

CriterionTotals criterionTotalsOf(const ContestState& state, int row, int judges) {
    CriterionTotals totals;
    const QList<Criterion>& sheet = state.criteria.criteria;
    if (sheet.isEmpty() || !state.criterionMarksOf)
        return totals;
    totals.count = static_cast<int>(std::min<qsizetype>(sheet.size(), kMaxCriteria));
    std::array<int64_t, kMaxCriteria> sum{}; // in ten-thousandths: value × weight
    int markedOnSheet = 0;
    for (int j = 1; j <= judges; ++j) {
        if (!holdsMark(state, row, j))
            continue;
        const QList<QByteArray> values = state.criterionMarksOf(row, j);
        if (values.size() != sheet.size())
            continue;
        ++markedOnSheet;
        for (int k = 0; k < totals.count; ++k)
            sum[static_cast<size_t>(k)] +=
                hundredthsOf(values[k]).value_or(0) * sheet[k].weightHundredths;
    }
    const bool average = isOn(state.settings.showAverage) && markedOnSheet > 0;
    for (int k = 0; k < totals.count; ++k)
        totals.value[static_cast<size_t>(k)] = static_cast<double>(sum[static_cast<size_t>(k)]) /
                                               10000.0 / (average ? markedOnSheet : 1);
    return totals;
}

} // namespace

QString tieBreakRuleText(const ContestState& state, int choice) {
    const TieBreakRule* rule = tieBreakRule(choice);
    if (!rule)
        return {};
    // The rule's name in the board's language, as its row marks it for translation.
    QString text = QCoreApplication::translate("SettingRows", rule->name);
    const int criterion = choice - 1 - kFirstCriterionRule;
    if (criterion >= 0 && criterion < state.criteria.criteria.size()) {
        const QByteArray& name = state.criteria.criteria[criterion].name;
        if (!name.isEmpty())
            text =
                QCoreApplication::translate("SettingRows", "%1（%2）").arg(text, gbk::decode(name));
    }
    return text;
}

namespace {

// Every row's value under every rule, from its marks and votes as they stand.
void takeTieValues(ContestState& state) {
    const BoardColumns columns(state.settings);
    for (int r = 2; r <= state.rows(); ++r) {
        const RowMarks marks = readMarks(state, r);
        const CriterionTotals criteria = criterionTotalsOf(state, r, marks.count);
        const TieBreakMarks input{
            std::span<const double>(marks.value.data(), static_cast<size_t>(marks.count)),
            markAt(state, r, columns.support()), isOn(state.settings.showAverage),
            std::span<const double>(criteria.value.data(), static_cast<size_t>(criteria.count))};
        for (int i = 0; i < kTieBreakRuleCount; ++i)
            state.tieValues[static_cast<size_t>(r)][static_cast<size_t>(i)] =
                kTieBreakRules[i].value(input);
    }
    state.tieValuesTaken = true;
}

// Rows of an equal rank (equal scores to four decimals) ordered by the chain's rules in turn,
// higher first. A tie the chain breaks moves every rank below it down by one, so the ranks stay
// dense as the board's are; rows the chain leaves equal share their rank. With an empty chain,
// and for rows no compute has scored, nothing changes.
void breakTies(ContestState& state, std::vector<int64_t>& ranks) {
    state.rankBasis.fill(0);
    std::vector<const TieBreakRule*> chain;
    std::vector<int32_t> chosen;
    for (const int32_t choice : state.tieBreaks)
        if (const TieBreakRule* rule = tieBreakRule(choice)) {
            chain.push_back(rule);
            chosen.push_back(choice);
        }
    if (chain.empty())
        return;
    if (!state.tieValuesTaken)
        takeTieValues(state);
    struct Entry {
        int row;
        int64_t rank;
        std::vector<int64_t> keys;
    };
    std::vector<Entry> entries;
    for (int r = 2; r <= state.rows(); ++r) {
        Entry entry{r, ranks[static_cast<size_t>(r - 2)], {}};
        // Unscored rows all share one key: their rank stays as the board gives it.
        if (!state.cell(r, BoardColumns::kContestant).score.isEmpty())
            for (const int32_t choice : chosen)
                entry.keys.push_back(tieValue(
                    state.tieValues[static_cast<size_t>(r)][static_cast<size_t>(choice - 1)]));
        else
            entry.keys.assign(chain.size(), std::numeric_limits<int64_t>::min());
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.keys > b.keys;
    });
    // The first rule at which two rows of one rank differ; -1 when none does.
    const auto firstDifference = [&](const Entry& a, const Entry& b) {
        for (size_t k = 0; k < chain.size(); ++k)
            if (a.keys[k] != b.keys[k])
                return static_cast<int>(k);
        return -1;
    };
    int64_t pushedDown = 0;
    for (size_t begin = 0; begin < entries.size();) {
        size_t end = begin;
        while (end < entries.size() && entries[end].rank == entries[begin].rank)
            ++end;
        int64_t step = 0;
        for (size_t i = begin; i < end; ++i) {
            if (i > begin && entries[i].keys != entries[i - 1].keys)
                ++step;
            // The rule that set the row apart from the others of its score: the last one needed.
            int decided = -1;
            for (size_t o = begin; o < end; ++o)
                if (o != i)
                    decided = std::max(decided, firstDifference(entries[i], entries[o]));
            const size_t slot = static_cast<size_t>(entries[i].row);
            state.rankBasis[slot] = decided < 0 ? 0 : chosen[static_cast<size_t>(decided)];
            ranks[static_cast<size_t>(entries[i].row - 2)] = entries[i].rank + pushedDown + step;
        }
        pushedDown += step;
        begin = end;
    }
}

} // namespace

BoardDrops boardDropsOf(const ContestState& state, int row) {
    const CompetitionSettings& s = state.settings;
    const int n = dropCountOf(s);
    const int ends = (isOn(s.dropHighest) ? 1 : 0) + (isOn(s.dropLowest) ? 1 : 0);
    std::vector<std::pair<double, int>> given; // mark, judge
    for (int j = 1; j <= state.judges(); ++j)
        if (holdsMark(state, row, j))
            given.emplace_back(markAt(state, row, BoardColumns::judge(j)), j);
    BoardDrops drops;
    if (ends == 0 || static_cast<int>(given.size()) <= n * ends)
        return drops;
    // Stable sorts of the judges' order: the leftmost of equal marks comes first.
    if (isOn(s.dropHighest)) {
        std::stable_sort(given.begin(), given.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int k = 0; k < n; ++k)
            drops.highest |= 1u << (given[static_cast<size_t>(k)].second - 1);
        given.erase(given.begin(), given.begin() + n);
        std::sort(given.begin(), given.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    if (isOn(s.dropLowest)) {
        std::stable_sort(given.begin(), given.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int k = 0; k < n; ++k)
            drops.lowest |= 1u << (given[static_cast<size_t>(k)].second - 1);
    }
    return drops;
}

QList<int> unnamedDropContestants(const ContestState& state) {
    const CompetitionSettings& s = state.settings;
    QList<int> unnamed;
    if (dropModeOf(s) != DropMode::Host)
        return unnamed;
    for (int r = 2; r <= state.rows(); ++r) {
        bool marked = false;
        for (int j = 1; j <= state.judges() && !marked; ++j)
            marked = holdsMark(state, r, j);
        const size_t slot = static_cast<size_t>(r);
        // A designation of 0 is none: the host's drop of "0" cannot be told from it.
        if (marked && ((isOn(s.dropHighest) && state.droppedHighest[slot] == 0.0f) ||
                       (isOn(s.dropLowest) && state.droppedLowest[slot] == 0.0f)))
            unnamed.append(r - 1);
    }
    return unnamed;
}

bool ScoreRange::holds(const QByteArray& score) const {
    bool number = false;
    // Empty text fails the conversion, and infinity converts but is not finite; both are refused.
    const double value = score.trimmed().toDouble(&number);
    // The kept text has four decimals: a score at the very edge reads back a hair past it.
    constexpr double rounding = 0.00005;
    return number && std::isfinite(value) && value >= low - rounding && value <= high + rounding;
}

ScoreRange possibleScores(const ContestState& state) {
    const BoardColumns columns(state.settings);
    const int J = columns.judges();
    double lowestMark = 0.0;
    double highestMark = std::max(0.0, static_cast<double>(state.settings.maxMark));
    double mostVotes = 0.0;
    double mostDeducted = 0.0;
    for (int r = 2; r <= state.rows(); ++r) {
        for (int j = 0; j < J; ++j) {
            const double mark = markAt(state, r, BoardColumns::judge(j + 1));
            lowestMark = std::min(lowestMark, mark);
            highestMark = std::max(highestMark, mark);
        }
        mostVotes = std::max(mostVotes, std::fabs(markAt(state, r, columns.support())));
        mostDeducted = std::max(mostDeducted, deductedFrom(state, r - 1));
    }
    const double votes =
        isOn(state.settings.supportCounts)
            ? mostVotes * std::fabs(static_cast<double>(state.settings.supportWeight))
            : 0.0;
    return {J * lowestMark - votes - mostDeducted, J * highestMark + votes};
}

void updateHighestMark(ContestState& state, int row) {
    highestOf(state, row, readMarks(state, row));
}
void updateLowestMark(ContestState& state, int row) {
    lowestOf(state, row, readMarks(state, row));
}
void computeRowScore(ContestState& state, int row) {
    scoreOf(state, row, readMarks(state, row));
}

void rankContestants(ContestState& state) {
    const int R = state.rows();
    const int rankColumn = BoardColumns(state.settings).rank();
    std::vector<float> list;
    list.reserve(static_cast<size_t>(R));
    for (int r = 2; r <= R; ++r)
        list.push_back(
            saturatedFloat(convert::toDouble(state.cell(r, BoardColumns::kContestant).score)));
    std::vector<float> ranked = list;
    std::sort(ranked.begin(), ranked.end(), std::greater<float>());
    for (size_t j = 0; j + 1 < ranked.size(); ++j)
        if (ranked[j] == ranked[j + 1])
            ranked[j] = 0.0f;
    std::sort(ranked.begin(), ranked.end(), std::greater<float>());
    std::vector<int64_t> ranks(list.size());
    for (int r = 2; r <= R; ++r) {
        const float score = list[static_cast<size_t>(r - 2)];
        const auto at = std::find(ranked.begin(), ranked.end(), score);
        ranks[static_cast<size_t>(r - 2)] = static_cast<int64_t>(
            (at == ranked.end() ? ranked.size() : static_cast<size_t>(at - ranked.begin())) + 1);
    }
    breakTies(state, ranks);
    for (int r = 2; r <= R; ++r) {
        const QByteArray text = convert::intText(ranks[static_cast<size_t>(r - 2)]);
        state.cell(r, BoardColumns::kContestant).rank = text;
        state.cell(r, rankColumn).text = text;
    }
    state.computeRequested = 0;
}

void recomputeBoard(ContestState& state) {
    const int R = state.rows();
    for (int r = 2; r <= R; ++r) {
        BoardCell& contestant = state.cell(r, BoardColumns::kContestant);
        contestant.name = contestant.text;
        const RowMarks marks = readMarks(state, r);
        highestOf(state, r, marks);
        lowestOf(state, r, marks);
        if (state.computeRequested == 1)
            scoreOf(state, r, marks);
    }
    if (state.computeRequested == 1)
        takeTieValues(state);
    rankContestants(state);
    state.computeRequested = 0;
    QByteArray summary;
    summary.reserve(R * 48);
    for (int r = 2; r <= R; ++r) {
        const BoardCell& c = state.cell(r, BoardColumns::kContestant);
        summary += kFieldSeparator;
        summary += convert::intText(r - 1);
        // The name is the operator's text; the rest are numbers the board writes.
        summary += kFieldSeparator;
        summary += wireField(c.name);
        for (const QByteArray* field : {&c.highest, &c.lowest, &c.score, &c.rank}) {
            summary += kFieldSeparator;
            summary += *field;
        }
    }
    state.contestantSummary = std::move(summary);
}

} // namespace sb
