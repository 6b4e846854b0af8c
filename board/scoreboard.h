#pragma once
// The board without its widgets: state, settings file, table cells and the link to the
// terminals, with the operations every handler shares. The main window shows it; tests drive
// it directly.
#include "board/geometry.h"
#include "board/gridmodel.h"
#include "core/appstate.h"
#include "core/settingsstore.h"

#include <array>
#include <vector>

namespace sb {

// Where outgoing messages go: the datagram socket, or a recorder in tests.
class Transport {
  public:
    virtual ~Transport() = default;
    virtual void send(const QByteArray& payload) = 0;
    // The replies of one event, in order; a socket sends them with one system call.
    virtual void sendAll(const std::vector<QByteArray>& payloads) {
        for (const QByteArray& payload : payloads)
            send(payload);
    }
};

// What the board asks of the window beyond the table.
class BoardView {
  public:
    virtual ~BoardView() = default;
    virtual void placeHeaderBoxes(const std::array<HeaderPlacement, 6>& boxes) = 0;
    // Shows a header box's new content (box 1 to 6).
    virtual void showHeaderText(int box, const QByteArray& text) = 0;
};

class Scoreboard {
  public:
    Scoreboard(AppState& state, SettingsStore& store, GridModel& grid);

    AppState& state;
    SettingsStore& store;
    GridModel& grid;

    void setTransport(Transport* transport) { transport_ = transport; }
    void setView(BoardView* view) { view_ = view; }

    // Sizes the table and protects its cells as the layout does (rows, columns, protection).
    void applyTableLayout(const LayoutGeometry& geometry);
    void setTemplateBox(int left, int width) {
        templateLeft_ = left;
        templateWidth_ = width;
    }

    void loadBoard();
    void recompute();
    void refreshBoard();
    void showBoardCell(int tableRow, int tableColumn, int boardRow, int boardColumn);

    // Sends one message to every terminal. Inside an event every settings change is saved
    // first, and the messages leave together after the save, in order.
    void sendToTerminals(const QByteArray& message);

    // The content of header box (1 to 6) becomes the text of its style and is saved.
    void setHeaderText(int box, const QByteArray& text);
    // A header box's content changed (typed, or set by the board): keep and save it.
    void headerTextChanged(int styleNumber, const QByteArray& text);

    // One event: settings writes are gathered into one replacement of the file, which is on
    // disk before any reply of the event leaves.
    void beginEvent();
    void endEvent();

    // Strikes out a table cell in red as a row's dropped highest (or lowest) mark. The row's
    // earlier marking of the same kind gets its stored style back, so the table never shows
    // a mark as dropped that is not subtracted.
    void setDroppedMarking(int row, int column, bool highest);
    // Gives every marked cell its stored style back.
    void clearDroppedMarkings();
    // Every cell of a table row gets its stored background (rows outside the table: nothing).
    void restoreRowBackground(int row);
    int blinkedRow() const { return blinkedRow_; }
    void setBlinkedRow(int row) { blinkedRow_ = row; }
    // Whether a table cell shows a dropped-mark strike-out made this round.
    bool showsDroppedMarking(int row, int column) const;
    // The font style bits stored for a table cell.
    int32_t storedStyleBits(int row, int column) const;
    // Text colour and font style bits of a table cell as stored.
    void restoreCellStyle(int row, int column);

  private:
    Transport* transport_ = nullptr;
    BoardView* view_ = nullptr;
    int templateLeft_ = 0;
    int templateWidth_ = 0;
    int eventDepth_ = 0;
    std::vector<QByteArray> outbox_;
    struct Marking {
        int highest = -1; // table column, or -1
        int lowest = -1;
    };
    std::array<Marking, kBoardSize> markings_{};
    int blinkedRow_ = -1;
};

class EventScope {
  public:
    explicit EventScope(Scoreboard& board) : board_(board) { board_.beginEvent(); }
    ~EventScope() { board_.endEvent(); }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

  private:
    Scoreboard& board_;
};

} // namespace sb
