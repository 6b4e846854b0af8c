#include "mainwindow.h"

#include "board/columnmap.h"
#include "board/scoring.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/startup.h"
#include "core/text.h"
#include "link/handlers.h"
#include "link/messages.h"
#include "link/udplink.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QShortcut>

namespace sb {

QFont toQFont(const FontSpec& spec) {
    QFont font(gbk::decode(spec.faceName));
    if (spec.size > 0)
        font.setPointSize(spec.size);
    font.setBold(spec.bold == 1);
    font.setItalic(spec.italic == 1);
    font.setUnderline(spec.underline == 1);
    font.setStrikeOut(spec.strikeout == 1);
    return font;
}

MainWindow::MainWindow(AppState& state, SettingsStore& store, Transport* transport)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), state_(state), store_(store),
      board_(state, store, grid_) {
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("编辑框2"));
    title_->setFrame(false);
    title_->setAlignment(Qt::AlignCenter);

    template_ = new QLineEdit(this);
    template_->setObjectName(QStringLiteral("编辑框1"));
    template_->setFrame(false);
    template_->hide();

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("高级表格1"));
    table_->setModel(&grid_);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("透明标签1"));
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Shown only while settings cannot be written to the file.
    warning_ =
        new QLabel(QString::fromUtf8("⚠ 设置未能保存到文件 (settings are not being saved)"), this);
    warning_->setObjectName(QStringLiteral("settingsWarning"));
    warning_->setStyleSheet(QStringLiteral(
        "background: rgba(120,0,0,200); color: white; padding: 4px 8px; border-radius: 4px;"));
    warning_->hide();
    store_.setStatusListener([this](bool ok) {
        QMetaObject::invokeMethod(
            this, [this, ok] { setWarningVisible(!ok); }, Qt::QueuedConnection);
    });

    connect(title_, &QLineEdit::textChanged, this, &MainWindow::titleEdited);
    connect(&grid_, &GridModel::cellEdited, this, &MainWindow::cellEdited);
    installInteractions();

    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    handshake_ = new QTimer(this);
    handshake_->setObjectName(QStringLiteral("时钟1"));
    connect(handshake_, &QTimer::timeout, this, [this] {
        EventScope event(board_);
        handshakeTick(board_);
    });
    handshake_->start(5000);
    highlight_ = new QTimer(this);
    highlight_->setObjectName(QStringLiteral("时钟2"));
    connect(highlight_, &QTimer::timeout, this, [this] { highlightTick(board_); });
    highlight_->start(500);

    board_.setView(this);
    if (transport) {
        board_.setTransport(transport);
    } else {
        link_ = std::make_unique<UdpLink>(board_);
        board_.setTransport(link_.get());
    }
    start();
}

MainWindow::~MainWindow() {
    store_.setStatusListener({});
    board_.setView(nullptr);
    board_.setTransport(nullptr);
}

void MainWindow::start() {
    readSettingsAtStart(state_, store_);
    layoutBoard();
    state_.udpPort = kUdpPort;
    if (link_)
        link_->bind(static_cast<quint16>(state_.udpPort));
    board_.sendToTerminals(msg::indexRequest());
    state_.currentRow = 1;
    // The hall sees the board: no blinking caret in the title until the operator clicks it.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
}

void MainWindow::setBackground(QWidget* widget, int32_t bgr) {
    QPalette p = widget->palette();
    const QColor colour = colourFromBgr(bgr);
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void MainWindow::setTextColour(QWidget* widget, int32_t bgr) {
    QPalette p = widget->palette();
    const QColor colour = colourFromBgr(bgr);
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

QLineEdit* MainWindow::copyTemplate() {
    auto* box = new QLineEdit(this);
    box->setObjectName(template_->objectName());
    box->setFrame(template_->hasFrame());
    box->setVisible(false);
    connect(box, &QLineEdit::textChanged, this,
            [this, box](const QString& text) { headerEdited(box, text); });
    watchHeaderBox(box);
    return box;
}

void MainWindow::layoutBoard() {
    // The board is reloaded from the file, which must hold the fonts the table shows.
    finishCellFontPass();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // 1. The window covers its screen.
    setGeometry(area);
    const int W = area.width();
    const int H = area.height();
    const LayoutGeometry g = computeLayout(W, H, state_.settings);
    state_.columnCount = g.columnCount;

    // 2. Title box.
    title_->setGeometry(g.title.left, g.title.top, g.title.width, g.title.height);
    setBackground(title_, windowBackground_);
    // 4-7. Template, table.
    template_->hide();
    template_->setGeometry(g.templateBox.left, g.templateBox.top, template_->width(), 40);
    table_->setGeometry(g.table.left, g.table.top, g.table.width, g.table.height);
    board_.applyTableLayout(g);
    table_->horizontalHeader()->setDefaultSectionSize(g.columnWidth);
    table_->verticalHeader()->setDefaultSectionSize(g.rowHeight);
    for (int c = 0; c < g.columnCount; ++c)
        table_->setColumnWidth(c, g.columnWidth);
    for (int r = 0; r < g.rowCount; ++r)
        table_->setRowHeight(r, g.rowHeight);
    table_->setStyleSheet(QStringLiteral("QTableView { gridline-color: #FFFFFF; }"));
    // 10. Styles #1, #2, #3.
    windowBackground_ = state_.style(1).colour;
    setBackground(this, windowBackground_);
    title_->setFont(toQFont(state_.style(2).font));
    setTextColour(title_, state_.style(2).colour);
    title_->setText(gbk::decode(state_.style(2).text));
    titleEdited(title_->text()); // fits the title even when its text did not change
    setBackground(table_, state_.style(3).colour);
    // 11. Template width.
    template_->setGeometry(g.templateBox.left, g.templateBox.top, g.templateBox.width, 40);
    // 12. Transparent label.
    label_->setGeometry(g.label.left, g.label.top, g.label.width, g.label.height);
    label_->setFont(toQFont(state_.style(11).font));
    setTextColour(label_, state_.style(11).colour);
    label_->setText(QString::fromUtf8("1#选手"));
    // 13. Header boxes, made once and reused.
    if (headers_.isEmpty()) {
        for (int j = 1; j <= 6; ++j) {
            QLineEdit* box = copyTemplate();
            headers_.append(box);
            state_.headerBoxes.append(QPointer<QObject>(box));
        }
    }
    for (int j = 1; j <= 6; ++j) {
        QLineEdit* box = headers_[j - 1];
        const TextStyle& style = state_.style(j + 4);
        box->setGeometry(g.templateBox.left, g.templateBox.top, g.templateBox.width, 40);
        box->setVisible(true);
        setBackground(box, state_.style(3).colour);
        box->setProperty("tag", QString::number(j + 4));
        box->setAlignment(Qt::AlignCenter);
        QFont font = toQFont(style.font);
        font.setPointSize(std::max(1, g.headerFontSize));
        box->setFont(font);
        setTextColour(box, style.colour);
        box->setText(gbk::decode(style.text));
    }
    // 14. Final table size.
    table_->setGeometry(g.tableFinal.left, g.tableFinal.top, g.tableFinal.width,
                        g.tableFinal.height);
    warning_->adjustSize();
    warning_->move(8, H - warning_->height() - 8);
    warning_->raise();
    // 15. Load, recompute, refresh.
    board_.setTemplateBox(g.templateBox.left, g.templateBox.width);
    board_.loadBoard();
    board_.recompute();
    board_.refreshBoard();
    update();
}

void MainWindow::placeHeaderBoxes(const std::array<HeaderPlacement, 6>& boxes) {
    for (int j = 0; j < 6 && j < headers_.size(); ++j) {
        QLineEdit* box = headers_[j];
        const HeaderPlacement& p = boxes[static_cast<size_t>(j)];
        if (!p.visible) {
            box->setVisible(false);
            continue;
        }
        box->setGeometry(p.left, box->y(), p.width, box->height());
        box->setVisible(true);
    }
}

void MainWindow::showHeaderText(int box, const QByteArray& text) {
    if (box < 1 || box > headers_.size())
        return;
    const QString shown = gbk::decode(text);
    if (headers_[box - 1]->text() != shown)
        headers_[box - 1]->setText(shown);
}

void MainWindow::titleEdited(const QString& text) {
    const QByteArray bytes = gbk::encode(text);
    const Rect fitted = fitTitle(width(), byteLength(bytes), state_.style(2).font.size,
                                 {title_->x(), title_->y(), title_->width(), title_->height()});
    title_->setGeometry(fitted.left, fitted.top, fitted.width, fitted.height);
    setBackground(title_, windowBackground_);
    // Kept in memory too, so a later layout shows the title as typed.
    state_.style(2).text = bytes;
    store_.write(keys::styleText(2), bytes);
}

void MainWindow::headerEdited(QLineEdit* box, const QString& text) {
    const int k = box->property("tag").toString().toInt();
    board_.headerTextChanged(k, gbk::encode(text));
}

void MainWindow::cellEdited(int row, int column) {
    // The cell actually edited is stored, however the operator reached it.
    const ColumnMap map(state_.settings);
    const int b = map.boardColumn(column + 1);
    if (b == 0)
        return;
    EventScope event(board_);
    const QByteArray text = grid_.text(row, column);
    state_.cell(row + 1, b).text = text;
    store_.write(keys::cellValue(row + 1, b), text);
    announceContestants(board_);
    board_.recompute();
}

void MainWindow::setWarningVisible(bool visible) {
    warning_->setVisible(visible);
    if (visible)
        warning_->raise();
}

} // namespace sb
