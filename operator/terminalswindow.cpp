#include "terminalswindow.h"

#include "board/qrcode.h"
#include "choosers.h"
#include "contest/judgenames.h"
#include "linksheet.h"
#include "operatordesk.h"
#include "placement.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace sb {
namespace {

constexpr QSize kSize(760, 760);
// The rows' texts are the window's.
constexpr const char* kContext = "sb::TerminalsWindow";
constexpr int kCodePixels = 128; // about; the code takes whole pixels per module

// The scale is relative to the label's default font: at 9 pt, 1.6 gives 14.4 pt. Labels appear in
// the order of the calls, because each is appended to the layout.
QLabel* addLabel(QWidget* parent, QLayout* layout, const char* name, qreal scale, bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    layout->addWidget(label);
    return label;
}

} // namespace

// One link: its code, heading, purpose and address, and for the host and the judges a new
// link after a confirmation in the row itself.
class LinkRow : public QFrame {
  public:
    LinkRow(TerminalsWindow& window, int index, QWidget* parent) : QFrame(parent) {
        setObjectName(QString::fromUtf8("终端链接行"));
        setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(this);
        code_ = new QLabel(this);
        code_->setObjectName(QString::fromUtf8("二维码"));
        code_->setFixedSize(kCodePixels + 16, kCodePixels + 16);
        code_->setAlignment(Qt::AlignCenter);
        row->addWidget(code_);

        auto* texts = new QVBoxLayout;
        heading_ = addLabel(this, texts, "链接标题", 1.6, true);
        purpose_ = addLabel(this, texts, "链接用途", 1.0, false);
        address_ = addLabel(this, texts, "链接地址", 1.1, false);
        address_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        address_->setWordWrap(true);
        confirm_ = new QWidget(this);
        auto* confirmRow = new QHBoxLayout(confirm_);
        confirmRow->setContentsMargins(0, 0, 0, 0);
        auto* warning = new QLabel(confirm_);
        showText(warning, kContext,
                 QT_TRANSLATE_NOOP("sb::TerminalsWindow",
                                   "旧链接将立即失效，用它打开的页面会断开。确定更换吗？"));
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: #b00000;"));
        confirmRow->addWidget(warning, 1);
        QPushButton* yes = addButton(confirm_, confirmRow, "按钮_确定更换", kContext,
                                     QT_TRANSLATE_NOOP("sb::TerminalsWindow", "确定更换"));
        QPushButton* no = addButton(confirm_, confirmRow, "按钮_取消更换", kContext,
                                    QT_TRANSLATE_NOOP("sb::TerminalsWindow", "取消"));
        texts->addWidget(confirm_);
        problem_ = new QLabel(this);
        problem_->setObjectName(QString::fromUtf8("标题警告"));
        problem_->setWordWrap(true);
        problem_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        texts->addWidget(problem_);
        texts->addStretch();
        row->addLayout(texts, 1);

        renew_ = new QPushButton(this);
        showText(renew_, kContext, QT_TRANSLATE_NOOP("sb::TerminalsWindow", "更换链接"));
        renew_->setObjectName(QString::fromUtf8("按钮_更换链接"));
        row->addWidget(renew_, 0, Qt::AlignTop);

        connect(renew_, &QPushButton::clicked, this, [this] { confirm_->show(); });
        connect(no, &QPushButton::clicked, confirm_, &QWidget::hide);
        connect(yes, &QPushButton::clicked, &window, [&window, index] { window.renew(index); });
    }

    // A problem is shown in red under the link; an empty one hides.
    void setLink(const TerminalLink& link, const QString& heading, const QString& problem) {
        problem_->setText(problem);
        problem_->setVisible(!problem.isEmpty());
        const QString address = linkText(link);
        const QImage one = qrCodeImage(address);
        code_->setPixmap(one.isNull() ? QPixmap()
                                      : QPixmap::fromImage(qrCodeImage(
                                            address, std::max(1, kCodePixels / one.width()))));
        heading_->setText(heading);
        purpose_->setText(linkPurpose(link));
        address_->setText(address);
        // An address has no space to break at: the row is as wide as it is, so none is cut.
        const QMargins m = address_->contentsMargins();
        address_->setMinimumWidth(address_->fontMetrics().horizontalAdvance(address) + m.left() +
                                  m.right());
        // The audience's and the displays' links are public: there is nothing to take back.
        renew_->setVisible(link.role == TerminalLink::Role::Host ||
                           link.role == TerminalLink::Role::Judge);
        confirm_->hide();
    }

  private:
    QLabel* code_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* purpose_ = nullptr;
    QLabel* address_ = nullptr;
    QPushButton* renew_ = nullptr;
    QWidget* confirm_ = nullptr;
    QLabel* problem_ = nullptr;
};

namespace {

// What is wrong with a judge column's heading: the UDP terminals address a column by its
// heading, so an empty one or one shared with another column cannot be told apart.
QString headingProblem(const UnnamedJudge& unnamed) {
    if (unnamed.sameAs == 0)
        return QCoreApplication::translate(
            "sb::TerminalsWindow", "这一列还没有评委姓名：请先在表格标题行填写。没有姓名的列，"
                                   "UDP 评委终端无法区分。");
    return QCoreApplication::translate("sb::TerminalsWindow",
                                       "与第 %1 列评委同名：UDP 评委终端无法区分这两列，"
                                       "请改成不同的姓名。")
        .arg(unnamed.sameAs);
}

} // namespace

TerminalsWindow::TerminalsWindow(OperatorDesk& desk)
    : ToolWindow(&desk.main()), desk_(desk), engine_(desk.engine()), binding_(engine_) {
    setObjectName(QString::fromUtf8("终端链接窗口"));
    showTitle(this, context(), QT_TR_NOOP("终端链接"));

    auto* note = new QLabel(this);
    showText(note, context(),
             QT_TR_NOOP("主持人和评委的链接只交给本人；观众链接可以公开，"
                        "也可以显示在记分板的角落。"));
    note->setWordWrap(true);
    // Links handed out before the judges are named all carry one empty heading.
    order_ = new QLabel(this);
    showText(order_, context(),
             QT_TR_NOOP("请按顺序设置：1. 参赛队设置（评委人数等）→ 2. 在表格"
                        "标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放下面的"
                        "链接。"));
    order_->setObjectName(QString::fromUtf8("设置顺序"));
    order_->setWordWrap(true);
    order_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    list_ = new QVBoxLayout(list);
    list_->addStretch();
    scroll->setWidget(list);

    // The audience's settings, as their rows place them: line by line, with space between the
    // widgets of a line. A competition setting among them is stored through the engine, so it
    // is recorded like any change.
    std::map<int32_t, QHBoxLayout*> lines;
    for (const SettingRow& row : settingRowsIn(SettingWindow::Terminals)) {
        QLabel* caption = nullptr;
        QWidget* widget = makeSettingWidget(this, row, binding_, &caption);
        if (!widget)
            continue;
        QHBoxLayout*& line = lines[row.widget().line];
        if (!line)
            line = new QHBoxLayout;
        else
            line->addStretch();
        if (caption)
            line->addWidget(caption);
        line->addWidget(widget);
        settings_.emplace_back(widget, row);
    }
    auto* actions = new QHBoxLayout;
    message_ = new QLabel(this);
    message_->setObjectName(QString::fromUtf8("终端消息"));
    message_->setWordWrap(true);
    actions->addWidget(message_, 1);
    QPushButton* print =
        addButton(this, actions, "按钮_打印链接单", context(), QT_TR_NOOP("打印链接单"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(order_);
    layout->addWidget(scroll, 1);
    for (const auto& [number, line] : lines) {
        // A line of one widget keeps it at its own width, on the left.
        bool spaced = false;
        for (int i = 0; i < line->count(); ++i)
            spaced = spaced || line->itemAt(i)->spacerItem();
        if (!spaced)
            line->addStretch();
        layout->addLayout(line);
    }
    layout->addLayout(actions);

    connect(print, &QPushButton::clicked, this, &TerminalsWindow::printSheet);

    const QRect screen = cursorScreen();
    const QPoint centred = screen.center() - QPoint(kSize.width() / 2, kSize.height() / 2);
    setGeometry({keepOnScreen(centred, kSize, screen), kSize});
    engine_.addObserver(this);
}

TerminalsWindow::~TerminalsWindow() {
    // Goes through engine_, not desk_, because the desk may already be gone when the main window
    // deletes its children.
    engine_.removeObserver(this);
}

void TerminalsWindow::cellChanged(int row, int /*column*/) {
    // Row 1 holds the headings; changes in other rows, such as marks, leave the links as they are.
    if (row == 1)
        queueRefresh();
}

void TerminalsWindow::settingsStored() {
    queueRefresh();
}

void TerminalsWindow::boardSettingStored(BoardSettingName /*name*/) {
    queueRefresh();
}

void TerminalsWindow::queueRefresh() {
    // A hidden window needs no refresh, as showEvent() does one. While one is queued, further
    // events add nothing: five headings changed in one go are read once.
    if (refreshQueued_ || !isVisible())
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so that a change reported during it can queue another.
            refreshQueued_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void TerminalsWindow::showEvent(QShowEvent* event) {
    refresh();
    ToolWindow::showEvent(event);
}

void TerminalsWindow::refresh() {
    const TerminalLinks* links = desk_.terminalLinks();
    links_ = links ? links->terminalLinks() : QList<TerminalLink>{};
    // Rows are kept by position, so a refresh from a row's own button leaves it in place.
    while (rows_.size() < links_.size()) {
        auto* row = new LinkRow(*this, static_cast<int>(rows_.size()), list_->parentWidget());
        list_->insertWidget(static_cast<int>(rows_.size()), row);
        row->show(); // made while the window may be showing already
        rows_.append(row);
    }
    while (rows_.size() > links_.size()) {
        LinkRow* row = rows_.takeLast();
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    const std::vector<UnnamedJudge> unnamed = unnamedJudges(judgeHeadingsOf(links_));
    const QStringList headings = linkHeadings(links_);
    for (qsizetype i = 0; i < links_.size(); ++i) {
        const TerminalLink& link = links_[i];
        const auto problem = std::find_if(unnamed.begin(), unnamed.end(), [&](const auto& u) {
            return link.role == TerminalLink::Role::Judge && u.judge == link.judge;
        });
        rows_[i]->setLink(link, headings[i],
                          problem == unnamed.end() ? QString() : headingProblem(*problem));
    }
    order_->setVisible(std::any_of(unnamed.begin(), unnamed.end(),
                                   [](const UnnamedJudge& u) { return u.sameAs == 0; }));
    for (const auto& [widget, row] : settings_)
        showSetting(widget, row, binding_);
}

void TerminalsWindow::retranslate() {
    refresh();
}

void TerminalsWindow::renew(int index) {
    TerminalLinks* links = desk_.terminalLinks();
    if (index < 0 || index >= links_.size() || !links)
        return;
    const TerminalLink link = links_[index];
    const QString heading = linkHeadings(links_)[index];
    links->renewLink(link.role, link.judge);
    refresh();
    say(message_, tr("%1的链接已更换，旧链接已失效。请把新链接交给%1。").arg(heading), false);
}

void TerminalsWindow::printSheet() {
    const std::optional<QString> path =
        chooseSavePath(this, tr("打印链接单"), QDir(saveFolder()).filePath(tr("终端链接.pdf")),
                       tr("PDF 文件 (*.pdf)"));
    if (!path)
        return;
    refresh(); // the links as they are now
    QString error;
    if (writeLinkSheetPdf(links_, *path, &error))
        say(message_, tr("链接单已保存到 %1，可以打印。").arg(*path), false);
    else
        say(message_, tr("未能保存链接单：%1").arg(error), true);
}

} // namespace sb
