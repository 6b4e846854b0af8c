/*
 * Keeps a fixed square of cells and shows views the rows_ by columns_ corner of it. A setter
 * writes its cell at once and widens one dirty rectangle, which the frame timer later announces as
 * a single dataChanged. A view's edit comes in through setData, which checks the text, stores it
 * with the same setter and reports the outcome by signal. Between beginUpdate and endUpdate
 * changes are gathered without starting the timer.
 */
#include "gridmodel.h"

#include "core/gbk.h"
#include "core/sheettext.h"

#include <QFont>

namespace sb {

// The low byte is red: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor colourFromBgr(int32_t bgr) {
    const auto v = static_cast<uint32_t>(bgr);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

int32_t bgrFromColour(const QColor& colour) {
    return static_cast<int32_t>(static_cast<uint32_t>(colour.red()) |
                                (static_cast<uint32_t>(colour.green()) << 8) |
                                (static_cast<uint32_t>(colour.blue()) << 16));
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {
    frame_.setSingleShot(true);
    frame_.setInterval(16);
    connect(&frame_, &QTimer::timeout, this, &GridModel::flushChanges);
}

// A table has no child rows, so a valid parent has to give 0.
int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}
int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    const GridCell& c = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    // The editor starts from the same decoded text that setData later compares with.
    case Qt::EditRole:
        return gbk::decode(c.text);
    case Qt::BackgroundRole:
        return colourFromBgr(c.background);
    case Qt::ForegroundRole:
        return colourFromBgr(c.textColour);
    case Qt::FontRole: {
        QFont font(gbk::decode(c.face));
        // Qt accepts no point size of 0 or below; such a cell keeps the default size.
        if (c.size > 0)
            font.setPointSize(c.size);
        font.setBold(c.styleBits & Bold);
        font.setItalic(c.styleBits & Italic);
        font.setUnderline(c.styleBits & Underline);
        font.setStrikeOut(c.styleBits & StrikeOut);
        return font;
    }
    case Qt::TextAlignmentRole: {
        // Any value other than left or right shows centred.
        const Qt::Alignment horizontal = c.alignment == 1   ? Qt::AlignLeft
                                         : c.alignment == 3 ? Qt::AlignRight
                                                            : Qt::AlignHCenter;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // An edit that changed nothing keeps the cell's bytes, even those no decoder maps; a
    // changed text follows the rules of a pasted one, whatever reached the editor.
    const QString typed = value.toString();
    const QByteArray& before = text(index.row(), index.column());
    if (gbk::decode(before) != typed) {
        const CellText cell = cellText(typed);
        if (!cell.ok()) {
            emit editRefused(cell.refusal);
            return false;
        }
        setText(index.row(), index.column(), cell.text);
        if (cell.colonReplaced)
            emit editAdjusted(colonReplacedNotice());
    }
    // Sent for an unchanged text too, and after the cell is written, because the window reads the
    // text back from the grid.
    emit cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cell(index.row(), index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

// A reset makes views drop their selection and read everything again, so an unchanged size returns
// early. The cells themselves are kept: those cut off show their values again when the table
// grows.
void GridModel::setDimensions(int rows, int columns) {
    rows = std::clamp(rows, 0, kBoardSize);
    columns = std::clamp(columns, 0, kBoardSize);
    if (rows == rows_ && columns == columns_)
        return;
    beginResetModel();
    rows_ = rows;
    columns_ = columns;
    endResetModel();
    // The reset covers whatever was waiting. First above last means empty, so a timer still
    // running finds nothing to announce.
    dirtyTop_ = dirtyLeft_ = kBoardSize;
    dirtyBottom_ = dirtyRight_ = -1;
}

// Outside the square a shared default cell stands in, so a read needs no range check; writes go
// through at(), which gives null there.
const GridCell& GridModel::cell(int row, int column) const {
    static const GridCell none;
    if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize)
        return none;
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

QByteArray GridModel::text(int row, int column) const {
    return cell(row, column).text;
}

GridCell* GridModel::at(int row, int column) {
    if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize)
        return nullptr;
    return &cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// A cell outside the table takes its value silently; the reset of a growing table brings it into
// view.
void GridModel::changed(int row, int column) {
    if (row >= rows_ || column >= columns_)
        return;
    markDirty(row, column, row, column);
}

void GridModel::markDirty(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    dirtyTop_ = std::min(dirtyTop_, firstRow);
    dirtyLeft_ = std::min(dirtyLeft_, firstColumn);
    dirtyBottom_ = std::max(dirtyBottom_, lastRow);
    dirtyRight_ = std::max(dirtyRight_, lastColumn);
    // A running timer is not restarted, or a steady stream of changes would keep pushing the
    // announcement back.
    if (updateDepth_ == 0 && !frame_.isActive())
        frame_.start();
}

// The bounds are copied and emptied before the signal, so that a change made by a receiver starts
// a new rectangle. The rectangle may take in unchanged cells: changes at (0,0) and (3,2) announce
// all twelve.
void GridModel::flushChanges() {
    frame_.stop();
    const int bottom = std::min(dirtyBottom_, rows_ - 1);
    const int right = std::min(dirtyRight_, columns_ - 1);
    const int top = dirtyTop_;
    const int left = dirtyLeft_;
    dirtyTop_ = dirtyLeft_ = kBoardSize;
    dirtyBottom_ = dirtyRight_ = -1;
    if (top <= bottom && left <= right)
        emit dataChanged(index(top, left), index(bottom, right));
}

void GridModel::beginUpdate() {
    ++updateDepth_;
}

// Each beginUpdate needs its endUpdate, or later changes would not start the timer. Inner ends
// just lower the count, and an update without changes starts nothing.
void GridModel::endUpdate() {
    if (--updateDepth_ > 0 || dirtyBottom_ < 0)
        return;
    if (!frame_.isActive())
        frame_.start();
}

// Each setter compares first, so that writing the same value again causes no repaint; a position
// outside the square is ignored.
#define SB_SETTER(name, field, type)                                                               \
    void GridModel::name(int row, int column, type value) {                                        \
        GridCell* c = at(row, column);                                                             \
        if (!c || c->field == value)                                                               \
            return;                                                                                \
        c->field = value;                                                                          \
        changed(row, column);                                                                      \
    }
SB_SETTER(setText, text, const QByteArray&)
SB_SETTER(setBackground, background, int32_t)
SB_SETTER(setTextColour, textColour, int32_t)
SB_SETTER(setFace, face, const QByteArray&)
SB_SETTER(setSize, size, int32_t)
SB_SETTER(setStyleBits, styleBits, int32_t)
SB_SETTER(setAlignment, alignment, int32_t)
SB_SETTER(setEditable, editable, bool)
#undef SB_SETTER

} // namespace sb
