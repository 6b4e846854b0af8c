#include "criteriasheetwindow.h"

#include "contest/engine.h"
#include "core/gbk.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sb {
namespace {

constexpr const char* kSteps[] = {"1", "0.5", "0.1"};
enum Column { Name, Highest, Step, Weight };

} // namespace

CriteriaSheetWindow::CriteriaSheetWindow(ContestEngine& engine, QWidget* owner)
    : ToolWindow(owner), engine_(engine) {
    setObjectName(QStringLiteral("CriteriaSheetWindow"));
    showTitle(this, context(), QT_TR_NOOP("评分细则"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(this);
    showText(
        hint, context(),
        QT_TR_NOOP("最多 8 项。评委按各项打分，总分为各项分数×权重之和；没有细则时每位评委给一个"
                   "分数。"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("评分细则表"));
    showHeadings(
        table_, context(),
        {QT_TR_NOOP("名称"), QT_TR_NOOP("最高分"), QT_TR_NOOP("步长"), QT_TR_NOOP("权重")});
    table_->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    table_->setMinimumSize(380, 240);
    layout->addWidget(table_);
    auto* rows = new QHBoxLayout;
    connect(addButton(this, rows, "添加一项", context(), QT_TR_NOOP("添加一项")),
            &QPushButton::clicked, this, [this] {
                if (table_->rowCount() < kMaxCriteria)
                    addRow({{}, 1000, 100, 100});
                edited();
            });
    connect(addButton(this, rows, "删除一项", context(), QT_TR_NOOP("删除所选")),
            &QPushButton::clicked, this, [this] {
                table_->removeRow(table_->currentRow() >= 0 ? table_->currentRow()
                                                            : table_->rowCount() - 1);
                edited();
            });
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("满分"));
    rows->addWidget(total_, 1);
    connect(addButton(this, rows, "保存", context(), QT_TR_NOOP("保存")), &QPushButton::clicked,
            this, &CriteriaSheetWindow::save);
    layout->addLayout(rows);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("状态"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    auto* asking = new QHBoxLayout;
    asking->addStretch(1);
    confirm_ = addButton(this, asking, "确认更改", context(), QT_TR_NOOP("确认更改"));
    confirm_->hide();
    connect(confirm_, &QPushButton::clicked, this, &CriteriaSheetWindow::confirm);
    layout->addLayout(asking);
    showSheet(engine_.criteria());
    connect(table_, &QTableWidget::itemChanged, this, &CriteriaSheetWindow::edited);
}

void CriteriaSheetWindow::addRow(const Criterion& c) {
    const QSignalBlocker quiet(table_);
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, Name, new QTableWidgetItem(gbk::decode(c.name)));
    table_->setItem(row, Highest,
                    new QTableWidgetItem(QString::fromLatin1(hundredthsText(c.maxHundredths))));
    table_->setItem(row, Weight,
                    new QTableWidgetItem(QString::fromLatin1(hundredthsText(c.weightHundredths))));
    auto* step = new QComboBox(table_);
    for (const char* s : kSteps)
        step->addItem(QString::fromLatin1(s));
    step->setCurrentText(QString::fromLatin1(hundredthsText(c.stepHundredths)));
    connect(step, &QComboBox::currentIndexChanged, this, &CriteriaSheetWindow::edited);
    table_->setCellWidget(row, Step, step);
}

void CriteriaSheetWindow::showSheet(const CriteriaSheet& sheet) {
    table_->setRowCount(0);
    for (const Criterion& c : sheet.criteria)
        addRow(c);
    edited();
}

std::optional<CriteriaSheet> CriteriaSheetWindow::typed(QString* refusal) const {
    CriteriaSheet sheet;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const auto cell = [&](int column) {
            const QTableWidgetItem* item = table_->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        const QString name = cell(Name);
        const QString label = name.isEmpty() ? tr("第%1项").arg(row + 1) : name;
        const std::optional<int64_t> highest = hundredthsOf(cell(Highest).toLatin1());
        const std::optional<int64_t> weight = hundredthsOf(cell(Weight).toLatin1());
        const auto* step = qobject_cast<QComboBox*>(table_->cellWidget(row, Step));
        if (!highest || !weight) {
            *refusal = tr("%1: 最高分和权重须是数字，最多两位小数").arg(label);
            return std::nullopt;
        }
        sheet.criteria.append({gbk::encode(name), *highest,
                               hundredthsOf(step->currentText().toLatin1()).value_or(0), *weight});
    }
    return sheet;
}

void CriteriaSheetWindow::edited() {
    // What was asked about is no longer what the table shows.
    asked_.reset();
    confirm_->hide();
    showTotal();
}

void CriteriaSheetWindow::showTotal() {
    QString refusal;
    const std::optional<CriteriaSheet> sheet = typed(&refusal);
    if (!sheet || sheet->empty())
        total_->setText(sheet ? tr("无细则") : QString());
    else
        total_->setText(tr("满分 %1").arg(
            QString::number(static_cast<double>(sheet->highestHundredths()) / 100.0, 'f', 2)
                .remove(QRegularExpression(QStringLiteral("\\.?0+$")))));
}

void CriteriaSheetWindow::retranslate() {
    showTotal();
}

void CriteriaSheetWindow::save() {
    QString refusal;
    const std::optional<CriteriaSheet> sheet = typed(&refusal);
    if (sheet)
        refusal = sheetRefusal(*sheet);
    if (!refusal.isEmpty()) {
        say(status_, refusal, true);
        return;
    }
    const QList<QByteArray> affected = engine_.marksAffectedBy(*sheet);
    if (!affected.isEmpty()) {
        say(status_,
            tr("本轮已有评分，更改后受影响：%1。这些评分保留总分，不再保留各项分数。"
               "确认更改？")
                .arg(gbk::decode(affected.join(GBK("、")))),
            true);
        asked_ = sheet;
        affected_ = affected;
        confirm_->show();
        return;
    }
    const QString refused = engine_.storeCriteria(*sheet, false);
    say(status_, refused.isEmpty() ? tr("评分细则已保存") : refused, !refused.isEmpty());
}

void CriteriaSheetWindow::confirm() {
    if (!asked_)
        return;
    // Marks given since the question are asked about too.
    if (engine_.marksAffectedBy(*asked_) != affected_) {
        save();
        return;
    }
    const QString refused = engine_.storeCriteria(*asked_, true);
    asked_.reset();
    confirm_->hide();
    say(status_, refused.isEmpty() ? tr("评分细则已保存") : refused, !refused.isEmpty());
}

} // namespace sb
