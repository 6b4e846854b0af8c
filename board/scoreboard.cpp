/*
 * Moves the contest between the settings file, the state and the table's grid, and passes messages
 * to the terminals. loadBoard() fills state and cell styles from the store, recompute() works on
 * the state alone, and refreshBoard() copies the resulting texts to the grid. State and store
 * count rows and columns from 1, the grid from 0, so most methods shift by one. Dropped marks are
 * painted over the stored styles and remembered per row, so that they can be undone. Between
 * beginEvent() and endEvent() messages wait until the settings are saved.
 */
#include "scoreboard.h"

#include "board/columnmap.h"
#include "board/scoring.h"
#include "core/convert.h"

namespace sb {

Scoreboard::Scoreboard(AppState& s, SettingsStore& st, GridModel& g)
    : state(s), store(st), grid(g) {}

void Scoreboard::applyTableLayout(const LayoutGeometry& g) {
    grid.beginUpdate();
    grid.setDimensions(g.rowCount, g.columnCount);
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            grid.setEditable(r, c, r == 0 || c == 0);
    // With the unit shown, the second table column can be typed in as well; row 0 is open already.
    if (state.settings.showUnit == 1)
        for (int r = 1; r < kBoardSize; ++r)
            grid.setEditable(r, 1, true);
    grid.endUpdate();
    // Kept for refreshBoard(), which places the header boxes from it.
    templateLeft_ = g.templateBox.left;
    templateWidth_ = g.templateBox.width;
}

void Scoreboard::loadBoard() {
    using namespace convert;
    store.reload();
    // Each cell gets its stored style below, so the remembered columns no longer stand for
    // struck-out cells.
    markings_.fill(Marking{});
    grid.beginUpdate();
    for (int r = 1; r <= kBoardSize; ++r) {
        state.droppedLowest[static_cast<size_t>(r)] = toFloat(store.read(keys::droppedLowest(r)));
        state.droppedHighest[static_cast<size_t>(r)] = toFloat(store.read(keys::droppedHighest(r)));
        for (int c = 1; c <= kBoardSize; ++c) {
            // Text and background are stored by row and column, the other style values by this one
            // number. Only the state receives the text here; the table shows it after
            // refreshBoard().
            const int k = keys::cellNumber(r, c);
            const int tr = r - 1;
            const int tc = c - 1;
            state.cell(r, c).text = store.read(keys::cellValue(r, c));
            CellStyle& style = state.cellStyle(r, c);
            style.background = toInt(store.read(keys::cellBackground(r, c)));
            grid.setBackground(tr, tc, style.background);
            style.alignment = toInt(store.read(keys::cellAlignment(k)));
            grid.setAlignment(tr, tc, style.alignment);
            style.style.font.faceName = store.read(keys::cellFace(k));
            grid.setFace(tr, tc, style.style.font.faceName);
            style.style.font.size = toInt(store.read(keys::cellSize(k)));
            grid.setSize(tr, tc, style.style.font.size);
            style.style.colour = toInt(store.read(keys::cellColour(k)));
            grid.setTextColour(tr, tc, style.style.colour);
            grid.setStyleBits(tr, tc, storedStyleBits(tr, tc));
        }
    }
    grid.endUpdate();
}

// A row of -1, the value blinkedRow_ starts with, is ignored.
void Scoreboard::restoreRowBackground(int row) {
    if (row < 0 || row >= grid.rows())
        return;
    grid.beginUpdate();
    for (int c = 0; c < kBoardSize; ++c)
        grid.setBackground(row, c, state.cellStyle(row + 1, c + 1).background);
    grid.endUpdate();
}

// A remembered column is not enough: the cell must still look the way setDroppedMarking() left it,
// as its style may have been set anew since. Negative columns are refused first, because -1 stands
// for "no marking" and would match an unmarked row.
bool Scoreboard::showsDroppedMarking(int row, int column) const {
    if (row < 0 || row >= kBoardSize || column < 0)
        return false;
    const Marking& m = markings_[static_cast<size_t>(row)];
    if (m.highest != column && m.lowest != column)
        return false;
    const GridCell& cell = grid.cell(row, column);
    return cell.styleBits == StrikeOut && cell.textColour == 255;
}

int32_t Scoreboard::storedStyleBits(int row, int column) const {
    const int k = keys::cellNumber(row + 1, column + 1);
    int32_t mask = 0;
    if (convert::toFlag(store.read(keys::cellBold(k))))
        mask += Bold;
    if (convert::toFlag(store.read(keys::cellItalic(k))))
        mask += Italic;
    if (convert::toFlag(store.read(keys::cellUnderline(k))))
        mask += Underline;
    if (convert::toFlag(store.read(keys::cellStrikeout(k))))
        mask += StrikeOut;
    return mask;
}

// The background is left alone, since a marking changes just the style bits and the text colour.
// The bits are read from the store again, the colour from the state.
void Scoreboard::restoreCellStyle(int row, int column) {
    if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize)
        return;
    grid.setStyleBits(row, column, storedStyleBits(row, column));
    grid.setTextColour(row, column, state.cellStyle(row + 1, column + 1).style.colour);
}

void Scoreboard::setDroppedMarking(int row, int column, bool highest) {
    if (row < 0 || row >= kBoardSize)
        return;
    Marking& m = markings_[static_cast<size_t>(row)];
    int& mine = highest ? m.highest : m.lowest;
    const int other = highest ? m.lowest : m.highest;
    // The old cell keeps its strike-out when the row's other marking is on it too. If highest and
    // lowest are both in column 3 and the highest moves to 4, column 3 is still the dropped
    // lowest.
    if (mine >= 0 && mine != column && mine != other)
        restoreCellStyle(row, mine);
    mine = column;
    // This replaces the cell's other bits, so a bold mark loses its bold until restoreCellStyle()
    // brings it back.
    grid.setStyleBits(row, column, StrikeOut);
    grid.setTextColour(row, column, 255);
}

void Scoreboard::clearDroppedMarkings() {
    grid.beginUpdate();
    for (int row = 0; row < kBoardSize; ++row) {
        Marking& m = markings_[static_cast<size_t>(row)];
        if (m.highest >= 0)
            restoreCellStyle(row, m.highest);
        if (m.lowest >= 0)
            restoreCellStyle(row, m.lowest);
        m = Marking{};
    }
    grid.endUpdate();
}

// The table does not change until refreshBoard() copies the results.
void Scoreboard::recompute() {
    recomputeBoard(state);
}

// All four numbers count from 1. Table and board columns are given apart because columns that are
// not shown leave no gap in the table.
void Scoreboard::showBoardCell(int tableRow, int tableColumn, int boardRow, int boardColumn) {
    grid.setText(tableRow - 1, tableColumn - 1, state.cell(boardRow, boardColumn).text);
}

void Scoreboard::refreshBoard() {
    const CompetitionSettings& s = state.settings;
    const int J = state.judges();
    const QByteArray& marker = GBK("↓↓↓");
    state.cell(1, 1).text = marker;
    if (isOn(s.showUnit))
        state.cell(1, 2).text = marker;
    // The columns after the judges move with their number: with 7 judges these markers stand in
    // board columns 10, 11 and 12.
    if (isOn(s.showSupport))
        state.cell(1, J + 3).text = marker;
    if (isOn(s.showScore))
        state.cell(1, J + 4).text = marker;
    if (isOn(s.showRank))
        state.cell(1, J + 5).text = marker;

    const ColumnMap map(s);
    grid.beginUpdate();
    for (int t = 1; t <= state.rows(); ++t)
        for (int p = 1; p <= map.count(); ++p)
            showBoardCell(t, p, t, map.boardColumn(p));
    grid.endUpdate();

    // Needs the template box from applyTableLayout() or setTemplateBox(); before either call, left
    // and width are 0.
    if (view_)
        view_->placeHeaderBoxes(placeHeaderBoxes(templateLeft_, templateWidth_, s));
}

void Scoreboard::sendToTerminals(const QByteArray& message) {
    if (eventDepth_ > 0) {
        outbox_.push_back(message);
        return;
    }
    // Outside an event the settings are likewise flushed before the message leaves.
    store.flush();
    if (transport_)
        transport_->send(message);
}

// Events may nest: only the outermost opens the batch, and only its end closes it and sends. Each
// call needs its endEvent(), which EventScope ensures.
void Scoreboard::beginEvent() {
    if (eventDepth_++ == 0)
        store.beginBatch();
}

void Scoreboard::endEvent() {
    if (--eventDepth_ > 0)
        return;
    store.endBatch();
    std::vector<QByteArray> out;
    // The outbox is emptied before sending, so an event begun meanwhile starts with none of these
    // messages. Without a transport they are dropped, not kept for the next event.
    out.swap(outbox_);
    if (transport_ && !out.empty())
        transport_->sendAll(out);
}

void Scoreboard::setHeaderText(int box, const QByteArray& text) {
    // Boxes 1 to 6 have their texts in styles 5 to 10.
    headerTextChanged(box + 4, text);
    if (view_)
        view_->showHeaderText(box, text);
}

void Scoreboard::headerTextChanged(int styleNumber, const QByteArray& text) {
    if (styleNumber < 5 || styleNumber > 10)
        return;
    state.style(styleNumber).text = text;
    store.write(keys::styleText(styleNumber), text);
}

} // namespace sb
