#include "columnmap.h"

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
}

int ColumnMap::tablePosition(int boardColumn) const {
    if (boardColumn < 1 || boardColumn > kBoardSize)
        return 0;
    return toTable_[static_cast<size_t>(boardColumn)];
}

int ColumnMap::boardColumn(int tablePosition) const {
    if (tablePosition < 1 || tablePosition > count_)
        return 0;
    return toBoard_[static_cast<size_t>(tablePosition)];
}

bool editableInPlace(const CompetitionSettings& settings, int tableRow, int tableColumn) {
    return tableRow == 0 || tableColumn == 0 || (tableColumn == 1 && isOn(settings.showUnit));
}

int judgeColumnNamed(const ContestState& state, QByteArrayView heading) {
    const ColumnMap map(state.settings);
    for (int b = BoardColumns::kFirstJudge; b <= map.columns().lastJudge(); ++b)
        if (map.shows(b) && wireField(state.cell(1, b).text) == heading)
            return b;
    return 0;
}

} // namespace sb
