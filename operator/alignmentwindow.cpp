#include "alignmentwindow.h"

#include "cellstyles.h"
#include "formatsettingswindow.h"
#include "operatordesk.h"
#include "placement.h"

#include <QButtonGroup>
#include <QCursor>
#include <QRadioButton>

namespace sb {
namespace {

constexpr QSize kSize(168, 159);
constexpr int kDesignTop = 50;

} // namespace

AlignmentWindow::AlignmentWindow(OperatorDesk& desk) : ToolWindow(&desk.main()), desk_(desk) {
    MainWindow& main = desk_.main();
    setObjectName(QStringLiteral("AlignmentWindow"));
    showTitle(this, context(), QT_TR_NOOP("对齐方式"));
    setFixedSize(kSize);

    choices_ = new QButtonGroup(this);
    const struct {
        const char* name;
        const char* caption;
        QRect rect;
    } buttons[] = {{"单选框1", QT_TR_NOOP("左对齐"), {58, 36, 80, 24}},
                   {"单选框2", QT_TR_NOOP("居中对齐"), {56, 72, 80, 24}},
                   {"单选框3", QT_TR_NOOP("右对齐"), {56, 108, 80, 24}}};
    int alignment = 1;
    for (const auto& b : buttons) {
        auto* radio = new QRadioButton(this);
        showText(radio, context(), b.caption);
        radio->setObjectName(QString::fromUtf8(b.name));
        radio->setGeometry(b.rect);
        choices_->addButton(radio, alignment++);
    }

    // The table's live cursor cell, not the recorded range, shows which is in effect.
    const QModelIndex cursor = main.table()->currentIndex();
    const int32_t current =
        main.grid()
            .cell(cursor.isValid() ? cursor.row() : 0, cursor.isValid() ? cursor.column() : 0)
            .alignment;
    if (QAbstractButton* shown = choices_->button(current))
        shown->setChecked(true);

    connect(choices_, &QButtonGroup::idClicked, this,
            [this](int id) { applyRangeAlignment(desk_.main(), id); });

    fitTextsToWidgets(this, kSize);
    // Beside the format panel on the side facing the middle, at the designed height.
    const QRect anchor = desk_.formatWindow() ? desk_.formatWindow()->geometry()
                                              : QRect(QCursor::pos(), QSize(0, 0));
    const int left = besideLeft(QCursor::pos().x() - main.x(), main.width(), anchor, width());
    const QRect screen = cursorScreen();
    setGeometry({keepOnScreen({left, screen.top() + kDesignTop}, size(), screen), size()});
}

void AlignmentWindow::retranslate() {
    fitTextsToWidgets(this, kSize);
}

void AlignmentWindow::closing() {
    storeAlignments(desk_.main().boardTable(), desk_.store());
}

} // namespace sb
