#include "columnmap.h"

#include "core/text.h"

namespace sb {

ColumnMap::ColumnMap(const CompetitionSettings& s) {
    const int J = judgesOf(s);
    auto add = [this](int boardColumn) {
        ++count_;
        toTable_[static_cast<size_t>(boardColumn)] = count_;
        toBoard_[static_cast<size_t>(count_)] = boardColumn;
    };
    add(1);
    if (isOn(s.showUnit))
        add(2);
    for (int b = 3; b <= J + 2; ++b)
        add(b);
    if (isOn(s.showSupport))
        add(J + 3);
    if (isOn(s.showScore))
        add(J + 4);
    if (isOn(s.showRank))
        add(J + 5);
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
    for (int b = 3; b <= state.judges() + 2; ++b)
        if (map.tablePosition(b) != 0 && wireField(state.cell(1, b).text) == heading)
            return b;
    return 0;
}

std::vector<int> indistinctJudges(const ContestState& state) {
    std::vector<int> out;
    const int J = state.judges();
    for (int j = 1; j <= J; ++j) {
        const QByteArray heading = wireField(state.cell(1, j + 2).text);
        bool indistinct = heading.trimmed().isEmpty(); // a heading of spaces names nobody
        for (int k = 1; k <= J && !indistinct; ++k)
            indistinct = k != j && wireField(state.cell(1, k + 2).text) == heading;
        if (indistinct)
            out.push_back(j);
    }
    return out;
}

} // namespace sb
