#include "historywindow.h"

#include "choosers.h"
#include "contest/judgesreport.h"
#include "core/gbk.h"
#include "export/exportformats.h"
#include "export/exports.h"
#include "export/judgesexport.h"
#include "operatordesk.h"
#include "placement.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace sb {
namespace {

constexpr QSize kSize(900, 520);

QString kindCaption(const QString& kind) {
    static const QHash<QString, QString> captions = {
        {"mark", QString::fromUtf8("评分")},       {"vote", QString::fromUtf8("观众支持")},
        {"drop", QString::fromUtf8("去分")},       {"select", QString::fromUtf8("选手")},
        {"compute", QString::fromUtf8("计算")},    {"initialise", QString::fromUtf8("初始化")},
        {"edit", QString::fromUtf8("编辑")},       {"settings", QString::fromUtf8("设置")},
        {"undo", QString::fromUtf8("撤销")},       {"paste", QString::fromUtf8("粘贴")},
        {"import", QString::fromUtf8("导入名单")}, {"deduct", QString::fromUtf8("扣分")},
        {"clock", QString::fromUtf8("计时")},
    };
    return captions.value(kind, kind);
}

// The label and box go into the row in call order. The box starts empty; fillFilters supplies the
// entries, and the box widens to fit them.
QComboBox* addFilter(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption) {
    row->addWidget(new QLabel(QString::fromUtf8(caption), parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(box);
    return box;
}

// Refills a filter with "all" and the entries, keeping the choice when it is still there.
void refill(QComboBox* box, const QString& all, const QList<std::pair<QString, QVariant>>& items) {
    // The choice is remembered by its data, not its index, because entries may shift when the list
    // is rebuilt. It must be read before clear() drops it.
    const QVariant chosen = box->currentData();
    // Clearing and adding entries changes the current index, which would run showRows against
    // half-filled filters. Signals stay blocked to the end of the function, so the caller must
    // call showRows itself.
    const QSignalBlocker quiet(box);
    box->clear();
    // Added without data, so currentData() is an invalid QVariant while it is chosen; showRows
    // takes that as no filter.
    box->addItem(all);
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    // findData gives -1 when the value has gone, and max turns that into entry 0. With round 3
    // chosen and only rounds 1 and 2 left, the filter falls back to all rounds.
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
}

} // namespace

// Creates every widget before the first reload(), which fills the three filters, the change table
// and both report tables and sets the undo button.
HistoryWindow::HistoryWindow(OperatorDesk& desk) : ToolWindow(&desk.main()), desk_(desk) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QString::fromUtf8("历史记录"));

    auto* filters = new QHBoxLayout;
    roundFilter_ = addFilter(this, filters, "轮次筛选", "轮次");
    contestantFilter_ = addFilter(this, filters, "选手筛选", "选手");
    judgeFilter_ = addFilter(this, filters, "评委筛选", "评委");
    filters->addStretch();
    QPushButton* refresh = addButton(this, filters, "按钮_刷新", "刷新");

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QString::fromUtf8("历史表格"));
    // The headings must stay in the order of the texts array in showRows, which fills the columns
    // by position.
    table_->setHorizontalHeaderLabels({
        QString::fromUtf8("时间"),
        QString::fromUtf8("轮次"),
        QString::fromUtf8("来源"),
        QString::fromUtf8("类别"),
        QString::fromUtf8("选手"),
        QString::fromUtf8("评委"),
        QString::fromUtf8("影响"),
    });
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because selected() and the undo button deal with a single change.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* actions = new QHBoxLayout;
    undo_ = addButton(this, actions, "按钮_撤销", "撤销");
    message_ = new QLabel(this);
    message_->setObjectName(QString::fromUtf8("历史消息"));
    message_->setWordWrap(true);
    actions->addWidget(message_, 1);
    QPushButton* results = addButton(this, actions, "按钮_导出成绩", "导出成绩");
    QPushButton* history = addButton(this, actions, "按钮_导出历史", "导出历史");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QString::fromUtf8("历史分页"));
    tabs->addTab(table_, QString::fromUtf8("变更"));
    // Also sets judges_ and flagged_, which reload() fills, so it has to come before that call.
    tabs->addTab(makeJudgesReport(), QString::fromUtf8("评委报告"));
    layout->addWidget(tabs);
    layout->addLayout(actions);

    for (QComboBox* filter : {roundFilter_, contestantFilter_, judgeFilter_})
        connect(filter, &QComboBox::currentIndexChanged, this, &HistoryWindow::showRows);
    connect(refresh, &QPushButton::clicked, this, &HistoryWindow::reload);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::updateUndo);
    connect(undo_, &QPushButton::clicked, this, &HistoryWindow::undoSelected);
    connect(results, &QPushButton::clicked, this, &HistoryWindow::exportResults);
    connect(history, &QPushButton::clicked, this, &HistoryWindow::exportHistory);

    reload();
    // Done after reload() so that the widths fit the rows and not just the headings. Later reloads
    // leave the widths as they are, including any the operator has dragged.
    table_->resizeColumnsToContents();
    const QRect screen = cursorScreen();
    // Half the window's size is taken off the screen's centre: on a 1920 by 1080 screen at (0, 0)
    // the centre is (959, 539), so the window starts at (509, 279).
    const QPoint centred = screen.center() - QPoint(kSize.width() / 2, kSize.height() / 2);
    setGeometry({keepOnScreen(centred, kSize, screen), kSize});
}

// Replaces both copies and redraws everything from them. An unset function gives an empty list and
// so empty tables. Pointers from selected() point into changes_ and must not be used after this.
void HistoryWindow::reload() {
    const HistoryAccess& access = desk_.history();
    changes_ = access.changes ? access.changes() : QList<RecordedChange>{};
    rounds_ = access.rounds ? access.rounds() : QList<RoundResult>{};
    // An undo is itself a recorded change whose undoes field holds the id of the change it
    // reversed, 0 for any other change. If change 9 has undoes 4, then 4 goes into the set, and
    // row 4 is greyed and cannot be undone again.
    undone_.clear();
    for (const RecordedChange& c : changes_)
        if (c.undoes != 0)
            undone_.insert(c.undoes);
    // The filters come first because showRows reads their current choice, and refilling them sends
    // no signal that would show the rows.
    fillFilters();
    showRows();
    showJudgesReport();
}

// Builds the second tab, empty until showJudgesReport runs. The number and order of the headings
// must match the string lists put together there: seven for the judges, six for the flagged marks.
QWidget* HistoryWindow::makeJudgesReport() {
    auto* page = new QWidget(this);
    auto makeTable = [page](const char* name, const QList<const char*>& headings) {
        auto* table = new QTableWidget(0, static_cast<int>(headings.size()), page);
        table->setObjectName(QString::fromUtf8(name));
        QStringList labels;
        for (const char* h : headings)
            labels << QString::fromUtf8(h);
        table->setHorizontalHeaderLabels(labels);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        return table;
    };
    judges_ = makeTable("评委报告表格",
                        {"轮次", "序号", "评委", "评分数", "平均偏差", "均方根偏差", "排名相关"});
    flagged_ = makeTable("异常分数表格", {"轮次", "选手", "评委", "分数", "参考分", "偏差"});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(judges_, 3);
    layout->addWidget(new QLabel(QString::fromUtf8("异常分数"), page));
    layout->addWidget(flagged_, 2);
    return page;
}

// Works out the report from all rounds in rounds_; the filters above the tabs have no effect on
// it.
void HistoryWindow::showJudgesReport() {
    const auto fill = [](QTableWidget* table, const QList<QStringList>& rows) {
        // Removing the rows also deletes their items, which the table has owned since setItem, so
        // a refill neither leaks nor appends to the old report.
        table->setRowCount(0);
        for (const QStringList& texts : rows) {
            const int row = table->rowCount();
            table->insertRow(row);
            for (int column = 0; column < texts.size(); ++column)
                table->setItem(row, column, new QTableWidgetItem(texts[column]));
        }
    };
    QList<QStringList> judges, flagged;
    for (const JudgesReport& r : judgesReportsOf(rounds_)) {
        for (const JudgeFigures& j : r.judges)
            judges.append({QString::number(r.round), QString::number(j.position),
                           gbk::decode(j.name), QString::number(j.marks), judgesFigure(j.bias),
                           judgesFigure(j.spread), judgesFigure(j.agreement)});
        for (const FlaggedMark& f : r.flagged)
            flagged.append({QString::number(r.round), contestantText(r.round, f.contestant),
                            gbk::decode(f.judgeName), gbk::decode(f.mark),
                            judgesFigure(f.reference), judgesFigure(f.deviation)});
    }
    fill(judges_, judges);
    fill(flagged_, flagged);
}

// Gives the number and the name the contestant had in that round, such as "7 Name", or just "7"
// when the round is not in rounds_ or holds no name for that number. It reads rounds_, so that
// must be loaded first.
QString HistoryWindow::contestantText(int round, int number) const {
    for (const RoundResult& r : rounds_) {
        if (r.round != round)
            continue;
        for (const ContestantResult& c : r.contestants)
            if (c.number == number && !c.name.isEmpty())
                return QStringLiteral("%1 %2").arg(number).arg(gbk::decode(c.name));
    }
    return QString::number(number);
}

// Offers only the rounds, contestants and judges that occur in the changes, so each entry matches
// at least one row when used alone.
void HistoryWindow::fillFilters() {
    QList<int> rounds;
    QMap<int, QString> contestants; // by number, named as in the latest round that has them
    QList<QByteArray> judges;
    for (const RecordedChange& c : changes_) { // newest first
        if (!rounds.contains(c.round))
            rounds.append(c.round);
        // Contestant 0 means the change concerns none. Since the newest change comes first, the
        // first name found for a number is kept: if number 5 was renamed between rounds 1 and 2, a
        // change in round 2 decides the caption.
        if (c.contestant != 0 && !contestants.contains(c.contestant))
            contestants.insert(c.contestant, contestantText(c.round, c.contestant));
        if (const QByteArray judge = judgeOf(c); !judge.isEmpty() && !judges.contains(judge))
            judges.append(judge);
    }
    std::sort(rounds.begin(), rounds.end());
    // Sorted by the decoded text in the operator's locale; the order of the raw GBK bytes would
    // not follow it.
    std::sort(judges.begin(), judges.end(), [](const QByteArray& a, const QByteArray& b) {
        return gbk::decode(a).localeAwareCompare(gbk::decode(b)) < 0;
    });

    QList<std::pair<QString, QVariant>> items;
    for (int r : rounds)
        items.append({QString::fromUtf8("第 %1 轮").arg(r), r});
    refill(roundFilter_, QString::fromUtf8("全部轮次"), items);
    items.clear();
    for (auto it = contestants.cbegin(); it != contestants.cend(); ++it)
        items.append({it.value(), it.key()});
    refill(contestantFilter_, QString::fromUtf8("全部选手"), items);
    items.clear();
    // The caption is decoded but the data keeps the raw bytes, as showRows compares them with
    // judgeOf(c) byte for byte.
    for (const QByteArray& judge : judges)
        items.append({gbk::decode(judge), judge});
    refill(judgeFilter_, QString::fromUtf8("全部评委"), items);
}

// Rebuilds the rows from changes_ without asking for the record again, so it can run on every
// filter change.
void HistoryWindow::showRows() {
    const QVariant round = roundFilter_->currentData();
    const QVariant contestant = contestantFilter_->currentData();
    const QVariant judge = judgeFilter_->currentData();
    table_->clearSelection();
    table_->setRowCount(0);
    for (const RecordedChange& c : changes_) {
        // A change must pass all three filters, and a filter without data passes everything. With
        // round 2 chosen and the others on all, only the round is compared.
        if ((round.isValid() && c.round != round.toInt()) ||
            (contestant.isValid() && c.contestant != contestant.toInt()) ||
            (judge.isValid() && judgeOf(c) != judge.toByteArray()))
            continue;
        const bool wasUndone = undone_.contains(c.id);
        // One text per column in heading order. Contestant 0 leaves its cell empty rather than
        // showing a 0.
        const QString texts[ColumnCount] = {
            QDateTime::fromMSecsSinceEpoch(c.timeMs).toString("yyyy-MM-dd HH:mm:ss"),
            QString::number(c.round),
            c.source,
            kindCaption(c.kind) + (wasUndone ? QString::fromUtf8("（已撤销）") : QString()),
            c.contestant == 0 ? QString() : contestantText(c.round, c.contestant),
            gbk::decode(judgeOf(c)),
            effectText(c.effects),
        };
        const int row = table_->rowCount();
        table_->insertRow(row);
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // Every cell gets the id, so whichever selected item is looked at first leads back to
            // the change. The row number would not do, as filtered rows do not line up with
            // changes_.
            item->setData(Qt::UserRole, c.id);
            if (wasUndone)
                item->setForeground(QColor(128, 128, 128));
            // The effects can be longer than the column is wide; the tooltip gives the full text.
            if (column == Effect)
                item->setToolTip(texts[column]);
            table_->setItem(row, column, item);
        }
    }
    // The rebuild has dropped the selection, so the undo button must be set again to match.
    updateUndo();
}

// Finds the change behind the selected row through the id in its cells, or gives null when nothing
// is selected. The pointer is into changes_ and holds only until the next reload().
const RecordedChange* HistoryWindow::selected() const {
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const qint64 id = items.front()->data(Qt::UserRole).toLongLong();
    for (const RecordedChange& c : changes_)
        if (c.id == id)
            return &c;
    return nullptr;
}

void HistoryWindow::updateUndo() {
    const RecordedChange* c = selected();
    // Undo needs a selected change, a kind that can be undone and an id not yet in undone_. The
    // selection signal and showRows both lead here, so the button follows either.
    undo_->setEnabled(c && undoableKind(c->kind) && !undone_.contains(c->id));
}

void HistoryWindow::undoSelected() {
    const RecordedChange* c = selected();
    const HistoryAccess& access = desk_.history();
    if (!c || !access.undo)
        return;
    const qint64 id = c->id;
    // An empty text means the change was undone; otherwise it is the reason for refusing, which is
    // shown to the operator.
    const QString refusal = access.undo(id);
    // An undone import brings back the number of contestants before it.
    if (desk_.engine().storedSettings().teamCount != desk_.engine().state().settings.teamCount) {
        // An open competition settings window filled its boxes when it was created and would go on
        // showing the old count, so it is closed before the board is laid out for the new one.
        desk_.closeCompetitionSettings();
        desk_.main().layoutBoard();
    }
    if (refusal.isEmpty())
        say(message_, QString::fromUtf8("已撤销。"), false);
    else
        say(message_, QString::fromUtf8("不能撤销：%1").arg(refusal), true);
    // Fetches the record again so that the undone row turns grey and the undo's own entry appears.
    // The message set above stays, as reload() does not touch it.
    reload();
}

// The %1 in the last text is left open on purpose: exportTo fills in the path once the file is
// written. The same holds for exportHistory.
void HistoryWindow::exportResults() {
    exportTo(resultsFormats(), QString::fromUtf8("导出成绩"), QString::fromUtf8("成绩"),
             QString::fromUtf8("成绩已导出到 %1"));
}

void HistoryWindow::exportHistory() {
    exportTo(historyFormats(), QString::fromUtf8("导出历史记录"), QString::fromUtf8("历史记录"),
             QString::fromUtf8("历史记录已导出到 %1"));
}

void HistoryWindow::exportTo(std::span<const ExportFormat> formats, const QString& title,
                             const QString& baseName, const QString& done) {
    const QString suggested =
        QDir(saveFolder()).filePath(baseName + u'.' + QLatin1String(formats.front().suffix));
    const std::optional<QString> path = chooseSavePath(this, title, suggested, fileFilter(formats));
    if (!path)
        return;
    const ExportFormat* format = formatOf(formats, *path);
    if (!format) {
        say(message_,
            QString::fromUtf8("请用 %1 作为文件名的后缀：%2")
                .arg(suffixesInChinese(formats), *path),
            true);
        return;
    }
    const HistoryAccess& access = desk_.history();
    if (const QString refused = access.refusedPath ? access.refusedPath(*path) : QString();
        !refused.isEmpty()) {
        say(message_, QString::fromUtf8("导出失败：%1").arg(refused), true);
        return;
    }
    // The whole record as it is now, whatever the filters show.
    ExportContent content;
    if (access.rounds)
        content.rounds = access.rounds();
    if (access.changes)
        content.changes = access.changes();
    QStringList notes;
    content.notes = &notes;
    QString error;
    if (format->write(content, *path, &error)) {
        // What the file could not hold as it is (a workbook's cell cut short), the first few.
        QStringList shown{done.arg(*path)};
        shown << notes.mid(0, 3);
        if (notes.size() > 3)
            shown << QString::fromUtf8("……共 %1 处").arg(notes.size());
        say(message_, shown.join(u'\n'), !notes.isEmpty());
    } else
        say(message_, QString::fromUtf8("导出失败：%1").arg(error), true);
}

} // namespace sb
