#pragma once
// How each judge of a round marked compared with the panel, for the organiser alone: every
// figure follows from the round's final board, so that anyone can work it out again.
//
// - A contestant's reference is the median of all the marks they received, dropped ones
//   included; a contestant with fewer than 3 marks has none, and their marks are left out.
// - A mark's deviation is the mark less the contestant's reference.
// - Per judge: the number of marks, the bias (mean deviation), the spread (root mean square
//   of the deviations) and the agreement (Spearman's rank correlation, average ranks for
//   ties, between the judge's marks and the contestants' final scores; only over at least 3
//   scored contestants whose scores are not all equal, and marks not all equal).
// - The round's robust spread s is 1.4826 × the median absolute deviation of all its marks; a
//   mark is flagged when |deviation| ≥ max(3·s, 5% of the highest allowed mark).
#include "contest/results.h"

#include <optional>

namespace sb {

struct JudgeFigures {
    int position = 0; // 1 for the round's first judge
    QByteArray name;  // as judgeNames gives it
    int marks = 0;
    std::optional<double> bias;
    std::optional<double> spread;
    std::optional<double> agreement;

    bool operator==(const JudgeFigures&) const = default;
};

struct FlaggedMark {
    int contestant = 0; // the contestant's number
    QByteArray contestantName;
    int judge = 0; // the judge's position
    QByteArray judgeName;
    QByteArray mark; // as the judge sent it
    double reference = 0;
    double deviation = 0;

    bool operator==(const FlaggedMark&) const = default;
};

struct JudgesReport {
    int round = 1;
    double highestAllowedMark = 0;
    double robustSpread = 0; // s
    double flagThreshold = 0;
    QList<JudgeFigures> judges;
    QList<FlaggedMark> flagged; // by contestant, then judge

    bool operator==(const JudgesReport&) const = default;
};

JudgesReport judgesReportOf(const RoundResult& round, double highestAllowedMark);

// A report per round. A round whose highest allowed mark the record does not know had the one
// of the next round that does (it was not changed in between), else the default 10.
QList<JudgesReport> judgesReportsOf(const QList<RoundResult>& rounds);

} // namespace sb
