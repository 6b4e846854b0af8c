// The operator takes points off a contestant from the table: the row's menu (the menu key, or
// Ctrl with the right button, which alone calls up the format panel) and a small window for the
// amount and the reason, checked by the same rules as the host console's.
#include "board/mainwindow.h"
#include "contest/deductions.h"
#include "core/gbk.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QPushButton>

namespace sb {

void MainWindow::openDeductionMenu(int contestant, const QPoint& globalPos) {
    if (contestant < 1 || contestant >= engine_.state().rows())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromUtf8("扣分菜单"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString who = tr("%1 号选手").arg(contestant);
    // The reasons are the contest's words, recorded as they are: the menu shows them so too.
    for (const char* reason : {"超时", "违规", ""}) {
        const QString text = QString::fromUtf8(reason);
        QAction* action = menu->addAction(text.isEmpty() ? tr("%1扣分：其他原因…").arg(who)
                                                         : tr("%1扣分：%2…").arg(who, text));
        action->setObjectName(QString::fromUtf8("扣分_") + (text.isEmpty() ? u"其他"_qs : text));
        connect(action, &QAction::triggered, this,
                [this, contestant, text] { openDeductionWindow(contestant, text); });
    }
    menu->popup(globalPos);
}

void MainWindow::openDeductionWindow(int contestant, const QString& reason) {
    auto* window = new QDialog(this);
    window->setObjectName(QString::fromUtf8("扣分窗口"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QByteArray name = engine_.state().cell(contestant + 1, BoardColumns::kContestant).text;
    window->setWindowTitle(tr("扣分：%1 号选手 %2").arg(contestant).arg(gbk::decode(name)));
    auto* amount = new QLineEdit(window);
    amount->setObjectName(QString::fromUtf8("扣分分数"));
    auto* why = new QLineEdit(reason, window);
    why->setObjectName(QString::fromUtf8("扣分原因"));
    why->setMaxLength(kMaxDeductionReasonBytes / 2);
    auto* message = new QLabel(window);
    message->setObjectName(QString::fromUtf8("扣分消息"));
    message->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::fromUtf8("按钮_扣分"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("扣分"));
    auto* form = new QFormLayout(window);
    form->addRow(tr("扣分"), amount);
    form->addRow(tr("原因"), why);
    form->addRow(message);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, window,
            [this, window, contestant, amount, why, message] {
                // Refused here with why, as on the host console; the window stays for a correction.
                const auto value = readDeductionAmount(amount->text());
                const auto reason = readDeductionReason(why->text());
                if (const QString* refusal = std::get_if<QString>(&value)) {
                    message->setText(*refusal);
                    return;
                }
                if (const QString* refusal = std::get_if<QString>(&reason)) {
                    message->setText(*refusal);
                    return;
                }
                engine_.apply(
                    Deduct{contestant, std::get<double>(value), std::get<QByteArray>(reason)});
                window->accept();
            });
    window->open();
    amount->setFocus();
}

} // namespace sb
