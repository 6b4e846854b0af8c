#include "windowtexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

namespace sb {
namespace {

// Where a widget keeps the sources of its texts: a text's context and source, each list's as
// one context and a source per item (an empty source for an item it does not translate).
struct Kept {
    const char* context;
    const char* source;
};
constexpr Kept kText{"sbTextContext", "sbTextSource"};
constexpr Kept kTitle{"sbTitleContext", "sbTitleSource"};
constexpr Kept kLowest{"sbLowestContext", "sbLowestSource"};
constexpr Kept kItems{"sbItemsContext", "sbItemSources"};
constexpr const char* kDesigned = "sbDesignedRect";
constexpr int kRowHeight = 24;

QString translated(const QByteArray& context, const QByteArray& source) {
    return QCoreApplication::translate(context.constData(), source.constData());
}

void keep(QWidget* widget, Kept where, const char* context, const QVariant& source) {
    widget->setProperty(where.context, QByteArray(context));
    widget->setProperty(where.source, source);
}

void applyText(QWidget* widget, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else if (auto* whole = qobject_cast<QSpinBox*>(widget))
        whole->setSuffix(text);
    else if (auto* seconds = qobject_cast<QDoubleSpinBox*>(widget))
        seconds->setSuffix(text);
}

void applyItems(QWidget* widget, const QByteArray& context, const QByteArrayList& sources) {
    for (int i = 0; i < sources.size(); ++i) {
        if (sources[i].isEmpty())
            continue;
        const QString text = translated(context, sources[i]);
        if (auto* list = qobject_cast<QComboBox*>(widget)) {
            if (i < list->count())
                list->setItemText(i, text);
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            if (i < table->columnCount()) {
                if (!table->horizontalHeaderItem(i))
                    table->setHorizontalHeaderItem(i, new QTableWidgetItem);
                table->horizontalHeaderItem(i)->setText(text);
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            if (i < tabs->count())
                tabs->setTabText(i, text);
        }
    }
}

void retranslateOne(QWidget* w) {
    const QByteArray context = w->property(kText.context).toByteArray();
    if (!context.isEmpty())
        applyText(w, translated(context, w->property(kText.source).toByteArray()));
    const QByteArray title = w->property(kTitle.context).toByteArray();
    if (!title.isEmpty())
        w->setWindowTitle(translated(title, w->property(kTitle.source).toByteArray()));
    const QByteArray lowest = w->property(kLowest.context).toByteArray();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && !lowest.isEmpty())
        spin->setSpecialValueText(translated(lowest, w->property(kLowest.source).toByteArray()));
    const QByteArray items = w->property(kItems.context).toByteArray();
    if (!items.isEmpty())
        applyItems(w, items, w->property(kItems.source).value<QByteArrayList>());
}

QByteArrayList sourceList(const QList<const char*>& sources) {
    QByteArrayList list;
    for (const char* s : sources)
        list << QByteArray(s ? s : "");
    return list;
}

QStringList linesOf(const QString& text) {
    return text.split(u'\n');
}

// The widest word of a wrapped label's text: a word of Latin letters is not broken, Chinese
// may break after any character.
int widestWord(const QLabel* label) {
    const QFontMetrics fm = label->fontMetrics();
    int widest = 0;
    for (const QString& word :
         label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString run;
        for (const QChar ch : word) {
            if (ch.unicode() < 0x2e80) {
                run += ch;
                continue;
            }
            widest = std::max(widest, fm.horizontalAdvance(run + ch));
            run.clear();
        }
        widest = std::max(widest, fm.horizontalAdvance(run));
    }
    const QMargins m = label->contentsMargins();
    return widest + m.left() + m.right() + 2 * label->margin();
}

// The width a widget placed by its rect needs at its designed height.
int neededWidth(QWidget* w, const QRect& designed) {
    if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
        const int whole = textWidthOf(label);
        int width = std::max(designed.width(), widestWord(label));
        // A label's own margins take from the width it wraps in: a line may need more than
        // its advance; two rows more of width is as far as any text of the board needs.
        while (width < whole + 2 * kRowHeight && label->heightForWidth(width) > designed.height())
            width += 2;
        return width;
    }
    return std::max(designed.width(), textWidthOf(w));
}

// Places the children of a container laid out by rects at their texts' widths; gives how much
// wider the container must be. A child moves right by what every child whose middle stands
// left of it grew and moved, so that the columns stay aligned.
int fitChildren(QWidget* container) {
    if (container->layout())
        return 0;
    struct Placed {
        QWidget* widget;
        QRect designed;
        int width;
        int shift = 0;
    };
    std::vector<Placed> placed;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        if (!w->property(kDesigned).isValid())
            w->setProperty(kDesigned, w->geometry());
        const QRect designed = w->property(kDesigned).toRect();
        const int width = qobject_cast<QGroupBox*>(w) ? designed.width() + fitChildren(w)
                                                      : neededWidth(w, designed);
        placed.push_back({w, designed, width});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.designed.left() < b.designed.left();
    });
    int grown = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        Placed& c = placed[i];
        for (size_t j = 0; j < i; ++j) {
            const Placed& v = placed[j];
            if (v.designed.left() < c.designed.left() &&
                v.designed.center().x() <= c.designed.left())
                c.shift = std::max(c.shift, v.shift + v.width - v.designed.width());
        }
        c.widget->setGeometry(c.designed.left() + c.shift, c.designed.top(), c.width,
                              c.designed.height());
        grown = std::max(grown, c.shift + c.width - c.designed.width());
    }
    return grown;
}

} // namespace

void showText(QWidget* widget, const char* context, const char* source) {
    keep(widget, kText, context, QByteArray(source));
    applyText(widget, QCoreApplication::translate(context, source));
}

void showTitle(QWidget* window, const char* context, const char* source) {
    keep(window, kTitle, context, QByteArray(source));
    window->setWindowTitle(QCoreApplication::translate(context, source));
}

void showLowestText(QWidget* spinBox, const char* context, const char* source) {
    keep(spinBox, kLowest, context, QByteArray(source));
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(spinBox))
        spin->setSpecialValueText(QCoreApplication::translate(context, source));
}

void showItems(QComboBox* list, const char* context, const QList<const char*>& sources) {
    const QByteArrayList kept = sourceList(sources);
    keep(list, kItems, context, QVariant::fromValue(kept));
    applyItems(list, context, kept);
}

void showHeadings(QTableWidget* table, const char* context, const QList<const char*>& sources) {
    const QByteArrayList kept = sourceList(sources);
    keep(table, kItems, context, QVariant::fromValue(kept));
    applyItems(table, context, kept);
}

void showTab(QTabWidget* tabs, int index, const char* context, const char* source) {
    QByteArrayList kept = tabs->property(kItems.source).value<QByteArrayList>();
    while (kept.size() <= index)
        kept << QByteArray();
    kept[index] = source;
    keep(tabs, kItems, context, QVariant::fromValue(kept));
    applyItems(tabs, context, kept);
}

void retranslateTexts(QWidget* root) {
    retranslateOne(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        retranslateOne(w);
}

int textWidthOf(const QWidget* widget) {
    const QFontMetrics fm = widget->fontMetrics();
    const QStyle* style = widget->style();
    if (auto* push = qobject_cast<const QPushButton*>(widget)) {
        // What the style adds around a button's text, without its least width for a button.
        return fm.horizontalAdvance(push->text()) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const bool radio = qobject_cast<const QRadioButton*>(widget) != nullptr;
        if (!radio && !qobject_cast<const QCheckBox*>(widget))
            return 0;
        QStyleOptionButton option;
        option.initFrom(widget);
        option.text = button->text();
        const QSize text(fm.horizontalAdvance(button->text()), fm.height());
        return style
            ->sizeFromContents(radio ? QStyle::CT_RadioButton : QStyle::CT_CheckBox, &option, text,
                               widget)
            .width();
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        int widest = 0;
        for (const QString& line : linesOf(label->text()))
            widest = std::max(widest, fm.horizontalAdvance(line));
        const QMargins m = label->contentsMargins();
        return widest + m.left() + m.right() + 2 * label->margin() + std::max(0, label->indent());
    }
    return 0;
}

void fitTextsToWidgets(QWidget* window, QSize designed) {
    const int grown = fitChildren(window);
    window->setFixedSize(designed.width() + grown, designed.height());
}

} // namespace sb
