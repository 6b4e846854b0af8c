#pragma once
// The score table as the hall sees it, without widgets: the engine's cells placed by the
// column map of the last layout, each cell's stored style, the dropped marks struck out and
// the current contestant blinking. A QTableView shows its model.
#include "board/geometry.h"
#include "board/gridmodel.h"
#include "board/styles.h"
#include "contest/engine.h"

#include <array>
#include <vector>

namespace sb {

// A range of table cells, ordered and inside the board's 20 x 20 cells.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// The two colours of the current contestant's blinking name cell, 0x00BBGGRR.
inline constexpr int32_t kBlinkOn = 149 | (64 << 8) | (120 << 16);
inline constexpr int32_t kBlinkOff = 0 | (170 << 8) | (170 << 16);
inline constexpr int32_t kDroppedColour = 255; // red

class BoardTable : public ContestObserver {
  public:
    BoardTable(ContestEngine& engine, const SettingsStore& store);
    ~BoardTable() override;
    BoardTable(const BoardTable&) = delete;
    BoardTable& operator=(const BoardTable&) = delete;

    GridModel& grid() { return grid_; }
    const GridModel& grid() const { return grid_; }
    Styles& styles() { return styles_; }
    const Styles& styles() const { return styles_; }
    const ContestEngine& engine() const { return engine_; }

    // Sizes the table and protects its cells as the layout does (rows, columns, protection).
    void applyTableLayout(const LayoutGeometry& geometry);
    // Gives every cell its stored colour, font and alignment.
    void loadCellStyles();
    // One blink of the current contestant's name cell.
    void blink();

    // Every cell of a table row gets its stored background (rows outside the table: nothing).
    void restoreRowBackground(int row);
    // Whether a table cell shows a dropped-mark strike-out made this round.
    bool showsDroppedMarking(int row, int column) const;
    // The font style bits stored for a table cell.
    int32_t storedStyleBits(int row, int column) const;

    void cellChanged(int row, int column) override;
    void boardRefreshed() override;
    void currentContestantChanged(int previousRow, int currentRow) override;
    void markDropped(int row, int column, bool highest) override;
    void droppedMarksCleared() override;
    void markAlsoDropped(int row, int column) override;
    void headerTextChanged(int box, const QByteArray& text) override;

  private:
    // Text colour and font style bits of a table cell as stored.
    void restoreCellStyle(int row, int column);
    // Strikes out a table cell in red as a row's dropped highest (or lowest) mark. The row's
    // earlier marking of the same kind gets its stored style back, so the table never shows
    // a mark as dropped that is not subtracted.
    void setDroppedMarking(int row, int column, bool highest);

    ContestEngine& engine_;
    const SettingsStore& store_;
    GridModel grid_;
    Styles styles_;
    struct Marking {
        int highest = -1; // table column, or -1
        int lowest = -1;
        std::vector<int> others; // the board's further drops of the row (table columns)
    };
    std::array<Marking, kBoardSize> markings_{};
    int blinkedRow_ = -1;
    bool blinkOn_ = false;
};

} // namespace sb
