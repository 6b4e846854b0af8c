#include "fittingdelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace sb {

FittedText FittingDelegate::fit(const QModelIndex& index, const QRect& cell,
                                const QWidget* widget) const {
    QStyleOptionViewItem option;
    option.rect = cell;
    option.widget = widget;
    QStyledItemDelegate::initStyleOption(&option, index);
    return fitOption(&option);
}

void FittingDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    fitOption(option);
}

FittedText FittingDelegate::fitOption(QStyleOptionViewItem* option) {
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->textElideMode = Qt::ElideNone;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The margin the style leaves either side of an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect r = option->rect.adjusted(margin, 0, -margin, 0);
    const Qt::Alignment horizontal = option->displayAlignment & Qt::AlignHorizontal_Mask;
    const int alignment = horizontal == Qt::AlignLeft ? 1 : horizontal == Qt::AlignRight ? 3 : 2;
    QFont font = option->font;
    const int stored = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    const QString text = option->text;
    const FittedText fitted =
        fitText({r.left(), r.top(), r.width(), r.height()}, stored, alignment, [&](int size) {
            font.setPointSize(size);
            const QFontMetrics metrics(font, widget);
            return Size{metrics.horizontalAdvance(text), metrics.height()};
        });
    font.setPointSize(fitted.size);
    option->font = font;
    option->fontMetrics = QFontMetrics(font, widget);
    return fitted;
}

} // namespace sb
