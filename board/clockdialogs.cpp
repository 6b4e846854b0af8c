// The small windows of the operator's keys: the clock's duration, and the waiting screen's
// message and time. Each refuses what it cannot take, saying why, and stays open to put it right.
#include "board/mainwindow.h"
#include "contest/waitingscreen.h"
#include "core/gbk.h"
#include "core/sheettext.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace sb {
namespace {

// A window of line boxes with OK and Cancel, and a line for why an entry is refused.
struct AskingWindow {
    QDialog* dialog;
    QFormLayout* form;
    QLabel* refusal;
    QDialogButtonBox* buttons;
};

AskingWindow askingWindow(QWidget* board, const char* name, const QString& title) {
    auto* dialog = new QDialog(board);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(dialog);
    auto* refusal = new QLabel(dialog);
    refusal->setObjectName(QStringLiteral("refusal"));
    refusal->setStyleSheet(QStringLiteral("color: #c00000;"));
    refusal->setWordWrap(true);
    refusal->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    form->addRow(refusal);
    form->addRow(buttons);
    return {dialog, form, refusal, buttons};
}

QLineEdit* addBox(const AskingWindow& w, const char* name, const QString& caption,
                  const QString& text) {
    auto* box = new QLineEdit(text, w.dialog);
    box->setObjectName(QString::fromLatin1(name));
    box->selectAll();
    w.form->insertRow(w.form->rowCount() - 2, caption, box);
    return box;
}

void refuse(const AskingWindow& w, const QString& why) {
    w.refusal->setText(why);
    w.refusal->show();
}

} // namespace

void MainWindow::askClockDuration() {
    const AskingWindow w = askingWindow(this, "clockDurationDialog",
                                        QCoreApplication::translate("BoardKeys", "计时：设定时长"));
    QLineEdit* typed =
        addBox(w, "clockDurationBox", QCoreApplication::translate("BoardKeys", "时长（分:秒）"),
               QString::fromLatin1(clockText(engine_.state().clock.durationMs)));
    connect(w.buttons, &QDialogButtonBox::accepted, w.dialog, [this, w, typed] {
        const auto duration = parseClockDuration(typed->text().toUtf8());
        if (const QString* why = std::get_if<QString>(&duration))
            return refuse(w, *why);
        engine_.apply(ClockCommand{ClockAction::Set, std::get<int64_t>(duration)});
        w.dialog->accept();
    });
    w.dialog->open();
}

void MainWindow::askWaitingScreen() {
    const AskingWindow w =
        askingWindow(this, "waitingDialog", QCoreApplication::translate("BoardKeys", "等候画面"));
    const QByteArray stored = engine_.boardText(BoardSettingName::WaitingMessage);
    QLineEdit* message =
        addBox(w, "waitingMessageBox", QCoreApplication::translate("BoardKeys", "显示文字"),
               stored.isEmpty() ? QCoreApplication::translate("BoardKeys", "比赛将于 19:30 开始")
                                : gbk::decode(stored));
    message->setMaxLength(120); // a line the hall reads at a glance
    QLineEdit* at = addBox(w, "waitingAtBox",
                           QCoreApplication::translate("BoardKeys", "倒计时到（时:分，可不填）"),
                           gbk::decode(engine_.boardText(BoardSettingName::WaitingAt)));
    QPushButton* clear = w.buttons->addButton(
        QCoreApplication::translate("BoardKeys", "清除等候画面"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("waitingClear"));
    clear->setEnabled(!stored.isEmpty());
    connect(clear, &QPushButton::clicked, w.dialog, [this, dialog = w.dialog] {
        engine_.storeBoardText(BoardSettingName::WaitingMessage, {});
        engine_.storeBoardText(BoardSettingName::WaitingAt, {});
        dialog->accept();
    });
    connect(w.buttons, &QDialogButtonBox::accepted, w.dialog, [this, w, message, at] {
        const QString text = message->text().trimmed();
        if (text.isEmpty())
            return refuse(w, QCoreApplication::translate("BoardKeys", "请填写等候画面显示的文字"));
        if (const QString why = textRefusal(text); !why.isEmpty())
            return refuse(w, why);
        const QByteArray time = at->text().trimmed().toLatin1();
        if (!time.isEmpty()) {
            const auto minutes = parseTimeOfDay(time);
            if (const QString* why = std::get_if<QString>(&minutes))
                return refuse(w, *why);
            // The screen counts down to a time today: one that has passed would show nothing.
            if (timeOfDayToday(std::get<int>(minutes), engine_.boardTimeMs()) <=
                engine_.boardTimeMs())
                return refuse(w, QCoreApplication::translate("BoardKeys", "这个时间今天已经过了"));
        }
        engine_.storeBoardText(BoardSettingName::WaitingAt, time);
        engine_.storeBoardText(BoardSettingName::WaitingMessage, gbk::encode(text));
        w.dialog->accept();
    });
    w.dialog->open();
}

} // namespace sb
