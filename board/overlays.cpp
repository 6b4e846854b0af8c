// The overlays of the board and where the main window keeps them.
#include "overlays.h"

#include "board/mainwindow.h"
#include "board/qrcode.h"

#include "core/boardsettings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace sb {
namespace {

QLabel* addLine(QWidget* parent, QVBoxLayout* layout, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label);
    return label;
}

// The floor of 12 pixels keeps text legible on a small board: a height of 480 gives 480 / 45 = 10,
// which becomes 12.
void setPixelSize(QWidget* widget, int pixels, bool bold = false) {
    QFont font = widget->font();
    font.setPixelSize(std::max(12, pixels));
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

AudienceQrBadge::AudienceQrBadge(QWidget* board) : QFrame(board) {
    setObjectName(QString::fromUtf8("观众二维码"));
    code_ = new QLabel(this);
    code_->setAlignment(Qt::AlignCenter);
    caption_ = new QLabel(tr("扫码支持选手"), this);
    caption_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(0);
    layout->addWidget(code_);
    layout->addWidget(caption_);
    hide();
}

void AudienceQrBadge::setUrl(const QUrl& url) {
    if (url == url_)
        return;
    url_ = url;
    scale_ = 0;
    // Styled when first shown: most boards never show it, and a style sheet costs a start.
    if (!url_.isEmpty() && styleSheet().isEmpty()) {
        // White all round, so the code's quiet zone holds on any board colour.
        setStyleSheet(
            QStringLiteral("sb--AudienceQrBadge { background: white; border: 2px solid #808080;"
                           " border-radius: 6px; } QLabel { color: black; }"));
    }
    setVisible(!url_.isEmpty());
}

void AudienceQrBadge::place(QSize board) {
    if (url_.isEmpty())
        return;
    // A projected code is scanned from the seats: as large as a sixth of the board allows,
    // in whole pixels per module so that it stays sharp.
    const QString text = url_.toString(QUrl::FullyEncoded);
    // At scale 1 the image is one pixel per module, so its width counts the modules with their
    // quiet zone. On a board 1080 high, 180 pixels are allowed; a code 37 wide then gets 180 / 37
    // = 4 pixels per module and is 148 wide. The minimum of 1 still gives a code on a tiny board,
    // even if it passes the sixth.
    const int side = qrCodeImage(text).width();
    const int scale = side > 0 ? std::max(1, board.height() / 6 / side) : 0;
    if (scale != scale_) {
        scale_ = scale;
        code_->setPixmap(QPixmap::fromImage(qrCodeImage(text, scale)));
    }
    setPixelSize(caption_, board.height() / 45, true);
    // The size must be settled before the move, which works back from the board's right and lower
    // edges with the badge's own width and height.
    adjustSize();
    const int margin = std::max(8, board.height() / 80);
    move(board.width() - width() - margin, board.height() - height() - margin);
}

WelcomePanel::WelcomePanel(QWidget* board, int language, std::function<void(int)> choose)
    : QFrame(board) {
    setObjectName(QString::fromUtf8("欢迎提示"));
    setStyleSheet(QStringLiteral("sb--WelcomePanel { background: rgb(20,30,60); border: 2px "
                                 "solid #8090c0; border-radius: 12px; } QLabel { color: white; }"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 5; ++i)
        lines_.append(addLine(this, layout, ""));
    lines_.front()->setAlignment(Qt::AlignCenter);
    lines_.back()->setAlignment(Qt::AlignCenter);

    // The order matters: links handed out before the judges are named all carry one empty
    // heading, and the judge count divides the marks.
    auto* order = new QLabel(this);
    order->setObjectName(QStringLiteral("setupOrder"));
    order->setWordWrap(true);
    layout->insertWidget(layout->count() - 1, order);
    lines_.insert(lines_.size() - 1, order);

    // Each language in its own words, so that whoever reads one of them finds it.
    auto* row = new QHBoxLayout;
    languageCaption_ = new QLabel(this);
    row->addWidget(languageCaption_);
    for (int i = 0; i < static_cast<int>(std::size(kLanguageChoices)); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kLanguageChoices[i]), this);
        button->setObjectName(QString::fromUtf8("界面语言_") + button->text());
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i, choose] {
            showLanguage(i);
            choose(i);
        });
        row->addWidget(button);
        languages_.append(button);
    }
    row->addStretch();
    layout->insertLayout(layout->count() - 1, row);
    showLanguage(language);
    retranslate();
    qApp->installEventFilter(this);
}

void WelcomePanel::showLanguage(int language) {
    for (int i = 0; i < languages_.size(); ++i)
        languages_[i]->setChecked(i == language);
}

void WelcomePanel::retranslate() {
    const char* texts[] = {
        QT_TR_NOOP("欢迎使用记分板"),
        QT_TR_NOOP("● 在记分板上单击鼠标右键，打开格式设置面板。"),
        QT_TR_NOOP("● 主持人、评委和观众的终端链接（二维码）在面板的“终端链接”里。"),
        QT_TR_NOOP("● 按 Ctrl+Shift+S，把记分板移到下一个屏幕。"),
        QT_TR_NOOP("设置顺序：1. 参赛队设置（评委人数等）→ 2. 在表格标题行填写评委姓名 → 3. "
                   "填写选手 → 4. 最后发放终端链接。"),
        QT_TR_NOOP("单击或按任意键，这条提示就会关闭。"),
    };
    for (qsizetype i = 0; i < lines_.size(); ++i)
        lines_[i]->setText(tr(texts[i]));
    languageCaption_->setText(tr("界面语言："));
    if (parentWidget())
        place(parentWidget()->size());
}

void WelcomePanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

// This can run inside the panel's own event filter, so deletion waits for the event loop. The
// filter goes first, so that further presses no longer arrive here in the meantime.
void WelcomePanel::dismiss() {
    qApp->removeEventFilter(this);
    hide();
    deleteLater();
}

void WelcomePanel::place(QSize board) {
    const int h = board.height();
    setPixelSize(lines_.front(), h / 18, true);
    for (qsizetype i = 1; i + 1 < lines_.size(); ++i)
        setPixelSize(lines_[i], h / 30);
    setPixelSize(lines_.back(), h / 45);
    setPixelSize(languageCaption_, h / 40);
    for (QPushButton* button : languages_)
        setPixelSize(button, h / 40);
    layout()->setContentsMargins(h / 30, h / 40, h / 30, h / 40);
    layout()->setSpacing(h / 60);
    const int width = std::min(board.width() - 40, std::max(h, board.width() * 2 / 3));
    setFixedWidth(std::max(200, width));
    adjustSize();
    move((board.width() - this->width()) / 2, (board.height() - height()) / 2);
}

bool WelcomePanel::eventFilter(QObject* watched, QEvent* event) {
    // A shortcut's modifier keys come as key presses of their own, before the shortcut.
    const bool onLanguage = std::any_of(languages_.cbegin(), languages_.cend(),
                                        [watched](const QPushButton* b) { return b == watched; });
    if ((event->type() == QEvent::MouseButtonPress && !onLanguage) ||
        event->type() == QEvent::KeyPress)
        dismiss();
    return QFrame::eventFilter(watched, event);
}

// The badge is placed before the table, whose room depends on it. With an empty url the badge is
// hidden and placeTable() can give the room back.
void MainWindow::setAudienceQr(const QUrl& url) {
    audienceQr_->setUrl(url);
    audienceQr_->place(size());
    placeTable();
}

void MainWindow::showWelcome() {
    if (welcomed_)
        return;
    welcomed_ = true;
    welcome_ = new WelcomePanel(
        this, engine_.boardValue(BoardSettingName::Language),
        [this](int language) { engine_.storeBoardValue(BoardSettingName::Language, language); });
    connect(this, &MainWindow::formatPanelRequested, welcome_.data(), &WelcomePanel::dismiss);
    welcome_->place(size());
    welcome_->show();
}

void AudienceQrBadge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        caption_->setText(tr("扫码支持选手"));
        if (parentWidget())
            place(parentWidget()->size());
    }
    QFrame::changeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        warning_->setText(tr("设置未能保存到文件 (settings are not being saved)"));
        label_->setText(tr("1#选手"));
    }
    QWidget::changeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    audienceQr_->place(size());
    placeTable();
    if (welcome_)
        welcome_->place(size());
    placeClock();
}

} // namespace sb
