#pragma once
// The score table's cells as the hall sees them: each text on one line, never cut or wrapped,
// at its stored size or as much smaller as it takes to fit its cell.
#include "board/geometry.h"

#include <QHash>
#include <QStyledItemDelegate>

namespace sb {

class FittingDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The size and rectangle of a cell's text, painted in a cell of this rectangle on widget.
    FittedText fit(const QModelIndex& index, const QRect& cell, const QWidget* widget) const;

    // A cell being typed into keeps what the operator typed when the board repaints it (the
    // current contestant's blink, a mark arriving in the same frame): only the editor's first
    // filling comes from the cell.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    // Shrinks the option's font until its text fits the option's rectangle on one line; with
    // placed, the text's rectangle is found too.
    FittedText fitOption(QStyleOptionViewItem* option, bool placed) const;

    // Sizes found for a text, font and cell size: a burst of marks repaints the same cells
    // many times, and measuring at several sizes each time would double the paint.
    mutable QHash<QString, int> sizes_;
};

} // namespace sb
