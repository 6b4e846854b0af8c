/*
 * Turns the mark texts of the board's cells into each contestant's highest, lowest, score and
 * rank, and writes those back as text. recomputeBoard drives it: for rows 2 to rows() it finds the
 * extremes, scores the row if a computation was requested, then ranks the rows from their score
 * texts and builds the summary. The marks sit in columns 3 to J + 2 for J judges; results go to
 * the row's column 1 cell, with score and rank also in columns J + 4 and J + 5.
 */
#include "scoring.h"

#include "core/convert.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace sb {

// C++ leaves the conversion of a double beyond float's range undefined, so the value is clamped
// first; NaN has no place in an ordering and becomes 0.
float narrow(double value) {
    constexpr double limit = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return 0.0f;
    return static_cast<float>(std::clamp(value, -limit, limit));
}

namespace {
double markAt(const AppState& state, int row, int column) {
    return convert::toDouble(state.cell(row, column).text);
}
} // namespace

void updateHighestMark(AppState& state, int row) {
    // A row without a mark above 0 reports 0.
    float highest = 0.0f;
    for (int c = 3; c <= state.judges() + 2; ++c) {
        const double v = markAt(state, row, c);
        if (v - static_cast<double>(highest) > 0.0000001)
            highest = narrow(v);
    }
    state.rowHighest = highest;
    state.cell(row, 1).highest = convert::floatText(highest);
}

void updateLowestMark(AppState& state, int row) {
    // A row without a mark below 10000 reports 10000.
    float lowest = 10000.0f;
    for (int c = 3; c <= state.judges() + 2; ++c) {
        const double v = markAt(state, row, c);
        if (v - static_cast<double>(lowest) < -0.0000001)
            lowest = narrow(v);
    }
    state.rowLowest = lowest;
    state.cell(row, 1).lowest = convert::floatText(lowest);
}

void computeRowScore(AppState& state, int row) {
    const CompetitionSettings& s = state.settings;
    const int J = state.judges();
    float total = 0.0f;
    for (int c = 3; c <= J + 2; ++c)
        total = narrow(static_cast<double>(total) + markAt(state, row, c));
    int count = J;
    // Subtracts the row's stored drops, not the extremes found above. Marks 9, 8, 7, 9.5 and 6
    // total 39.5; dropping 9.5 and 6 leaves 24 over a count of 3, an average of 8.
    if (isOn(s.dropHighest)) {
        total = narrow(static_cast<double>(total) -
                       static_cast<double>(state.droppedHighest[static_cast<size_t>(row)]));
        count = J - 1;
    }
    if (isOn(s.dropLowest)) {
        total = narrow(static_cast<double>(total) -
                       static_cast<double>(state.droppedLowest[static_cast<size_t>(row)]));
        count = count - 1;
    }
    // With nothing left to divide by, the total after the drops stands undivided.
    const double base = isOn(s.showAverage) && count > 0 ? static_cast<double>(total) / count
                                                         : static_cast<double>(total);
    double score = base;
    // Support is added after the averaging, so its weight does not shrink as judges are added.
    if (isOn(s.supportCounts))
        score = base + markAt(state, row, J + 3) * static_cast<double>(s.supportWeight);
    const QByteArray text = convert::scoreText(score);
    state.cell(row, 1).score = text;
    state.cell(row, J + 4).text = text;
}

void rankContestants(AppState& state) {
    const int R = state.rows();
    const int J = state.judges();
    std::vector<float> list;
    list.reserve(static_cast<size_t>(R));
    for (int r = 2; r <= R; ++r)
        list.push_back(narrow(convert::toDouble(state.cell(r, 1).score)));
    std::vector<float> ranked = list;
    std::sort(ranked.begin(), ranked.end(), std::greater<float>());
    // Zeroes every copy of a score but the last, so that the second sort moves the spares behind
    // the positive scores and ties leave no gap: 9, 9, 8 becomes 0, 9, 8, then 9, 8, 0, which
    // ranks the rows 1, 1, 2.
    for (size_t j = 0; j + 1 < ranked.size(); ++j)
        if (ranked[j] == ranked[j + 1])
            ranked[j] = 0.0f;
    std::sort(ranked.begin(), ranked.end(), std::greater<float>());
    for (int r = 2; r <= R; ++r) {
        const float score = list[static_cast<size_t>(r - 2)];
        const auto at = std::find(ranked.begin(), ranked.end(), score);
        const auto rank =
            (at == ranked.end() ? ranked.size() : static_cast<size_t>(at - ranked.begin())) + 1;
        const QByteArray text = convert::intText(static_cast<int64_t>(rank));
        state.cell(r, 1).rank = text;
        state.cell(r, J + 5).text = text;
    }
    state.computeRequested = 0;
}

void recomputeBoard(AppState& state) {
    const int R = state.rows();
    for (int r = 2; r <= R; ++r) {
        BoardCell& contestant = state.cell(r, 1);
        contestant.name = contestant.text;
        updateHighestMark(state, r);
        updateLowestMark(state, r);
        // The request is cleared only after the loop; clearing it here would leave the rows after
        // the first unscored.
        if (state.computeRequested == 1)
            computeRowScore(state, r);
    }
    rankContestants(state);
    state.computeRequested = 0;
    QByteArray summary;
    summary.reserve(R * 48);
    // Each contestant adds ":number:name:highest:lowest:score:rank", the number counting from 1 at
    // row 2.
    for (int r = 2; r <= R; ++r) {
        const BoardCell& c = state.cell(r, 1);
        summary += ':';
        summary += convert::intText(r - 1);
        for (const QByteArray* field : {&c.name, &c.highest, &c.lowest, &c.score, &c.rank}) {
            summary += ':';
            summary += *field;
        }
    }
    state.contestantSummary = std::move(summary);
}

} // namespace sb
