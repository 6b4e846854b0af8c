#pragma once
// Highest and lowest marks, scores, dense ranks and the contestant summary. The mix of 32-bit
// and 64-bit arithmetic is deliberate: it decides ties and the printed digits.
#include "contest/state.h"

#include <QList>
#include <QString>

namespace sb {

void recomputeBoard(ContestState& state);
void updateHighestMark(ContestState& state, int row);
void updateLowestMark(ContestState& state, int row);
void computeRowScore(ContestState& state, int row);
void rankContestants(ContestState& state);

// The marks the board drops in a row at a compute (DropMode::Board): the dropCount highest (if
// 全去最高分 is on) and then the dropCount lowest of the others (if 全去最低分 is on), of the
// judges' cells that hold a mark. Of equal marks the leftmost goes first. A row with no more
// marks than it would drop drops none.
BoardDrops boardDropsOf(const ContestState& state, int row);
// The contestants (numbers) a compute would score without the drops the switches ask for: in
// DropMode::Host, rows with a mark whose highest (or lowest) to drop the host has not named.
QList<int> unnamedDropContestants(const ContestState& state);

// The scores a compute can give on a board: each judge's mark between the lowest given (or 0)
// and the highest given (or the highest allowed mark), and the votes at their weight.
struct ScoreRange {
    double low = 0.0, high = 0.0;
    // Whether a kept score's text is a finite number in the range.
    bool holds(const QByteArray& score) const;
};
ScoreRange possibleScores(const ContestState& state);

// A tie-break choice as the board names it, empty for none: the rule's name, and for a
// criterion's rule the sheet's name of that criterion beside it ("评分细则第2项（语言表达）")
// when the sheet in effect holds it.
QString tieBreakRuleText(const ContestState& state, int choice);

// A 64-bit value stored as a 32-bit float, saturating instead of overflowing (NaN is 0).
float saturatedFloat(double value);

} // namespace sb
