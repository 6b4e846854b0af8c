/*
 * Packs the board's fixed columns into the ones a table shows, and matches judges by their
 * headings. A ColumnMap is filled once, from the settings given to its constructor, so a change of
 * settings needs a new map. Headings from the board go through wireField before they are compared.
 */
#include "columnmap.h"

#include "core/gbk.h"
#include "core/text.h"

namespace sb {

ColumnMap::ColumnMap(const CompetitionSettings& s) : columns_(s) {
    // Each call takes the next table position, so the order of the calls is the order in the
    // table. With 2 judges and unit and support hidden, board columns 1, 3, 4, 6, 7 take positions
    // 1 to 5, and hidden columns keep 0.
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
    // Table column 1 holds units only while they show; otherwise the first judge's marks move
    // there.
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

std::vector<UnnamedJudge> unnamedJudges(const QList<QByteArray>& headings) {
    QList<QByteArray> onWire;
    for (const QByteArray& heading : headings)
        onWire.append(wireField(heading));
    std::vector<UnnamedJudge> out;
    for (qsizetype j = 0; j < onWire.size(); ++j) {
        const int judge = static_cast<int>(j) + 1;
        // What shows as blank names nobody, whichever spaces it is made of.
        if (gbk::decode(onWire[j]).trimmed().isEmpty()) {
            out.push_back({judge, 0});
            continue;
        }
        // Searches from judge 1 each time: three equal headings give judge 1 the value 2, and
        // judges 2 and 3 the value 1.
        for (qsizetype k = 0; k < onWire.size(); ++k)
            if (k != j && onWire[k] == onWire[j]) {
                out.push_back({judge, static_cast<int>(k) + 1});
                break;
            }
    }
    return out;
}

std::vector<UnnamedJudge> unnamedJudges(const ContestState& state) {
    const BoardColumns columns(state.settings);
    QList<QByteArray> headings;
    for (int j = 1; j <= columns.judges(); ++j)
        headings.append(state.cell(1, BoardColumns::judge(j)).text);
    return unnamedJudges(headings);
}

} // namespace sb
