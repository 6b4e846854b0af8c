#pragma once
// Styling a selected range of table cells (colour, font, alignment) and keeping the 400 cell
// styles in the settings file in step with the table. The font pass is written by a worker
// thread from a copy of the fonts, so the GUI never waits on the file.
#include "board/mainwindow.h"
#include "choosers.h"

#include <QObject>
#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace sb {

// One cell's font as the table shows it.
struct CellFont {
    QByteArray face;
    int32_t size = 0;
    int32_t colour = 0;
    int32_t styleBits = 0;
};
// Indexed by cell number - 1 (row by row).
using CellFonts = std::array<CellFont, kBoardSize * kBoardSize>;

// The table's fonts; a cell struck out as a dropped mark counts with its stored style, since
// the marking belongs to this round only.
CellFonts readCellFonts(const BoardTable& table);
// The seven keys of every cell, in the order 字体名称, 字体大小, 加粗, 倾斜, 删除线, 下划线,
// 字体颜色, cell 1 to 400.
std::vector<std::pair<SettingKey, QByteArray>> cellFontValues(const CellFonts& fonts);

// Writes font passes on its own thread, one at a time. A pass asked for while another runs
// replaces any pass still waiting, so the file ends with the fonts of the latest request.
class CellFontSaver : public QObject {
  public:
    explicit CellFontSaver(SettingsStore& store, QObject* parent = nullptr);
    ~CellFontSaver() override; // waits for the passes asked for

    void save(CellFonts fonts);
    // Returns once every pass asked for is in the store.
    void wait();

  private:
    void run();

    SettingsStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::optional<CellFonts> waiting_;
    bool busy_ = false;
    std::thread thread_;
};

// Gives the selected range the chosen font, keeps the cell styles' fonts equal to the table's
// and hands the 400 fonts to the saver.
void applyRangeFont(MainWindow& main, CellFontSaver& saver, const FontChoice& choice);
// Colours the selected range and stores all 400 cell backgrounds.
void applyRangeBackground(MainWindow& main, SettingsStore& store, int32_t bgr);
// Aligns the selected range (1 left, 2 centre, 3 right) in the table only.
void applyRangeAlignment(MainWindow& main, int32_t alignment);
// Reads the 400 alignments back from the table into the cell styles and the file.
void storeAlignments(BoardTable& table, SettingsStore& store);

} // namespace sb
