/*
 * Turns a datagram into fields and offers them to each handler in turn; a handler returns at once
 * unless the role and command are its own. Handlers change the board's state, copy what must last
 * to the store and what is shown to the grid, then send the terminals an update. Two numberings
 * meet here: currentRow and the grid count from 0 with the headings in row 0, while cells, dropped
 * marks and store keys count from 1, hence the many + 1 and - 1. The tick functions work without a
 * datagram.
 */
#include "handlers.h"

#include "board/columnmap.h"
#include "board/scoring.h"
#include "core/convert.h"
#include "link/messages.h"

namespace sb {
namespace {

// The size is tested first, so a short datagram is never indexed past its end. The match is on
// exact bytes: 请求加入 does not match 请求加入1.
bool is(const Fields& f, const QByteArray& role, const QByteArray& command) {
    return f.size() >= 2 && f[0] == QByteArrayView(role) && f[1] == QByteArrayView(command);
}

// Contestant rows are table rows 1 to teamCount - 1; marks, votes and designations for any
// other row would overwrite the headings or run past the board, so they change nothing.
bool isContestantRow(const Scoreboard& board, int row) {
    return row >= 1 && row < board.state.rows();
}

// rows() includes the heading row, so 5 rows mean 4 contestants.
int contestantCount(const Scoreboard& board) {
    return board.state.rows() - 1;
}

} // namespace

// The fields are split from the stored copy, so they do not depend on the caller's buffer.
void onDatagram(Scoreboard& board, QByteArrayView payload) {
    const QByteArrayView text = msg::framePayload(payload);
    board.state.lastDatagram = QByteArray(text.data(), text.size());
    dispatchFields(board, msg::splitFields(board.state.lastDatagram));
}

// The handlers are not exclusive. A host's 请求加入 with a row is taken by the join handler and then
// by the selection handler, so their order matters.
void dispatchFields(Scoreboard& board, const Fields& fields) {
    if (fields.isEmpty())
        return;
    handleJoinRequests(board, fields);
    handleSelectContestant(board, fields);
    handleDropMarks(board, fields);
    handleInitialise(board, fields);
    handleCompute(board, fields);
    handleJudgeMark(board, fields);
    handleSupport(board, fields);
}

void sendContestantInfo(Scoreboard& board) {
    const AppState& s = board.state;
    board.sendToTerminals(
        msg::contestantInfo(s.currentRow, board.grid.text(s.currentRow, 0), s.settings.maxMark));
}

// recompute runs before the summary is read, so the message carries the state after any change
// just made.
void announceContestants(Scoreboard& board) {
    board.recompute();
    board.sendToTerminals(
        msg::contestantUpdate(contestantCount(board), board.state.contestantSummary));
}

void handleJoinRequests(Scoreboard& board, const Fields& fields) {
    if (is(fields, msg::host(), GBK("请求加入"))) {
        board.recompute();
        board.sendToTerminals(
            msg::joinGrant(contestantCount(board), board.state.contestantSummary));
        if (fields.size() >= 3) {
            const int row = convert::toInt(fields[2]);
            // previousRow is left alone, so handleSelectContestant, which runs next on the same
            // fields, still sees a change of row and sends the contestant's details.
            if (row > 0 && row < board.state.rows())
                board.state.currentRow = row;
        }
    } else if (is(fields, msg::judge(), GBK("请求加入1"))) {
        sendContestantInfo(board);
    } else if (is(fields, msg::audience(), GBK("请求加入2"))) {
        sendContestantInfo(board);
    }
}

void handleSelectContestant(Scoreboard& board, const Fields& fields) {
    if (fields.size() < 3 || fields[0] != QByteArrayView(msg::host()))
        return;
    if (fields[1] != QByteArrayView(GBK("序号")) && fields[1] != QByteArrayView(GBK("请求加入")) &&
        fields[1] != QByteArrayView(GBK("索引")))
        return;
    AppState& s = board.state;
    const int row = convert::toInt(fields[2]);
    // Row 0 is accepted here, unlike in a join: it selects the headings, and marks and votes are
    // then ignored by isContestantRow.
    if (row < 0 || row >= s.rows())
        return;
    s.currentRow = row;
    board.setHeaderText(1, convert::intText(row) + GBK("号选手"));
    // Selecting the same row again renews the header text but sends nothing.
    if (s.currentRow != s.previousRow) {
        sendContestantInfo(board);
        // Every cell of the previous row gets its own stored background back. The row that
        // last blinked is restored too: after start-up it is row 1, not the previous row 0.
        board.restoreRowBackground(s.previousRow);
        // The new row is skipped because it is about to blink, and the previous one because it was
        // restored just above.
        if (board.blinkedRow() != s.currentRow && board.blinkedRow() != s.previousRow)
            board.restoreRowBackground(board.blinkedRow());
    }
    s.previousRow = s.currentRow;
}

void handleDropMarks(Scoreboard& board, const Fields& fields) {
    DropKind kind;
    if (is(fields, msg::host(), GBK("去除最高分")))
        kind = DropKind::Highest;
    else if (is(fields, msg::host(), GBK("去除最低分")))
        kind = DropKind::Lowest;
    else
        return;
    if (fields.size() < 3)
        return;
    AppState& s = board.state;
    const int r = s.currentRow;
    if (!isContestantRow(board, r))
        return;
    const float v = narrow(convert::toDouble(fields[2]));
    // Dropped marks are numbered like cells: table row 4 uses slot 5 and the store key for 5.
    const size_t slot = static_cast<size_t>(r + 1);
    if (kind == DropKind::Highest) {
        s.droppedHighest[slot] = v;
        board.store.write(keys::droppedHighest(r + 1), convert::floatText(v));
    } else {
        s.droppedLowest[slot] = v;
        board.store.write(keys::droppedLowest(r + 1), convert::floatText(v));
    }
    markDroppedMark(board, r, v, kind);
}

// Finds the dropped mark by its value and strikes out the first match in board column order. If
// two judges both gave 9.5, only the first is marked; with no match nothing changes on the board.
void markDroppedMark(Scoreboard& board, int row, float value, DropKind kind) {
    const AppState& s = board.state;
    const ColumnMap map(s.settings);
    for (int b = 3; b <= s.judges() + 4; ++b) {
        // tablePosition counts from 1 and gives 0 for a column that the table does not show.
        const int position = map.tablePosition(b);
        if (position == 0)
            continue;
        const int column = position - 1;
        // Both sides are narrowed to float: 9.1 as a double differs from 9.1 as a float, and an
        // unnarrowed comparison would miss it.
        if (narrow(convert::toDouble(board.grid.text(row, column))) != value)
            continue;
        board.setDroppedMarking(row, column, kind == DropKind::Highest);
        board.refreshBoard();
        return;
    }
}

// Board row 2 is the first contestant. Columns 1 and 2 keep their text, and everything from column
// 3 to kBoardSize is emptied in memory and in the store, including columns beyond the present
// number of judges.
void resetAnswers(Scoreboard& board) {
    AppState& s = board.state;
    const int R = s.rows();
    for (int r = 2; r <= R; ++r) {
        for (int c = 3; c <= kBoardSize; ++c) {
            BoardCell& cell = s.cell(r, c);
            cell.text.clear();
            cell.highest.clear();
            cell.lowest.clear();
            cell.score.clear();
            cell.rank.clear();
            board.store.write(keys::cellValue(r, c), {});
        }
        // The contestant's computed results go too, so no stale score or rank survives.
        BoardCell& contestant = s.cell(r, 1);
        contestant.highest.clear();
        contestant.lowest.clear();
        contestant.score.clear();
        contestant.rank.clear();
        board.store.write(keys::droppedHighest(r), {});
        board.store.write(keys::droppedLowest(r), {});
        s.droppedLowest[static_cast<size_t>(r)] = 0.0f;
        s.droppedHighest[static_cast<size_t>(r)] = 0.0f;
    }
    // Cleared cells lose any dropped-mark strike-out, so a new mark never shows as dropped.
    board.clearDroppedMarkings();
}

void handleInitialise(Scoreboard& board, const Fields& fields) {
    if (!is(fields, msg::host(), GBK("初始化")))
        return;
    resetAnswers(board);
    board.recompute();
    board.sendToTerminals(
        msg::contestantUpdate(contestantCount(board), board.state.contestantSummary));
    board.refreshBoard();
}

void handleCompute(Scoreboard& board, const Fields& fields) {
    if (!is(fields, msg::host(), GBK("计算得分")))
        return;
    // Set before recompute, so the flag is already up during that pass.
    board.state.computeRequested = 1;
    board.recompute();
    board.sendToTerminals(
        msg::contestantUpdate(contestantCount(board), board.state.contestantSummary));
    announceContestants(board);
    board.refreshBoard();
}

// Field 2 is matched against the column headings in grid row 0 and field 3 is the mark. With
// currentRow 3 and position 5, the mark goes to grid cell (3, 4) and to row 4 of the cells and the
// store. An unmatched heading stores nothing, but the update is still sent.
void handleJudgeMark(Scoreboard& board, const Fields& fields) {
    if (!is(fields, msg::judge(), GBK("得分")) || fields.size() < 4)
        return;
    AppState& s = board.state;
    if (isContestantRow(board, s.currentRow)) {
        const ColumnMap map(s.settings);
        const int r = s.currentRow + 1;
        for (int b = 3; b <= s.judges() + 3; ++b) {
            const int position = map.tablePosition(b);
            if (position == 0 || board.grid.text(0, position - 1) != fields[2])
                continue;
            const QByteArray mark(fields[3].data(), fields[3].size());
            board.grid.setText(s.currentRow, position - 1, mark);
            s.cell(r, b).text = mark;
            board.store.write(keys::cellValue(r, b), mark);
            break;
        }
    }
    announceContestants(board);
    board.recompute();
}

void handleSupport(Scoreboard& board, const Fields& fields) {
    if (!is(fields, msg::audience(), GBK("支持选手")))
        return;
    AppState& s = board.state;
    if (!isContestantRow(board, s.currentRow))
        return;
    const int r = s.currentRow + 1;
    // Support sits just after the judges' columns: 7 judges use 3 to 9, so votes go in column 10.
    const int column = s.judges() + 3;
    BoardCell& cell = s.cell(r, column);
    // Widened before adding, so a count at the int limit does not overflow; "41" becomes "42".
    const int64_t votes = int64_t{convert::toInt(cell.text)} + 1;
    cell.text = convert::intText(votes);
    const int position = ColumnMap(s.settings).tablePosition(column);
    // A hidden support column skips only the grid; the vote is still counted and stored.
    if (position > 0)
        board.grid.setText(s.currentRow, position - 1, cell.text);
    board.store.write(keys::cellValue(r, column), cell.text);
    // The vote counts without a third field too, but is then not confirmed.
    if (fields.size() >= 3)
        board.sendToTerminals(msg::voteConfirmation(fields[2]));
}

void handshakeTick(Scoreboard& board) {
    board.sendToTerminals(msg::handshake());
}

void highlightTick(Scoreboard& board) {
    AppState& s = board.state;
    // The mask keeps the phase at 0 or 1 whatever it held before: 3 becomes 0, then 1. It advances
    // even when no contestant is selected.
    s.blinkPhase = (s.blinkPhase & 1) ^ 1;
    if (s.currentRow <= 0)
        return;
    board.grid.setBackground(s.currentRow, 0, s.blinkPhase == 1 ? kBlinkOn : kBlinkOff);
    // Remembered so that handleSelectContestant can restore this row's background when the
    // selection moves on.
    board.setBlinkedRow(s.currentRow);
}

} // namespace sb
