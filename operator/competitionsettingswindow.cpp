#include "competitionsettingswindow.h"

#include "criteriasheetwindow.h"
#include "formatsettingswindow.h"
#include "operatordesk.h"
#include "placement.h"

#include "contest/scoring.h"
#include "core/tiebreakrules.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace sb {
namespace {

// Each part of the scoring rules in its own band below the first settings, the clock last.
constexpr QSize kSize(404, 624);

QRect rectOf(const SettingRect& r) {
    return {r.x, r.y, r.width, r.height};
}

} // namespace

CompetitionSettingsWindow::CompetitionSettingsWindow(OperatorDesk& desk)
    : ToolWindow(&desk.main()), desk_(desk), binding_(desk.engine()) {
    setObjectName(QStringLiteral("CompetitionSettingsWindow"));
    setWindowTitle(QString());
    setFixedSize(kSize);
    // Each setting's widget where its row puts it, made in reading order down each column (the
    // order of the keyboard's focus); it shows the setting as stored and stores what is typed
    // or clicked at once.
    QList<SettingRow> rows = settingRowsIn(SettingWindow::Competition);
    std::stable_sort(rows.begin(), rows.end(), [](const SettingRow& a, const SettingRow& b) {
        const SettingRect &p = a.widget().rect, &q = b.widget().rect;
        return std::pair(p.x, p.y) < std::pair(q.x, q.y);
    });
    for (const SettingRow& row : rows) {
        QLabel* caption = nullptr;
        QWidget* widget = makeSettingWidget(this, row, binding_, &caption);
        if (!widget)
            continue;
        widget->setGeometry(rectOf(row.widget().rect));
        if (caption) {
            caption->setGeometry(rectOf(row.widget().captionRect));
            caption->setWordWrap(true);
        }
    }

    nameCriterionChoices();

    auto* initialise = new QPushButton(this);
    showText(initialise, context(), QT_TR_NOOP("答题初始化"));
    initialise->setObjectName(QStringLiteral("按钮1"));
    initialise->setGeometry(40, 192, 184, 32);
    connect(initialise, &QPushButton::clicked, this, &CompetitionSettingsWindow::initialiseAnswers);

    // The scoring sheet has a table of its own: a button in the criteria's band opens it.
    auto* sheet = new QPushButton(this);
    showText(sheet, context(), QT_TR_NOOP("评分细则…"));
    sheet->setObjectName(QStringLiteral("按钮_评分细则"));
    sheet->setGeometry(40, 424, 184, 32);
    connect(sheet, &QPushButton::clicked, this, [this] {
        if (!sheet_) {
            sheet_ = new CriteriaSheetWindow(desk_.engine(), &desk_.main());
            sheet_->move(geometry().topRight() + QPoint(8, 0));
        }
        sheet_->show();
        sheet_->raise();
    });

    // A caption longer than its designed rect (in English) widens the window.
    fitTextsToWidgets(this, kSize);
    // Level with the format panel, beside it on the side facing the middle of the board.
    const QWidget& main = desk_.main();
    const QRect anchor = desk_.formatWindow() ? desk_.formatWindow()->geometry()
                                              : QRect(QCursor::pos(), QSize(0, 0));
    const int left = besideLeft(QCursor::pos().x() - main.x(), main.width(), anchor, width());
    setGeometry({keepOnScreen({left, anchor.top()}, size(), cursorScreen()), size()});
}

void CompetitionSettingsWindow::retranslate() {
    nameCriterionChoices();
    fitTextsToWidgets(this, kSize);
}

void CompetitionSettingsWindow::initialiseAnswers() {
    desk_.engine().initialiseAnswers();
}

void CompetitionSettingsWindow::nameCriterionChoices() {
    const ContestState& state = desk_.engine().state();
    for (const char* name : {"并列依据1", "并列依据2", "并列依据3"})
        if (auto* list = findChild<QComboBox*>(QString::fromUtf8(name)))
            // An item's index is its stored choice: 0 is "无", then each rule in its row.
            for (int choice = kFirstCriterionRule + 1; choice <= kTieBreakRuleCount; ++choice)
                if (choice < list->count())
                    list->setItemText(choice, tieBreakRuleText(state, choice));
}

void CompetitionSettingsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        nameCriterionChoices();
    ToolWindow::changeEvent(event);
}

void CompetitionSettingsWindow::closing() {
    // The parameters typed here shape the board only now, all at once.
    desk_.main().layoutBoard();
}

} // namespace sb
