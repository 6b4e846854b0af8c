#include "fittingdelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

namespace sb {

FittedText FittingDelegate::fit(const QModelIndex& index, const QRect& cell,
                                const QWidget* widget) const {
    QStyleOptionViewItem option;
    option.rect = cell;
    option.widget = widget;
    // The base version is called by name: the override would shrink the font first, and fitOption
    // would then take that size for the stored one.
    QStyledItemDelegate::initStyleOption(&option, index);
    return fitOption(&option, true);
}

void FittingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (const auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified())
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

void FittingDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    fitOption(option, false);
}

FittedText FittingDelegate::fitOption(QStyleOptionViewItem* option, bool placed) const {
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
    // pointSize() is -1 for a font set in pixels, so QFontInfo supplies the size then.
    const int stored = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    const QString text = option->text;
    // Each call changes font itself, so the key below must be built before the first measurement
    // and the final size set again afterwards.
    const auto measure = [&](int size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font, widget);
        return Size{metrics.horizontalAdvance(text), metrics.height()};
    };
    const QString key =
        QStringLiteral("%1\n%2\n%3x%4").arg(font.key(), text).arg(r.width()).arg(r.height());
    const Rect box{r.left(), r.top(), r.width(), r.height()};
    const auto known = sizes_.constFind(key);
    FittedText fitted;
    if (known != sizes_.cend())
        // Painting needs only the size; where the text lies takes one measurement more.
        fitted = placed ? fitText(box, *known, alignment, measure) : FittedText{*known, {}};
    else
        fitted = fitText(box, stored, alignment, measure);
    if (known == sizes_.cend()) {
        // The whole cache is dropped at 4096 entries to bound its memory; sizes are then measured
        // again as needed.
        if (sizes_.size() >= 4096)
            sizes_.clear();
        sizes_.insert(key, fitted.size);
    }
    font.setPointSize(fitted.size);
    option->font = font;
    // The metrics must follow the new font, or the style would lay out the text with those of the
    // old size.
    option->fontMetrics = QFontMetrics(font, widget);
    return fitted;
}

} // namespace sb
