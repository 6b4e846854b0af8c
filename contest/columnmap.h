#pragma once
// The board's columns and which table column shows each: every column number the board uses
// is worked out here.
#include "contest/state.h"

#include <array>

namespace sb {

// The board's columns in groups, in the board's order, as the heading band heads them with one
// box each: the judges' group has every judge's column, the others one column each. The 扣分
// column, the board's own, comes after the earlier board's, so that theirs keep their places.
enum class ColumnGroup { Contestant, Unit, Judges, Support, Score, Rank, Deduction };
inline constexpr int kColumnGroups = static_cast<int>(ColumnGroup::Deduction) + 1;

// The board's columns, numbered from 1 in the fixed order contestant, unit, one for each judge,
// audience support, score, rank. With the most judges the rank is the board's last column.
// A column keeps its number whether the table shows it or not.
class BoardColumns {
  public:
    static constexpr int kContestant = 1;
    static constexpr int kUnit = 2;
    static constexpr int kFirstJudge = 3;
    // Beyond the file's cells: each contestant's total taken off, worked out from the
    // deductions (tableText), never stored in a cell.
    static constexpr int kDeduction = kBoardSize + 1;

    constexpr explicit BoardColumns(int judges) : judges_(judges) {}
    explicit BoardColumns(const CompetitionSettings& settings) : BoardColumns(judgesOf(settings)) {}

    // The column of a judge (from 1).
    static constexpr int judge(int judge) { return kFirstJudge - 1 + judge; }
    // The judge (from 1) a column belongs to when the board has judges enough, else 0: what
    // a recorded column says after the number of judges has changed.
    static constexpr int judgeNumberOf(int column) {
        return column >= kFirstJudge ? column - kFirstJudge + 1 : 0;
    }

    constexpr int judges() const { return judges_; }
    // The last judge's column; before the first judge's when there are no judges.
    constexpr int lastJudge() const { return judge(judges_); }
    constexpr bool isJudge(int column) const {
        return column >= kFirstJudge && column <= lastJudge();
    }
    constexpr int support() const { return lastJudge() + 1; }
    constexpr int score() const { return lastJudge() + 2; }
    constexpr int rank() const { return lastJudge() + 3; }

    // A group's first column, and how many columns it has.
    constexpr int first(ColumnGroup group) const {
        switch (group) {
        case ColumnGroup::Contestant:
            return kContestant;
        case ColumnGroup::Unit:
            return kUnit;
        case ColumnGroup::Judges:
            return kFirstJudge;
        case ColumnGroup::Support:
            return support();
        case ColumnGroup::Score:
            return score();
        case ColumnGroup::Deduction:
            return kDeduction;
        case ColumnGroup::Rank:
            break;
        }
        return rank();
    }
    constexpr int width(ColumnGroup group) const {
        return group == ColumnGroup::Judges ? judges_ : 1;
    }

  private:
    int judges_ = 0;
};
static_assert(BoardColumns(kMaxJudges).rank() <= kBoardSize);

// Which table column shows which board column: shown columns packed from the left in the
// board's order. The 扣分 column shows last, while the table has a column free for it.
class ColumnMap {
  public:
    // The contestants' column always shows, first.
    static constexpr int kContestantPosition = 1;

    explicit ColumnMap(const CompetitionSettings& settings);

    // 1-based table position of a board column, or 0 when the table does not show it.
    int tablePosition(int boardColumn) const;
    bool shows(int boardColumn) const { return tablePosition(boardColumn) != 0; }
    // The judges' group shows always, even with no judge in it.
    bool shows(ColumnGroup group) const {
        return group == ColumnGroup::Judges || shows(columns_.first(group));
    }
    // 1-based board column shown at a table position, or 0 when there is none.
    int boardColumn(int tablePosition) const;
    int count() const { return count_; }
    const BoardColumns& columns() const { return columns_; }

  private:
    BoardColumns columns_;
    std::array<int, BoardColumns::kDeduction + 1> toTable_{};
    std::array<int, kBoardSize + 1> toBoard_{};
    int count_ = 0;
};

// The heading row's text of every shown column but the judges'.
const QByteArray& headingMarker();

// What the table shows in a board row (from 1, the heading row) of a board column: its cell's
// text; for the 扣分 column the heading marker, then each contestant's total taken off, empty
// while nothing is.
QByteArray tableText(const ContestState& state, int row, int boardColumn);

// Whether the operator may type into a table cell (0-based): the heading row, which names the
// judges, the contestants' names, and the units while their column shows; never the 扣分
// column. Marks, votes, scores
// and ranks come from the terminals and the computation only.
bool editableInPlace(const CompetitionSettings& settings, int tableRow, int tableColumn);

// The board column of the judge a UDP judge's terminal names by this heading, or 0 when no
// judge's column has it. A heading is compared as it goes on the wire, so one that an earlier
// board's settings file holds with ":" is reached as the terminals see it, with "：".
int judgeColumnNamed(const ContestState& state, QByteArrayView heading);

} // namespace sb
