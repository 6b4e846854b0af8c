#pragma once
// Which table column shows which board column: shown columns packed from the left in the
// fixed order contestant, unit, judges, audience support, score, rank.
#include "contest/state.h"

#include <array>
#include <vector>

namespace sb {

class ColumnMap {
  public:
    explicit ColumnMap(const CompetitionSettings& settings);

    // 1-based table position of a board column, or 0 when the table does not show it.
    int tablePosition(int boardColumn) const;
    // 1-based board column shown at a table position, or 0 when there is none.
    int boardColumn(int tablePosition) const;
    int count() const { return count_; }

  private:
    std::array<int, kBoardSize + 1> toTable_{};
    std::array<int, kBoardSize + 1> toBoard_{};
    int count_ = 0;
};

// Whether the operator may type into a table cell (0-based): the heading row, which names the
// judges, the contestants' names, and the units while their column shows. Marks, votes, scores
// and ranks come from the terminals and the computation only.
bool editableInPlace(const CompetitionSettings& settings, int tableRow, int tableColumn);

// The board column of the judge a UDP judge's terminal names by this heading, or 0 when no
// judge's column has it. A heading is compared as it goes on the wire, so one that an earlier
// board's settings file holds with ":" is reached as the terminals see it, with "：".
int judgeColumnNamed(const ContestState& state, QByteArrayView heading);

// The judges (from 1) whose heading is blank or the same as another judge's: a UDP judge
// terminal addresses its column by the heading, so it cannot reach such a column.
std::vector<int> indistinctJudges(const ContestState& state);

} // namespace sb
