#include "boardtable.h"

#include "contest/columnmap.h"
#include "core/convert.h"

#include <algorithm>

namespace sb {

BoardTable::BoardTable(ContestEngine& engine, const SettingsStore& store)
    : engine_(engine), store_(store) {
    // The engine calls back into this object until the destructor unregisters it, so the engine
    // must outlive the table.
    engine_.addObserver(this);
}

BoardTable::~BoardTable() {
    engine_.removeObserver(this);
}

void BoardTable::applyTableLayout(const LayoutGeometry& g) {
    grid_.beginUpdate();
    grid_.setDimensions(g.rowCount, g.columnCount);
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            grid_.setEditable(r, c, editableInPlace(engine_.state().settings, r, c));
    grid_.endUpdate();
}

void BoardTable::loadCellStyles() {
    using namespace convert;
    // The markings can be forgotten without restoring their cells, since the loop overwrites the
    // style bits and text colour of every cell.
    markings_.fill(Marking{});
    grid_.beginUpdate();
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            const int k = keys::cellNumber(r, c);
            const int tr = r - 1;
            const int tc = c - 1;
            CellStyle& style = styles_.cellStyle(r, c);
            style.background = toInt(store_.read(keys::cellBackground(r, c)));
            grid_.setBackground(tr, tc, style.background);
            style.alignment = toInt(store_.read(keys::cellAlignment(k)));
            grid_.setAlignment(tr, tc, style.alignment);
            style.style.font.faceName = store_.read(keys::cellFace(k));
            grid_.setFace(tr, tc, style.style.font.faceName);
            style.style.font.size = toInt(store_.read(keys::cellSize(k)));
            grid_.setSize(tr, tc, style.style.font.size);
            style.style.colour = toInt(store_.read(keys::cellColour(k)));
            grid_.setTextColour(tr, tc, style.style.colour);
            // Style bits go only to the grid, not into styles_, which is why restoreCellStyle
            // reads them from the store again.
            grid_.setStyleBits(tr, tc, storedStyleBits(tr, tc));
        }
    grid_.endUpdate();
}

void BoardTable::blink() {
    blinkOn_ = !blinkOn_;
    const int row = engine_.state().currentRow;
    if (row <= 0)
        return;
    grid_.setBackground(row, ColumnMap::kContestantPosition - 1, blinkOn_ ? kBlinkOn : kBlinkOff);
    blinkedRow_ = row;
}

void BoardTable::restoreRowBackground(int row) {
    // This also absorbs the initial blinkedRow_ of -1.
    if (row < 0 || row >= grid_.rows())
        return;
    grid_.beginUpdate();
    for (int c = 0; c < kBoardSize; ++c)
        grid_.setBackground(row, c, styles_.cellStyle(row + 1, c + 1).background);
    grid_.endUpdate();
}

bool BoardTable::showsDroppedMarking(int row, int column) const {
    if (row < 0 || row >= kBoardSize || column < 0)
        return false;
    const Marking& m = markings_[static_cast<size_t>(row)];
    if (m.highest != column && m.lowest != column &&
        std::find(m.others.begin(), m.others.end(), column) == m.others.end())
        return false;
    const GridCell& cell = grid_.cell(row, column);
    return cell.styleBits == StrikeOut && cell.textColour == kDroppedColour;
}

int32_t BoardTable::storedStyleBits(int row, int column) const {
    const int k = keys::cellNumber(row + 1, column + 1);
    int32_t mask = 0;
    if (convert::toFlag(store_.read(keys::cellBold(k))))
        mask += Bold;
    if (convert::toFlag(store_.read(keys::cellItalic(k))))
        mask += Italic;
    if (convert::toFlag(store_.read(keys::cellUnderline(k))))
        mask += Underline;
    if (convert::toFlag(store_.read(keys::cellStrikeout(k))))
        mask += StrikeOut;
    return mask;
}

void BoardTable::restoreCellStyle(int row, int column) {
    if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize)
        return;
    grid_.setStyleBits(row, column, storedStyleBits(row, column));
    grid_.setTextColour(row, column, styles_.cellStyle(row + 1, column + 1).style.colour);
}

void BoardTable::setDroppedMarking(int row, int column, bool highest) {
    if (row < 0 || row >= kBoardSize)
        return;
    Marking& m = markings_[static_cast<size_t>(row)];
    int& mine = highest ? m.highest : m.lowest;
    const int other = highest ? m.lowest : m.highest;
    // The old cell stays struck out if it is also the row's other marking. With highest and lowest
    // both at column 5, moving highest to 7 leaves 5 marked as lowest.
    if (mine >= 0 && mine != column && mine != other)
        restoreCellStyle(row, mine);
    mine = column;
    // This replaces stored bold or italic instead of adding to it; restoreCellStyle brings them
    // back.
    grid_.setStyleBits(row, column, StrikeOut);
    grid_.setTextColour(row, column, kDroppedColour);
}

void BoardTable::cellChanged(int row, int column) {
    const int position = ColumnMap(engine_.state().settings).tablePosition(column);
    // A position of 0 or less means the column is not in the table, and the change is ignored.
    if (position > 0)
        grid_.setText(row - 1, position - 1, engine_.state().cell(row, column).text);
}

void BoardTable::boardRefreshed() {
    const ContestState& s = engine_.state();
    const ColumnMap map(s.settings);
    grid_.beginUpdate();
    for (int t = 1; t <= s.rows(); ++t)
        for (int p = 1; p <= map.count(); ++p)
            grid_.setText(t - 1, p - 1, tableText(s, t, map.boardColumn(p)));
    grid_.endUpdate();
}

void BoardTable::currentContestantChanged(int previousRow, int currentRow) {
    // Every cell of the previous row gets its own stored background back. The row that last
    // blinked is restored too: after start-up it is row 1, not the previous row 0.
    restoreRowBackground(previousRow);
    // With previousRow 0, blinkedRow_ 1 and currentRow 2, row 1 is restored here. Were currentRow
    // 1, it would be left to go on blinking.
    if (blinkedRow_ != currentRow && blinkedRow_ != previousRow)
        restoreRowBackground(blinkedRow_);
}

void BoardTable::markDropped(int row, int column, bool highest) {
    const int position = ColumnMap(engine_.state().settings).tablePosition(column);
    if (position > 0)
        setDroppedMarking(row - 1, position - 1, highest);
}

void BoardTable::markAlsoDropped(int row, int column) {
    const int position = ColumnMap(engine_.state().settings).tablePosition(column);
    if (position <= 0 || row < 1 || row > kBoardSize)
        return;
    markings_[static_cast<size_t>(row - 1)].others.push_back(position - 1);
    grid_.setStyleBits(row - 1, position - 1, StrikeOut);
    grid_.setTextColour(row - 1, position - 1, kDroppedColour);
}

void BoardTable::headerTextChanged(int box, const QByteArray& text) {
    // Kept with the styles, so the next layout shows it.
    styles_.style(box + 4).text = text;
}

void BoardTable::droppedMarksCleared() {
    grid_.beginUpdate();
    for (int row = 0; row < kBoardSize; ++row) {
        Marking& m = markings_[static_cast<size_t>(row)];
        if (m.highest >= 0)
            restoreCellStyle(row, m.highest);
        if (m.lowest >= 0)
            restoreCellStyle(row, m.lowest);
        for (const int column : m.others)
            restoreCellStyle(row, column);
        m = Marking{};
    }
    grid_.endUpdate();
}

} // namespace sb
