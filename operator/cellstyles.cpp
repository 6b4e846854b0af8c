/*
 * Applies fonts, backgrounds and alignments to the selected range and keeps three copies in step:
 * the table's grid, the cell styles and the settings store. Each change reaches the grid first.
 * Fonts are then copied out of the table and written by CellFontSaver's thread, backgrounds are
 * stored at once from the styles, and alignments wait for storeAlignments(). Grid and selection
 * indices start at 0, while styles and setting keys start at 1, hence the r - 1 and c - 1
 * throughout.
 */
#include "cellstyles.h"

#include "core/convert.h"

#include <algorithm>

namespace sb {
namespace {

// Takes row and column from 1. On the 20 by 20 board, row 2, column 3 is cell 23 and so index 22.
size_t indexOf(int r, int c) {
    return static_cast<size_t>(keys::cellNumber(r, c) - 1);
}

} // namespace

CellFonts readCellFonts(const BoardTable& table) {
    CellFonts fonts;
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            const GridCell& cell = table.grid().cell(r - 1, c - 1);
            CellFont& font = fonts[indexOf(r, c)];
            font = {cell.face, cell.size, cell.textColour, cell.styleBits};
            // The marking changes colour and style bits, so only these two come from the stored
            // values; face and size stay as the table shows them.
            if (table.showsDroppedMarking(r - 1, c - 1)) {
                font.colour = table.styles().cellStyle(r, c).style.colour;
                font.styleBits = table.storedStyleBits(r - 1, c - 1);
            }
        }
    return fonts;
}

std::vector<std::pair<SettingKey, QByteArray>> cellFontValues(const CellFonts& fonts) {
    using namespace convert;
    std::vector<std::pair<SettingKey, QByteArray>> values;
    values.reserve(fonts.size() * 7);
    for (int k = 1; k <= static_cast<int>(fonts.size()); ++k) {
        const CellFont& f = fonts[static_cast<size_t>(k - 1)];
        values.emplace_back(keys::cellFace(k), f.face);
        values.emplace_back(keys::cellSize(k), intText(f.size));
        values.emplace_back(keys::cellBold(k), flagText(f.styleBits & Bold));
        values.emplace_back(keys::cellItalic(k), flagText(f.styleBits & Italic));
        values.emplace_back(keys::cellStrikeout(k), flagText(f.styleBits & StrikeOut));
        values.emplace_back(keys::cellUnderline(k), flagText(f.styleBits & Underline));
        values.emplace_back(keys::cellColour(k), intText(f.colour));
    }
    return values;
}

CellFontSaver::CellFontSaver(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

// wait() returns once busy_ is false, but the thread object is still joinable then, and destroying
// a joinable std::thread ends the program.
CellFontSaver::~CellFontSaver() {
    wait();
    if (thread_.joinable())
        thread_.join();
}

void CellFontSaver::save(CellFonts fonts) {
    std::unique_lock lock(mutex_);
    waiting_ = std::move(fonts);
    if (busy_)
        return; // the running thread takes it when its pass is done
    // Set under the lock before the thread starts, so a second save() only leaves its fonts in
    // waiting_. The join below cannot deadlock: a thread that cleared busy_ has no further need of
    // the mutex once this call holds it.
    busy_ = true;
    // A finished thread has already left its loop; joining it costs nothing.
    if (thread_.joinable())
        thread_.join();
    thread_ = std::thread([this] { run(); });
}

void CellFontSaver::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
}

// Takes one waiting set at a time and writes it with the mutex released, so save() is not held up
// by the file. For example, if sets B and C arrive while A is being written, C replaces B and the
// next pass writes C.
void CellFontSaver::run() {
    for (;;) {
        std::optional<CellFonts> fonts;
        {
            std::lock_guard lock(mutex_);
            // The check and the clearing of busy_ share one lock. Otherwise a save() between them
            // would see a busy thread, leave its fonts and return, and nobody would write them.
            if (!waiting_) {
                busy_ = false;
                idle_.notify_all();
                return;
            }
            // Swapping with the empty local also empties waiting_, which is what lets the loop end
            // after this pass.
            fonts.swap(waiting_);
        }
        // One replacement of the file for the whole pass.
        store_.writeMany(cellFontValues(*fonts));
    }
}

void applyRangeFont(MainWindow& main, CellFontSaver& saver, const FontChoice& choice) {
    const CellRange range = main.selection();
    const int32_t bits = styleBitsOf(choice.font);
    GridModel& grid = main.grid();
    grid.forRange(range.firstRow, range.firstColumn, range.lastRow, range.lastColumn,
                  [&](int r, int c) {
                      grid.setFace(r, c, choice.font.faceName);
                      grid.setSize(r, c, choice.font.size);
                      grid.setTextColour(r, c, choice.colour);
                      grid.setStyleBits(r, c, bits);
                  });

    // Read on the GUI thread: the worker never touches the table or the styles.
    CellFonts fonts = readCellFonts(main.boardTable());
    // The styles are set from the same copy that goes to the saver, so both hold equal values,
    // also for cells outside the range.
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            const CellFont& f = fonts[indexOf(r, c)];
            TextStyle& style = main.styles().cellStyle(r, c).style;
            style.font.faceName = f.face;
            style.font.size = f.size;
            style.colour = f.colour;
            setStyleFlags(style.font, f.styleBits);
        }
    saver.save(std::move(fonts));
}

void applyRangeBackground(MainWindow& main, SettingsStore& store, int32_t bgr) {
    const CellRange range = main.selection();
    GridModel& grid = main.grid();
    grid.forRange(range.firstRow, range.firstColumn, range.lastRow, range.lastColumn,
                  [&](int r, int c) { grid.setBackground(r, c, bgr); });
    // Every cell keeps its own background outside the range. The stored one is taken rather
    // than the table's, which is blinking in the current contestant's name cell.
    std::vector<std::pair<SettingKey, QByteArray>> values;
    values.reserve(kBoardSize * kBoardSize);
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            CellStyle& style = main.styles().cellStyle(r, c);
            // The range counts from 0 and r and c from 1: a range of rows 0 to 1 matches r = 1 and
            // r = 2.
            const bool inRange = r - 1 >= range.firstRow && r - 1 <= range.lastRow &&
                                 c - 1 >= range.firstColumn && c - 1 <= range.lastColumn;
            if (inRange)
                style.background = bgr;
            values.emplace_back(keys::cellBackground(r, c), convert::intText(style.background));
        }
    store.writeMany(values);
}

// Writes neither styles nor store; until storeAlignments() runs, the new value exists only in the
// grid.
void applyRangeAlignment(MainWindow& main, int32_t alignment) {
    const CellRange range = main.selection();
    GridModel& grid = main.grid();
    grid.forRange(range.firstRow, range.firstColumn, range.lastRow, range.lastColumn,
                  [&](int r, int c) { grid.setAlignment(r, c, alignment); });
}

// The grid is the source here, so every alignment applied since the last call is picked up,
// whichever range it was applied to.
void storeAlignments(BoardTable& table, SettingsStore& store) {
    std::vector<std::pair<SettingKey, QByteArray>> values;
    values.reserve(kBoardSize * kBoardSize);
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            const int32_t alignment = table.grid().cell(r - 1, c - 1).alignment;
            table.styles().cellStyle(r, c).alignment = alignment;
            values.emplace_back(keys::cellAlignment(keys::cellNumber(r, c)),
                                convert::intText(alignment));
        }
    store.writeMany(values);
}

} // namespace sb
