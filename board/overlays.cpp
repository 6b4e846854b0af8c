// The overlays of the board and where the main window keeps them.
#include "overlays.h"

#include "board/mainwindow.h"
#include "board/qrcode.h"

#include <QApplication>
#include <QLabel>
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
    caption_ = new QLabel(QString::fromUtf8("扫码支持选手"), this);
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
    const int side = qrCodeImage(text).width();
    const int scale = side > 0 ? std::max(1, board.height() / 6 / side) : 0;
    if (scale != scale_) {
        scale_ = scale;
        code_->setPixmap(QPixmap::fromImage(qrCodeImage(text, scale)));
    }
    setPixelSize(caption_, board.height() / 45, true);
    adjustSize();
    const int margin = std::max(8, board.height() / 80);
    move(board.width() - width() - margin, board.height() - height() - margin);
}

WelcomePanel::WelcomePanel(QWidget* board) : QFrame(board) {
    setObjectName(QString::fromUtf8("欢迎提示"));
    setStyleSheet(QStringLiteral("sb--WelcomePanel { background: rgb(20,30,60); border: 2px "
                                 "solid #8090c0; border-radius: 12px; } QLabel { color: white; }"));
    auto* layout = new QVBoxLayout(this);
    lines_ = {
        addLine(this, layout, "欢迎使用记分板"),
        addLine(this, layout, "● 在记分板上单击鼠标右键，打开格式设置面板。"),
        addLine(this, layout, "● 主持人、评委和观众的终端链接（二维码）在面板的“终端链接”里。"),
        addLine(this, layout, "● 按 Ctrl+Shift+S，把记分板移到下一个屏幕。"),
        addLine(this, layout, "单击或按任意键，这条提示就会关闭。"),
    };
    lines_.front()->setAlignment(Qt::AlignCenter);
    lines_.back()->setAlignment(Qt::AlignCenter);

    // The order matters: links handed out before the judges are named all carry one empty
    // heading, and the judge count divides the marks.
    auto* order = new QLabel(QString::fromUtf8("设置顺序：1. 参赛队设置（评委人数等）→ 2. 在表格"
                                               "标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放终端"
                                               "链接。"),
                             this);
    order->setObjectName(QStringLiteral("setupOrder"));
    order->setWordWrap(true);
    layout->insertWidget(layout->count() - 1, order);
    lines_.insert(lines_.size() - 1, order);
    qApp->installEventFilter(this);
}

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
    layout()->setContentsMargins(h / 30, h / 40, h / 30, h / 40);
    layout()->setSpacing(h / 60);
    const int width = std::min(board.width() - 40, std::max(h, board.width() * 2 / 3));
    setFixedWidth(std::max(200, width));
    adjustSize();
    move((board.width() - this->width()) / 2, (board.height() - height()) / 2);
}

bool WelcomePanel::eventFilter(QObject* watched, QEvent* event) {
    // A shortcut's modifier keys come as key presses of their own, before the shortcut.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        dismiss();
    return QFrame::eventFilter(watched, event);
}

void MainWindow::setAudienceQr(const QUrl& url) {
    audienceQr_->setUrl(url);
    audienceQr_->place(size());
    placeTable();
}

void MainWindow::showWelcome() {
    if (welcomed_)
        return;
    welcomed_ = true;
    welcome_ = new WelcomePanel(this);
    connect(this, &MainWindow::formatPanelRequested, welcome_.data(), &WelcomePanel::dismiss);
    welcome_->place(size());
    welcome_->show();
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
