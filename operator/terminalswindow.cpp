#include "terminalswindow.h"

#include "board/qrcode.h"
#include "choosers.h"
#include "contest/judgenames.h"
#include "core/boardsettings.h"
#include "linksheet.h"
#include "operatordesk.h"
#include "placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace sb {
namespace {

constexpr QSize kSize(760, 760);
constexpr int kCodePixels = 128; // about; the code takes whole pixels per module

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
        auto* warning = new QLabel(
            QString::fromUtf8("旧链接将立即失效，用它打开的页面会断开。确定更换吗？"), confirm_);
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: #b00000;"));
        confirmRow->addWidget(warning, 1);
        QPushButton* yes = addButton(confirm_, confirmRow, "按钮_确定更换", "确定更换");
        QPushButton* no = addButton(confirm_, confirmRow, "按钮_取消更换", "取消");
        texts->addWidget(confirm_);
        problem_ = new QLabel(this);
        problem_->setObjectName(QString::fromUtf8("标题警告"));
        problem_->setWordWrap(true);
        problem_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        texts->addWidget(problem_);
        texts->addStretch();
        row->addLayout(texts, 1);

        renew_ = new QPushButton(QString::fromUtf8("更换链接"), this);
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
        return QString::fromUtf8("这一列还没有评委姓名：请先在表格标题行填写。没有姓名的列，"
                                 "UDP 评委终端无法区分。");
    return QString::fromUtf8("与第 %1 列评委同名：UDP 评委终端无法区分这两列，"
                             "请改成不同的姓名。")
        .arg(unnamed.sameAs);
}

} // namespace

TerminalsWindow::TerminalsWindow(OperatorDesk& desk)
    : ToolWindow(&desk.main()), desk_(desk), engine_(desk.engine()) {
    setObjectName(QString::fromUtf8("终端链接窗口"));
    setWindowTitle(QString::fromUtf8("终端链接"));

    auto* note = new QLabel(QString::fromUtf8("主持人和评委的链接只交给本人；观众链接可以公开，"
                                              "也可以显示在记分板的角落。"),
                            this);
    note->setWordWrap(true);
    // Links handed out before the judges are named all carry one empty heading.
    order_ = new QLabel(QString::fromUtf8("请按顺序设置：1. 参赛队设置（评委人数等）→ 2. 在表格"
                                          "标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放下面的"
                                          "链接。"),
                        this);
    order_->setObjectName(QString::fromUtf8("设置顺序"));
    order_->setWordWrap(true);
    order_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    list_ = new QVBoxLayout(list);
    list_->addStretch();
    scroll->setWidget(list);

    auto* audience = new QHBoxLayout;
    audience->addWidget(new QLabel(QString::fromUtf8("同一设备两次观众支持至少间隔"), this));
    voteInterval_ = new QDoubleSpinBox(this);
    voteInterval_->setObjectName(
        QString::fromUtf8(boardSetting(BoardSettingName::VoteInterval).editor.widget));
    voteInterval_->setRange(0, 60);
    voteInterval_->setDecimals(1);
    voteInterval_->setSingleStep(0.5);
    voteInterval_->setSuffix(QString::fromUtf8(" 秒"));
    voteInterval_->setSpecialValueText(QString::fromUtf8("不限"));
    // A typed value counts once it is complete, not at every key.
    voteInterval_->setKeyboardTracking(false);
    audience->addWidget(voteInterval_);
    audience->addStretch();
    audienceQr_ = new QCheckBox(QString::fromUtf8("在记分板角落显示观众二维码"), this);
    audienceQr_->setObjectName(
        QString::fromUtf8(boardSetting(BoardSettingName::AudienceQr).editor.widget));
    audience->addWidget(audienceQr_);

    // Competition settings stored through the engine, so they are recorded like any change.
    auto* results = new QHBoxLayout;
    results->addWidget(new QLabel(QString::fromUtf8("观众端显示排名"), this));
    standings_ = new QComboBox(this);
    standings_->setObjectName(QString::fromUtf8("观众端显示排名"));
    // In the order of AudienceStandings.
    standings_->addItems({QString::fromUtf8("不显示"), QString::fromUtf8("每次计算得分后"),
                          QString::fromUtf8("仅在本轮结束时")});
    results->addWidget(standings_);
    results->addStretch();
    results->addWidget(new QLabel(QString::fromUtf8("直播字幕条揭晓得分显示"), this));
    revealSeconds_ = new QSpinBox(this);
    revealSeconds_->setObjectName(QString::fromUtf8("揭晓显示秒数"));
    constexpr CompetitionSetting::Range kReveal =
        competitionSetting(&CompetitionSettings::revealSeconds).clamp.value();
    revealSeconds_->setRange(kReveal.low, kReveal.high);
    revealSeconds_->setSuffix(QString::fromUtf8(" 秒"));
    revealSeconds_->setSpecialValueText(QString::fromUtf8("不揭晓"));
    revealSeconds_->setKeyboardTracking(false);
    results->addWidget(revealSeconds_);

    auto* actions = new QHBoxLayout;
    message_ = new QLabel(this);
    message_->setObjectName(QString::fromUtf8("终端消息"));
    message_->setWordWrap(true);
    actions->addWidget(message_, 1);
    QPushButton* print = addButton(this, actions, "按钮_打印链接单", "打印链接单");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(order_);
    layout->addWidget(scroll, 1);
    layout->addLayout(audience);
    layout->addLayout(results);
    layout->addLayout(actions);

    connect(voteInterval_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        if (const TerminalAccess& access = desk_.terminals(); access.setVoteIntervalMs)
            access.setVoteIntervalMs(static_cast<int>(std::lround(seconds * 1000)));
    });
    connect(audienceQr_, &QCheckBox::toggled, this, [this](bool shown) {
        if (const TerminalAccess& access = desk_.terminals(); access.showAudienceQr)
            access.showAudienceQr(shown);
    });
    connect(standings_, &QComboBox::activated, this, [this](int mode) {
        CompetitionSettings typed = engine_.storedSettings();
        typed.audienceStandings = mode;
        engine_.storeSettings(typed);
    });
    connect(revealSeconds_, &QSpinBox::valueChanged, this, [this](int seconds) {
        CompetitionSettings typed = engine_.storedSettings();
        typed.revealSeconds = seconds;
        engine_.storeSettings(typed);
    });
    connect(print, &QPushButton::clicked, this, &TerminalsWindow::printSheet);

    const QRect screen = cursorScreen();
    const QPoint centred = screen.center() - QPoint(kSize.width() / 2, kSize.height() / 2);
    setGeometry({keepOnScreen(centred, kSize, screen), kSize});
    engine_.addObserver(this);
}

TerminalsWindow::~TerminalsWindow() {
    engine_.removeObserver(this);
}

void TerminalsWindow::cellChanged(int row, int /*column*/) {
    if (row == 1)
        queueRefresh();
}

void TerminalsWindow::settingsStored() {
    queueRefresh();
}

void TerminalsWindow::queueRefresh() {
    if (refreshQueued_ || !isVisible())
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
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
    const TerminalAccess& access = desk_.terminals();
    links_ = access.links ? access.links() : QList<TerminalLink>{};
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

    const QSignalBlocker quietInterval(voteInterval_);
    voteInterval_->setValue((access.voteIntervalMs ? access.voteIntervalMs() : 1000) / 1000.0);
    const QSignalBlocker quietQr(audienceQr_);
    audienceQr_->setChecked(access.audienceQrShown && access.audienceQrShown());
    const CompetitionSettings& stored = engine_.storedSettings();
    const QSignalBlocker quietStandings(standings_);
    standings_->setCurrentIndex(static_cast<int>(audienceStandingsOf(stored)));
    const QSignalBlocker quietReveal(revealSeconds_);
    revealSeconds_->setValue(revealSecondsOf(stored));
}

void TerminalsWindow::renew(int index) {
    const TerminalAccess& access = desk_.terminals();
    if (index < 0 || index >= links_.size() || !access.renew)
        return;
    const TerminalLink link = links_[index];
    const QString heading = linkHeadings(links_)[index];
    access.renew(link.role, link.judge);
    refresh();
    say(message_,
        QString::fromUtf8("%1的链接已更换，旧链接已失效。请把新链接交给%1。").arg(heading), false);
}

void TerminalsWindow::printSheet() {
    const std::optional<QString> path =
        chooseSavePath(this, QString::fromUtf8("打印链接单"),
                       QDir(saveFolder()).filePath(QString::fromUtf8("终端链接.pdf")),
                       QString::fromUtf8("PDF 文件 (*.pdf)"));
    if (!path)
        return;
    refresh(); // the links as they are now
    QString error;
    if (writeLinkSheetPdf(links_, *path, &error))
        say(message_, QString::fromUtf8("链接单已保存到 %1，可以打印。").arg(*path), false);
    else
        say(message_, QString::fromUtf8("未能保存链接单：%1").arg(error), true);
}

} // namespace sb
