#pragma once
// The board as the projector shows it, for the pages that show it again (/board and the
// stream's overlays): what the board window lays out and paints, in its own pixels, so that a
// page can draw it at any size. Texts are GBK, as everywhere in the board; the snapshot
// turns them into UTF-8.
#include "contest/state.h"

#include <QJsonObject>
#include <vector>

namespace sb {

struct BoardViewFont {
    QByteArray face;  // GBK, as the operator chose it
    int pixels = 0;   // the size as the board draws it, in the board's pixels
    int32_t bits = 0; // bold 1, italic 2, underline 4, strike-out 8
};

// A text box of the board: the title, a heading box or the label.
struct BoardViewBox {
    bool visible = false;
    int left = 0, top = 0, width = 0, height = 0;
    QByteArray text;
    int32_t colour = 0;      // 0x00BBGGRR
    int32_t background = -1; // -1: none of its own
    BoardViewFont font;
    int alignment = 2; // 1 left, 3 right, anything else centred
};

struct BoardViewCell {
    QByteArray text;
    int32_t background = 0xFFFFFF;
    int32_t colour = 0;
    BoardViewFont font;
    int alignment = 2;
};

struct BoardView {
    int width = 0, height = 0; // the board window
    int32_t background = 0;
    BoardViewBox title;
    std::vector<BoardViewBox> headings; // the heading boxes, one for each ColumnGroup, in order
    BoardViewBox label;
    // The table: its area (the table's own background shows where no cell is), and the cells
    // from its top left corner, rows × columns.
    int tableLeft = 0, tableTop = 0, tableWidth = 0, tableHeight = 0;
    int32_t tableBackground = 0;
    int32_t gridColour = 0xFFFFFF;
    int cellMargin = 0; // left free either side of a cell's text, which shrinks to fit
    std::vector<int> columnWidths, rowHeights;
    std::vector<std::vector<BoardViewCell>> cells;
    // The current contestant's name cell alternates between two colours (table row, from 0;
    // -1 for none), every blinkMs.
    int blinkRow = -1;
    int32_t blinkOn = 0, blinkOff = 0;
    int blinkMs = 500;
    // The audience's code in the lower right corner, a white badge with the code above its
    // caption: the link it holds, drawn as the board draws it (the dark modules of a square of
    // modules × modules, quiet zone included).
    bool code = false;
    int codeLeft = 0, codeTop = 0, codeWidth = 0, codeHeight = 0;
    QString codeLink;
    int codeModules = 0;
    QString codePath; // the dark modules as SVG path data, one unit a module
    QString codeCaption;
    int codeCaptionPixels = 0;
};

// What /board and /overlay are sent: the board's view, and the current contestant as the
// stream's lower third names them (number, name, unit, the judges' marks, score and rank once
// computed).
QJsonObject viewerSnapshot(const BoardView& view, const ContestState& state,
                           const QByteArray& title);

} // namespace sb
