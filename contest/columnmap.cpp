#include "columnmap.h"

#include "core/gbk.h"
#include "core/text.h"

namespace sb {

ColumnMap::ColumnMap(const CompetitionSettings& s) : columns_(s) {
    auto add = [this](int boardColumn) {
        ++count_;
        toTable_[static_cast<size_t>(boardColumn)] = count_;
        toBoard_[static_cast<size_t>(count_)] = boardColumn;
    };
    add(BoardColumns::kContestant);
    if (isOn(s.showUnit))
        add(BoardColumns::kUnit);
    for (int b = BoardColumns::kFirstJudge; b <= columns_.lastJudge(); ++b)
        add(b);
    if (isOn(s.showSupport))
        add(columns_.support());
    if (isOn(s.showScore))
        add(columns_.score());
    if (isOn(s.showRank))
        add(columns_.rank());
    if (isOn(s.showDeductions) && count_ < kBoardSize)
        add(BoardColumns::kDeduction);
}

int ColumnMap::tablePosition(int boardColumn) const {
    if (boardColumn < 1 || boardColumn > BoardColumns::kDeduction)
        return 0;
    return toTable_[static_cast<size_t>(boardColumn)];
}

int ColumnMap::boardColumn(int tablePosition) const {
    if (tablePosition < 1 || tablePosition > count_)
        return 0;
    return toBoard_[static_cast<size_t>(tablePosition)];
}

const QByteArray& headingMarker() {
    return GBK("↓↓↓");
}

QByteArray tableText(const ContestState& state, int row, int boardColumn) {
    if (boardColumn != BoardColumns::kDeduction)
        return state.cell(row, boardColumn).text;
    if (row == 1)
        return headingMarker();
    const double deducted = deductedFrom(state, row - 1);
    return deducted > 0 ? deductionAmountText(deducted) : QByteArray();
}

bool editableInPlace(const CompetitionSettings& settings, int tableRow, int tableColumn) {
    // The 扣分 column has no cell to type into: deductions are taken through their own menu.
    if (ColumnMap(settings).boardColumn(tableColumn + 1) == BoardColumns::kDeduction)
        return false;
    return tableRow == 0 || tableColumn == 0 || (tableColumn == 1 && isOn(settings.showUnit));
}

int judgeColumnNamed(const ContestState& state, QByteArrayView heading) {
    const ColumnMap map(state.settings);
    // The first match from the left wins; heading itself must already be in wire form.
    for (int b = BoardColumns::kFirstJudge; b <= map.columns().lastJudge(); ++b)
        if (map.shows(b) && wireField(state.cell(1, b).text) == heading)
            return b;
    return 0;
}

} // namespace sb
