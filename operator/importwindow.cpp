#include "importwindow.h"

#include "core/gbk.h"
#include "core/sheettext.h"
#include "operatordesk.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace sb {
namespace {

// How often the window looks whether the list is read: soon enough for the eye.
constexpr std::chrono::milliseconds kReadPoll(20);

} // namespace

// The list file read on a thread of its own, left to end by itself when no one waits for it
// any more: a window closed, or the board quitting, never waits for a file (a pipe no one
// writes to never ends). The result is handed over by the standard library's promise, which
// the thread sanitizer sees, unlike Qt's own locks in the distribution's Qt.
std::future<ImportWindow::ListRead> ImportWindow::readOnWorker(const QString& path) {
    auto promise = std::make_shared<std::promise<ListRead>>();
    std::future<ListRead> future = promise->get_future();
    std::thread([promise, path] {
        ListRead read;
        read.list = readContestantFile(path, &read.error);
        promise->set_value(std::move(read));
    }).detach();
    return future;
}

ImportWindow::ImportWindow(OperatorDesk& desk, const QString& path)
    : ToolWindow(&desk.main()), desk_(desk), path_(path) {
    setObjectName(QStringLiteral("ImportWindow"));
    showTitle(this, context(), QT_TR_NOOP("导入选手名单"));
    resize(640, 560);

    auto* layout = new QVBoxLayout(this);
    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("importSource"));
    source_->setWordWrap(true);
    layout->addWidget(source_);

    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("importPreview"));
    preview_->setColumnCount(4);
    showHeadings(preview_, context(),
                 {QT_TR_NOOP("序号"), QT_TR_NOOP("姓名"), QT_TR_NOOP("单位"), QT_TR_NOOP("现在")});
    preview_->verticalHeader()->hide();
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(preview_, 3);

    auto* changesCaption = new QLabel(this);
    showText(changesCaption, context(), QT_TR_NOOP("将要改变："));
    layout->addWidget(changesCaption);
    changes_ = new QPlainTextEdit(this);
    changes_->setObjectName(QStringLiteral("importChanges"));
    changes_->setReadOnly(true);
    layout->addWidget(changes_, 2);

    news_ = new QLabel(this);
    news_->setObjectName(QStringLiteral("importNews"));
    news_->setWordWrap(true);
    layout->addWidget(news_);

    confirm_ = new QWidget(this);
    auto* confirmRow = new QHBoxLayout(confirm_);
    confirmRow->setContentsMargins(0, 0, 0, 0);
    confirmText_ = new QLabel(confirm_);
    confirmText_->setObjectName(QStringLiteral("importConfirmation"));
    confirmText_->setWordWrap(true);
    confirmRow->addWidget(confirmText_, 1);
    QPushButton* yes =
        addButton(confirm_, confirmRow, "按钮_确定导入", context(), QT_TR_NOOP("确定导入"));
    QPushButton* no =
        addButton(confirm_, confirmRow, "按钮_取消导入", context(), QT_TR_NOOP("取消"));
    confirm_->hide();
    layout->addWidget(confirm_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    import_ = addButton(this, buttons, "按钮_导入", context(), QT_TR_NOOP("导入"));
    QPushButton* cancel = addButton(this, buttons, "按钮_关闭", context(), QT_TR_NOOP("关闭"));
    layout->addLayout(buttons);

    connect(import_, &QPushButton::clicked, this, &ImportWindow::importPressed);
    connect(yes, &QPushButton::clicked, this, &ImportWindow::apply);
    connect(no, &QPushButton::clicked, confirm_, &QWidget::hide);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    source_->setText(tr("正在读取 %1…").arg(QFileInfo(path_).fileName()));
    import_->setEnabled(false);
    read_ = readOnWorker(path_);
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (read_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        poll->stop();
        const ListRead read = read_.get();
        showRead(read.list, read.error);
    });
    poll->start(kReadPoll);
}

void ImportWindow::showRead(const std::optional<ContestantList>& list, const QString& error) {
    reading_ = false;
    list_ = list;
    if (!list_) {
        source_->setText(QFileInfo(path_).fileName());
        say(news_, error, true);
        return;
    }
    import_->setEnabled(true);
    // A workbook has cells, not a separator.
    const QString separator = list_->separator.isNull()   ? QString()
                              : list_->separator == u'\t' ? tr("，制表符分隔")
                              : list_->separator == u';'  ? tr("，分号分隔")
                                                          : tr("，逗号分隔");
    source_->setText(tr("%1：%2 位选手，%3%4，%5\n%6")
                         .arg(QFileInfo(path_).fileName())
                         .arg(list_->entries.size())
                         .arg(list_->encoding, separator,
                              list_->header ? tr("有表头") : tr("无表头"),
                              describeColumns(*list_)));
    if (list_->colonReplaced)
        say(news_, colonReplacedNotice(), false);
    showPlan();
    // Read the preview, then Enter or Space imports.
    if (import_->isEnabled())
        import_->setFocus();
}

void ImportWindow::retranslate() {
    if (list_)
        showRead(list_, QString());
    else if (reading_)
        source_->setText(tr("正在读取 %1…").arg(QFileInfo(path_).fileName()));
}

void ImportWindow::showPlan() {
    ContestEngine& engine = desk_.engine();
    plan_ = planImport(*list_, engine.state(), engine.storedSettings());
    changes_->setPlainText(describePlan(plan_).join(u'\n'));
    if (!plan_.refusal.isEmpty()) {
        say(news_, plan_.refusal, true);
        import_->setEnabled(false);
    }
    preview_->setRowCount(static_cast<int>(plan_.rows.size()));
    int r = 0;
    for (const ImportPlan::Row& row : plan_.rows) {
        const bool listed = row.number <= plan_.contestantsAfter;
        QString now;
        if (!listed)
            now = tr("清除");
        else if (row.changes())
            now = gbk::decode(row.nameBefore) +
                  (row.unitBefore.isEmpty() ? QString() : u'，' + gbk::decode(row.unitBefore));
        else
            now = tr("不变");
        const QStringList texts{QString::number(row.number), gbk::decode(row.nameAfter),
                                gbk::decode(row.unitAfter), now};
        for (int c = 0; c < texts.size(); ++c)
            preview_->setItem(r, c, new QTableWidgetItem(texts[c]));
        ++r;
    }
    preview_->resizeColumnsToContents();
}

void ImportWindow::importPressed() {
    if (!list_)
        return;
    showPlan(); // the board may have changed since the window opened
    if (!plan_.refusal.isEmpty())
        return;
    if (!plan_.countChanges() && plan_.cleared.empty()) {
        apply();
        return;
    }
    QStringList questions;
    if (plan_.countChanges())
        questions << tr("参赛选手数将从 %1 改为 %2。")
                         .arg(plan_.contestantsBefore)
                         .arg(plan_.contestantsAfter);
    if (!plan_.cleared.empty())
        questions << clearedEntriesText(plan_.clearedNames, false);
    confirmText_->setText(questions.join(u'\n') + tr("\n确定吗？"));
    confirm_->show();
}

void ImportWindow::apply() {
    confirm_->hide();
    // The settings window stores what it shows when it closes: it must not put back the old
    // number of contestants afterwards.
    desk_.closeCompetitionSettings();
    // Planned again after the settings window has closed, since closing it may have stored another
    // number of contestants and the plan must start from that.
    showPlan();
    const QByteArray command = GBK("导入选手名单 ") + gbk::encode(QFileInfo(path_).fileName());
    // When the engine does not take the import, the window stays open with the plan still shown.
    if (!desk_.engine().importContestants(plan_,
                                          Origin{QStringLiteral("operator"), command, {}, false}))
        return;
    // plan_ still holds the counts from before and after, so it can tell once the import is done
    // whether the board needs a new layout.
    if (plan_.countChanges())
        desk_.main().layoutBoard();
    close();
}

} // namespace sb
