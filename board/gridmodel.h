#pragma once
// The score table's cells: text, colours, font and alignment per cell, as the board sets
// them. Widget-free, so the board's rules run against it in tests; a QTableView shows it.
#include "core/boardtypes.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTimer>

namespace sb {

struct GridCell {
    QByteArray text; // GBK
    int32_t background = 0xFFFFFF;
    int32_t textColour = 0;
    QByteArray face = GBK("宋体");
    int32_t size = 9;
    int32_t styleBits = 0; // bold 1, italic 2, underline 4, strike-out 8
    int32_t alignment = 2;
    bool editable = true;
};

// 0x00BBGGRR to a colour and back.
QColor colourFromBgr(int32_t bgr);
int32_t bgrFromColour(const QColor& colour);

class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setDimensions(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Per-cell access, 0-based table coordinates. Cells outside the table's current rows and
    // columns hold their values but show nothing.
    const GridCell& cell(int row, int column) const;
    QByteArray text(int row, int column) const;
    void setText(int row, int column, const QByteArray& text);
    void setBackground(int row, int column, int32_t bgr);
    void setTextColour(int row, int column, int32_t bgr);
    void setFace(int row, int column, const QByteArray& face);
    void setSize(int row, int column, int32_t size);
    void setStyleBits(int row, int column, int32_t bits);
    void setAlignment(int row, int column, int32_t alignment);
    void setEditable(int row, int column, bool editable);

    // The same operations on a range (first row, first column, last row, last column).
    template <typename F> void forRange(int r1, int c1, int r2, int c2, F&& apply) {
        beginUpdate();
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                apply(r, c);
        endUpdate();
    }

    // Changes made between begin and the outermost end are announced to views once.
    void beginUpdate();
    void endUpdate();

  signals:
    // The operator edited a cell in place; its text is already in the cell.
    void cellEdited(int row, int column);
    // A text typed or pasted into a cell's editor was not taken, and why.
    void editRefused(const QString& reason);
    // A text typed or pasted into a cell's editor was taken with a change the operator should
    // know of.
    void editAdjusted(const QString& notice);

  private:
    GridCell* at(int row, int column);
    void changed(int row, int column);
    void markDirty(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Announces the changes waiting for the next frame.
    void flushChanges();

    std::array<std::array<GridCell, kBoardSize>, kBoardSize> cells_{};
    int rows_ = 0;
    int columns_ = 0;
    int updateDepth_ = 0;
    // Views hear of changes at most once a frame: the cells change at once, but repainting
    // for every mark or vote of a burst would hold up the next one.
    QTimer frame_;
    int dirtyTop_ = kBoardSize, dirtyLeft_ = kBoardSize, dirtyBottom_ = -1, dirtyRight_ = -1;
};

} // namespace sb
