/*
 * Offers three alignments as radio buttons and applies the clicked one to the board's selected
 * range at once. The constructor ticks the choice of the cell under the table's cursor and places
 * the window beside the format panel. Clicks change only the board; the alignments are stored when
 * the window closes.
 */
#include "alignmentwindow.h"

#include "board/mainwindow.h"
#include "cellstyles.h"
#include "formatsettingswindow.h"
#include "placement.h"

#include <QButtonGroup>
#include <QCursor>
#include <QRadioButton>

namespace sb {
namespace {

constexpr QSize kSize(168, 159);
constexpr int kDesignTop = 50;

} // namespace

AlignmentWindow::AlignmentWindow(MainWindow& main)
    : ToolWindow(&main), main_(main), board_(main.board()) {
    setObjectName(QStringLiteral("AlignmentWindow"));
    setWindowTitle(QString::fromUtf8("对齐方式"));
    setFixedSize(kSize);

    choices_ = new QButtonGroup(this);
    const struct {
        const char* name;
        const char* caption;
        QRect rect;
    } buttons[] = {{"单选框1", "左对齐", {58, 36, 80, 24}},
                   {"单选框2", "居中对齐", {56, 72, 80, 24}},
                   {"单选框3", "右对齐", {56, 108, 80, 24}}};
    // Button ids double as the alignment values: 1 left, 2 centre, 3 right, following the order of
    // the array, so reordering it would change what a click applies.
    int alignment = 1;
    for (const auto& b : buttons) {
        auto* radio = new QRadioButton(QString::fromUtf8(b.caption), this);
        radio->setObjectName(QString::fromUtf8(b.name));
        radio->setGeometry(b.rect);
        choices_->addButton(radio, alignment++);
    }

    // The table's live cursor cell, not the recorded range, shows which is in effect.
    const QModelIndex cursor = main_.table()->currentIndex();
    // Without a current cell the top left one is consulted.
    const int32_t current =
        board_.grid
            .cell(cursor.isValid() ? cursor.row() : 0, cursor.isValid() ? cursor.column() : 0)
            .alignment;
    // A value outside 1 to 3 has no button, and then none is ticked.
    if (QAbstractButton* shown = choices_->button(current))
        shown->setChecked(true);

    // idClicked answers to the user's clicks only, so ticking the initial choice does not realign
    // the range.
    connect(choices_, &QButtonGroup::idClicked, this,
            [this](int id) { applyRangeAlignment(board_, id); });

    // Beside the format panel on the side facing the middle, at the designed height.
    const QRect anchor = main_.formatWindow() ? main_.formatWindow()->geometry()
                                              : QRect(QCursor::pos(), QSize(0, 0));
    const int left = besideLeft(QCursor::pos().x() - main_.x(), main_.width(), anchor, width());
    const QRect screen = cursorScreen();
    setGeometry({keepOnScreen({left, screen.top() + kDesignTop}, kSize, screen), kSize});
}

void AlignmentWindow::closing() {
    EventScope event(board_);
    storeAlignments(board_);
    board_.state.alignmentWindowOpen = 0;
}

} // namespace sb
