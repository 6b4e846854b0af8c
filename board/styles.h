#pragma once
// The board's look as stored: styles #1 to #50 (window, title, table, header boxes, label)
// and each cell's colour, font and alignment.
#include "contest/columnmap.h"
#include "core/boardtypes.h"
#include "core/settingsstore.h"

#include <utility>
#include <vector>

namespace sb {

struct Styles {
    std::array<TextStyle, kStyleCount + 1> styleTable{}; // indexed from 1
    Board<CellStyle> cellStyles{};

    TextStyle& style(int n) { return styleTable.at(static_cast<size_t>(n)); }
    const TextStyle& style(int n) const { return styleTable.at(static_cast<size_t>(n)); }
    CellStyle& cellStyle(int r, int c) {
        return cellStyles.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    const CellStyle& cellStyle(int r, int c) const {
        return cellStyles.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
};

// The style a heading box is drawn with: #5 to #10, one for each of the earlier board's groups;
// the 扣分 box, the board's own, is drawn as the score's.
int headingStyleNumber(ColumnGroup group);
// The text a heading box shows: its style's, which the operator edits; the 扣分 box's own,
// which no style keeps, so that an earlier board's file gains nothing.
QByteArray headingText(const Styles& styles, ColumnGroup group);

// Reads the 50 styles.
void readStyles(Styles& styles, const SettingsStore& store);

// How a board with no settings file looks: light text on a dark band, headings that say what
// their columns hold. A missing key of a file that exists still reads as it always has (black
// text on black, "输入内容"), so these are in effect only until a file is written.
std::vector<std::pair<SettingKey, QByteArray>> newBoardLook();

} // namespace sb
