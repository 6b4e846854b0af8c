#include "boardfeed.h"

#include "board/overlays.h"
#include "board/qrcode.h"
#include "contest/columnmap.h"
#include "core/gbk.h"

#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace sb {
namespace {

// Packs the style flags into one integer: a bold, underlined font gives Bold | Underline, a plain
// one 0. Table cells do not pass through here, as they bring their own styleBits.
int32_t bitsOf(const QFont& font) {
    return (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) |
           (font.underline() ? Underline : 0) | (font.strikeOut() ? StrikeOut : 0);
}

// A font as the board draws it: the operator's face and the size in the board's pixels.
BoardViewFont fontOf(const QFont& font, const QByteArray& face) {
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() is -1.
    return {face, QFontInfo(font).pixelSize(), bitsOf(font)};
}

int32_t colourOf(const QWidget* widget, QPalette::ColorRole role) {
    return bgrFromColour(widget->palette().color(role));
}

BoardViewBox boxOf(const QWidget* widget, const QWidget* window, const QByteArray& text,
                   const FontSpec& style, int32_t colour, int alignment) {
    BoardViewBox b;
    // isVisibleTo() leaves aside whether the window itself is shown, so a box can count as visible
    // while the board is still hidden. The geometry below is relative to the widget's parent, not
    // to the screen.
    b.visible = widget->isVisibleTo(window);
    const QRect r = widget->geometry();
    b.left = r.left();
    b.top = r.top();
    b.width = r.width();
    b.height = r.height();
    b.text = text;
    b.colour = colour;
    b.font = fontOf(widget->font(), style.faceName);
    b.alignment = alignment;
    return b;
}

// The dark modules of a code drawn one pixel a module, as SVG path data.
QString pathOf(const QImage& image) {
    // The module at x 3, y 5 adds "M3 5h1v1h-1z": move to its corner, then close a square one unit
    // wide. Grey values below 128 count as dark.
    QString path;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                path += QStringLiteral("M%1 %2h1v1h-1z").arg(x).arg(y);
    return path;
}

} // namespace

BoardView boardViewOf(MainWindow& window) {
    BoardView v;
    const Styles& styles = window.styles();
    const GridModel& grid = window.grid();
    v.width = window.width();
    v.height = window.height();
    v.background = colourOf(&window, QPalette::Window);

    QLineEdit* title = window.titleBox();
    v.title = boxOf(title, &window, styles.style(2).text, styles.style(2).font,
                    styles.style(2).colour, 2);
    const QList<QLineEdit*> headers = window.headerBoxes();
    for (int j = 0; j < headers.size(); ++j) {
        const auto group = static_cast<ColumnGroup>(j);
        const TextStyle& style = styles.style(headingStyleNumber(group));
        v.headings.push_back(
            boxOf(headers[j], &window, headingText(styles, group), style.font, style.colour, 2));
        v.headings.back().background = colourOf(headers[j], QPalette::Base);
    }
    if (const auto* label = window.findChild<QLabel*>(QStringLiteral("透明标签1")))
        v.label = boxOf(label, &window, gbk::encode(label->text()), styles.style(11).font,
                        styles.style(11).colour, 3);

    const QTableView* table = window.table();
    const QRect area = table->geometry();
    v.tableLeft = area.left();
    v.tableTop = area.top();
    v.tableWidth = area.width();
    v.tableHeight = area.height();
    v.tableBackground = colourOf(table, QPalette::Base);
    v.cellMargin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const QPoint origin = table->viewport()->mapTo(&window, QPoint(0, 0));
    v.tableLeft = origin.x() + table->columnViewportPosition(0);
    v.tableTop = origin.y() + table->rowViewportPosition(0);
    // Only what the table's window shows: a row below its lower edge is not on the board.
    const int bottom = origin.y() + table->viewport()->height();
    for (int c = 0; c < grid.columns(); ++c)
        v.columnWidths.push_back(table->columnWidth(c));
    int top = v.tableTop;
    for (int r = 0; r < grid.rows() && top < bottom; ++r) {
        const int height = std::min(table->rowHeight(r), bottom - top);
        v.rowHeights.push_back(height);
        top += height;
    }
    v.tableWidth = area.right() + 1 - v.tableLeft;
    v.tableHeight = area.bottom() + 1 - v.tableTop;

    const int row = window.boardTable().engine().state().currentRow;
    v.blinkRow = row > 0 && row < grid.rows() ? row : -1;
    v.blinkOn = kBlinkOn;
    v.blinkOff = kBlinkOff;
    QHash<QString, int> pixels; // one measurement per font
    for (int r = 0; r < static_cast<int>(v.rowHeights.size()); ++r) {
        std::vector<BoardViewCell>& cells = v.cells.emplace_back();
        for (int c = 0; c < grid.columns(); ++c) {
            const GridCell& g = grid.cell(r, c);
            BoardViewCell& cell = cells.emplace_back();
            cell.text = g.text;
            // The blinking cell with its own colour: the page blinks it.
            const bool blinking = r == v.blinkRow && c == ColumnMap::kContestantPosition - 1;
            cell.background = blinking ? styles.cellStyle(r + 1, c + 1).background : g.background;
            cell.colour = g.textColour;
            const QFont font = grid.data(grid.index(r, c), Qt::FontRole).value<QFont>();
            const QString key = font.key();
            auto known = pixels.constFind(key);
            if (known == pixels.cend())
                known = pixels.insert(key, QFontInfo(font).pixelSize());
            cell.font = {g.face, *known, g.styleBits};
            cell.alignment = g.alignment;
        }
    }

    const auto* badge = window.findChild<AudienceQrBadge*>();
    if (badge && badge->isVisibleTo(&window) && !badge->url().isEmpty()) {
        v.code = true;
        const QRect r = badge->geometry();
        v.codeLeft = r.left();
        v.codeTop = r.top();
        v.codeWidth = r.width();
        v.codeHeight = r.height();
        v.codeLink = badge->url().toString(QUrl::FullyEncoded);
        static QString cachedLink, cachedPath;
        static int cachedModules = 0;
        if (cachedLink != v.codeLink) {
            const QImage image = qrCodeImage(v.codeLink, 1);
            cachedLink = v.codeLink;
            cachedPath = pathOf(image);
            cachedModules = image.width();
        }
        v.codePath = cachedPath;
        v.codeModules = cachedModules;
        const QList<QLabel*> labels = badge->findChildren<QLabel*>();
        if (labels.size() >= 2) {
            v.codeCaption = labels[1]->text();
            v.codeCaptionPixels = QFontInfo(labels[1]->font()).pixelSize();
        }
    }
    return v;
}

} // namespace sb
