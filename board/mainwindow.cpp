#include "mainwindow.h"

#include "board/fittingdelegate.h"
#include "board/fonts.h"
#include "board/overlays.h"
#include "contest/columnmap.h"
#include "core/gbk.h"
#include "core/sheettext.h"
#include "core/text.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QShortcut>
#include <QValidator>
#include <functional>

namespace sb {
namespace {

// The notices mix Chinese and English: one face draws them as one text.
void useMixedTextFace(QLabel* label) {
    const QString family = mixedTextFamily();
    // Without such a face the label keeps its default font and relies on Qt's fallbacks.
    if (family.isEmpty())
        return;
    QFont font = label->font();
    font.setFamilies({family});
    label->setFont(font);
}

// What the operator is told when an edit of a cell or a box is refused.
QString notSaved(const QString& why) {
    return QCoreApplication::translate("sb::MainWindow", "没有保存：%1 (not saved)").arg(why);
}

// A line box (the title, a heading) takes text under the rule for every text that enters the
// contest: a keystroke or paste that brings in what textRefusal refuses is not made, and the
// operator is told why. A box that already holds such a character (an earlier board's file)
// can still be edited, so that it can be taken out.
class EnteredTextValidator : public QValidator {
  public:
    EnteredTextValidator(QLineEdit* box, std::function<void(const QString&)> refused)
        : QValidator(box), kept_(box->text()), refused_(std::move(refused)) {
        // What the box held before the edit being validated (which the box holds already).
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { kept_ = text; });
    }
    State validate(QString& input, int&) const override {
        const QString why = textRefusal(input);
        if (why.isEmpty() || !textRefusal(kept_).isEmpty())
            return Acceptable;
        refused_(why);
        return Invalid;
    }

  private:
    QString kept_;
    std::function<void(const QString&)> refused_;
};

} // namespace

// A flag counts when it is exactly 1; other values leave the effect off. A size of 0 or below
// keeps Qt's default, since setPointSize needs a positive number.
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

MainWindow::MainWindow(ContestEngine& engine, SettingsStore& store)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), engine_(engine), store_(store),
      boardTable_(engine, store) {
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("编辑框2"));
    title_->setFrame(false);
    title_->setAlignment(Qt::AlignCenter);
    refuseUnkeptText(title_);

    template_ = new QLineEdit(this);
    template_->setObjectName(QStringLiteral("编辑框1"));
    template_->setFrame(false);
    template_->hide();

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("高级表格1"));
    table_->setModel(&grid());
    table_->setItemDelegate(new FittingDelegate(table_));
    table_->setWordWrap(false);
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
    warning_ = new QLabel(tr("设置未能保存到文件 (settings are not being saved)"), this);
    warning_->setObjectName(QStringLiteral("settingsWarning"));
    warning_->hide(); // styled when first shown: a style sheet costs every start a third of a ms
    audienceQr_ = new AudienceQrBadge(this);
    store_.setStatusListener([this](bool ok) {
        QMetaObject::invokeMethod(
            this, [this, ok] { setWarningVisible(!ok); }, Qt::QueuedConnection);
    });

    connect(title_, &QLineEdit::textChanged, this, &MainWindow::titleEdited);
    connect(&grid(), &GridModel::cellEdited, this, &MainWindow::cellEdited);
    connect(&grid(), &GridModel::editRefused, this, [this](const QString& reason) {
        setPassingNotice(QStringLiteral("edit"), notSaved(reason));
    });
    connect(&grid(), &GridModel::editAdjusted, this,
            [this](const QString& notice) { setPassingNotice(QStringLiteral("edit"), notice); });
    installInteractions();
    installBoardKeys();

    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto* nextScreen = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    connect(nextScreen, &QShortcut::activated, this, &MainWindow::moveToNextScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &MainWindow::screenRemoved);

    highlight_ = new QTimer(this);
    highlight_->setObjectName(QStringLiteral("时钟2"));
    connect(highlight_, &QTimer::timeout, this, [this] { boardTable_.blink(); });
    highlight_->start(500);
    engine_.addObserver(this);
}

// The engine and the store are held by reference and have to outlive the window. Both still point
// back to it here, and a later callback would reach a destroyed object.
MainWindow::~MainWindow() {
    engine_.removeObserver(this);
    store_.setStatusListener({});
}

// The styles have to be read first, because layoutBoard takes colours, fonts and texts from them.
void MainWindow::start() {
    readStyles(styles(), store_);
    layoutBoard();
    // The hall sees the board: no blinking caret in the title until the operator clicks it.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
}

namespace {

// A colour for a widget's two roles of one kind: its own and its text field's.
void setColours(QWidget* widget, QPalette::ColorRole own, QPalette::ColorRole field, int32_t bgr) {
    // Changes a copy of the present palette, so that setting the background leaves the text colour
    // alone and the other way round.
    QPalette p = widget->palette();
    const QColor colour = colourFromBgr(bgr);
    p.setColor(own, colour);
    p.setColor(field, colour);
    widget->setPalette(p);
}

} // namespace

// Before the window is shown this just sets its screen and geometry, leaving the layout to
// start(). Once it is visible the board is laid out anew, after setScreen, because layoutBoard
// measures the screen the window is on.
void MainWindow::placeOnScreen(QScreen* screen) {
    if (!screen)
        return;
    setScreen(screen);
    setGeometry(screen->geometry());
    if (isVisible()) {
        layoutBoard();
        showFullScreen();
    }
}

void MainWindow::moveToNextScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return;
    // The remainder wraps from the last screen to the first: with three screens, index 2 leads to
    // 0. A screen not in the list gives -1 and so leads to 0 as well.
    const qsizetype here = screens.indexOf(screen());
    placeOnScreen(screens[(here + 1) % screens.size()]);
    // A move the operator asked for is stored; placeOnScreen by itself stores nothing, so other
    // callers leave the remembered screen as it is.
    rememberScreen();
}

void MainWindow::rememberScreen() {
    if (screen())
        store_.write(keys::boardScreen(), gbk::encode(screen()->name()));
}

void MainWindow::screenRemoved(QScreen* removed) {
    // The projector was unplugged: the board is laid out on a screen that is left (the
    // window system may have moved it already). The remembered screen stays, so the next
    // start finds the projector again.
    for (QScreen* left : QGuiApplication::screens())
        if (left != removed && (left == screen() || screen() == removed)) {
            // If the window is already on a remaining screen, that one is the match; if it still
            // reports the removed one, the first remaining screen is taken.
            placeOnScreen(left);
            return;
        }
}

void MainWindow::setBackground(QWidget* widget, int32_t bgr) {
    setColours(widget, QPalette::Window, QPalette::Base, bgr);
    // Without this a child widget would not paint its Window colour and its parent would show
    // through.
    widget->setAutoFillBackground(true);
}

void MainWindow::setTextColour(QWidget* widget, int32_t bgr) {
    setColours(widget, QPalette::WindowText, QPalette::Text, bgr);
}

QLineEdit* MainWindow::copyTemplate() {
    auto* box = new QLineEdit(this);
    box->setObjectName(template_->objectName());
    box->setFrame(template_->hasFrame());
    box->setVisible(false);
    refuseUnkeptText(box);
    connect(box, &QLineEdit::textChanged, this,
            [this, box](const QString& text) { headerEdited(box, text); });
    box->installEventFilter(this);
    return box;
}

void MainWindow::refuseUnkeptText(QLineEdit* box) {
    box->setValidator(new EnteredTextValidator(box, [this](const QString& why) {
        setPassingNotice(QStringLiteral("edit"), notSaved(why));
    }));
}

void MainWindow::layoutBoard() {
    // The board is read from the file again, which must hold every font chosen so far.
    emit aboutToLayout();
    // The stored settings take effect; the refreshed board reaches the table once it is laid
    // out, when this transaction ends.
    ContestEngine::Transaction transaction(engine_);
    engine_.layout();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // 1. The window covers its screen.
    setGeometry(area);
    const LayoutGeometry g = computeLayout(area.width(), area.height(), engine_.state().settings);
    // 2. Title box.
    title_->setGeometry(g.title.left, g.title.top, g.title.width, g.title.height);
    setBackground(title_, windowBackground_);
    layoutTable(g);
    // 10. Styles #1, #2, #3.
    windowBackground_ = styles().style(1).colour;
    setBackground(this, windowBackground_);
    title_->setFont(toQFont(styles().style(2).font));
    setTextColour(title_, styles().style(2).colour);
    title_->setText(gbk::decode(styles().style(2).text));
    titleEdited(title_->text()); // fits the title even when its text did not change
    setBackground(table_, styles().style(3).colour);
    // 11. Template width.
    template_->setGeometry(g.templateBox.left, g.templateBox.top, g.templateBox.width, 40);
    // 12. Transparent label.
    label_->setGeometry(g.label.left, g.label.top, g.label.width, g.label.height);
    label_->setFont(toQFont(styles().style(11).font));
    setTextColour(label_, styles().style(11).colour);
    label_->setText(tr("1#选手"));
    layoutHeaderBoxes(g);
    // 14. Final table size, clear of the audience's code.
    layout_ = g;
    audienceQr_->place(area.size());
    placeTable();
    placeNotices();
    // 15. The cells' stored styles; their texts follow with the refreshed board.
    templateLeft_ = g.templateBox.left;
    templateWidth_ = g.templateBox.width;
    boardTable_.loadCellStyles();
    showClock();
    update();
}

void MainWindow::layoutTable(const LayoutGeometry& g) {
    // 4-7. Template, table.
    template_->hide();
    // Just the position is new here; the template keeps its old width until step 11.
    template_->setGeometry(g.templateBox.left, g.templateBox.top, template_->width(), 40);
    table_->setGeometry(g.table.left, g.table.top, g.table.width, g.table.height);
    boardTable_.applyTableLayout(g);
    table_->horizontalHeader()->setDefaultSectionSize(g.columnWidth);
    table_->verticalHeader()->setDefaultSectionSize(g.rowHeight);
    for (int c = 0; c < g.columnCount; ++c)
        table_->setColumnWidth(c, g.columnWidth);
    for (int r = 0; r < g.rowCount; ++r)
        table_->setRowHeight(r, g.rowHeight);
    // Set at every layout: it polishes the table again, which also settles its scroll bars
    // for the new geometry (without it a stale horizontal bar cuts off the last row).
    table_->setStyleSheet(QStringLiteral("QTableView { gridline-color: #FFFFFF; }"));
}

// Starts from the full layout in layout_ each time instead of the table's present size, so the
// table grows back when the badge is hidden. Only heights differ from that layout, so the column
// widths need no second pass.
void MainWindow::placeTable() {
    if (layout_.rowCount <= 0)
        return; // not laid out yet
    // Stays empty while the badge is hidden, and clearCorner then returns the layout unchanged.
    Rect corner;
    // Asks whether the badge would show if the window did, so the answer also holds during a
    // layout before the window is shown.
    if (audienceQr_->isVisibleTo(this)) {
        const QRect r = audienceQr_->geometry();
        corner = {r.left(), r.top(), r.width(), r.height()};
    }
    const LayoutGeometry g = clearCorner(layout_, corner);
    table_->verticalHeader()->setDefaultSectionSize(g.rowHeight);
    for (int r = 0; r < g.rowCount; ++r)
        table_->setRowHeight(r, g.rowHeight);
    table_->setGeometry(g.tableFinal.left, g.tableFinal.top, g.tableFinal.width,
                        g.tableFinal.height);
}

void MainWindow::layoutHeaderBoxes(const LayoutGeometry& g) {
    // 13. Header boxes, made once and reused.
    if (headers_.isEmpty())
        for (int j = 1; j <= kColumnGroups; ++j)
            headers_.append(copyTemplate());
    for (int j = 1; j <= kColumnGroups; ++j) {
        QLineEdit* box = headers_[j - 1];
        const auto group = static_cast<ColumnGroup>(j - 1);
        const int number = headingStyleNumber(group);
        const TextStyle& style = styles().style(number);
        box->setGeometry(g.templateBox.left, g.templateBox.top, g.templateBox.width, 40);
        box->setVisible(true);
        setBackground(box, styles().style(3).colour);
        box->setProperty("tag", QString::number(number));
        // The 扣分 box says what its column holds; its text is no style's to edit.
        box->setReadOnly(group == ColumnGroup::Deduction);
        box->setAlignment(Qt::AlignCenter);
        QFont font = toQFont(style.font);
        font.setPointSize(std::max(1, g.headerFontSize));
        box->setFont(font);
        setTextColour(box, style.colour);
        box->setText(gbk::decode(headingText(styles(), group)));
    }
}

void MainWindow::boardRefreshed() {
    const auto boxes = placeHeaderBoxes(templateLeft_, templateWidth_, engine_.state().settings);
    for (int j = 0; j < kColumnGroups && j < headers_.size(); ++j) {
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

void MainWindow::headerTextChanged(int box, const QByteArray& text) {
    if (box < 1 || box > static_cast<int>(ColumnGroup::Rank) + 1) // the earlier board's boxes
        return;
    const QString shown = gbk::decode(text);
    if (headers_[box - 1]->text() != shown)
        headers_[box - 1]->setText(shown);
}

void MainWindow::titleEdited(const QString& text) {
    // Shown again at a layout, the title keeps its stored bytes: only an edit changes them.
    const QByteArray bytes = gbk::encodeKeeping(text, styles().style(2).text);
    // The width comes from the GBK bytes, two for a Chinese character and one for a Latin letter:
    // four Chinese characters at size 30 give 240 pixels.
    const Rect fitted = fitTitle(width(), byteLength(bytes), styles().style(2).font.size,
                                 {title_->x(), title_->y(), title_->width(), title_->height()});
    title_->setGeometry(fitted.left, fitted.top, fitted.width, fitted.height);
    setBackground(title_, windowBackground_);
    // Kept in memory too, so a later layout shows the title as typed.
    styles().style(2).text = bytes;
    engine_.editStyleText(2, bytes);
}

void MainWindow::headerEdited(QLineEdit* box, const QString& text) {
    const int k = box->property("tag").toString().toInt();
    if (box->isReadOnly() || k < 5 || k > 10)
        return;
    const QByteArray bytes = gbk::encodeKeeping(text, styles().style(k).text);
    styles().style(k).text = bytes;
    engine_.editStyleText(k, bytes);
}

void MainWindow::cellEdited(int row, int column) {
    // The cell actually edited is stored, however the operator reached it.
    const int b = ColumnMap(engine_.state().settings).boardColumn(column + 1);
    if (b == 0 || b > kBoardSize)
        return;
    engine_.editCell(row + 1, b, grid().text(row, column));
}

void MainWindow::setWarningVisible(bool visible) {
    if (visible && warning_->styleSheet().isEmpty()) {
        useMixedTextFace(warning_);
        warning_->setStyleSheet(QStringLiteral(
            "background: rgba(120,0,0,200); color: white; padding: 4px 8px; border-radius: 4px;"));
    }
    warning_->setVisible(visible);
    placeNotices();
}

void MainWindow::computedWithoutDrops(const QList<int>& contestants) {
    QStringList numbers;
    for (const int n : contestants)
        numbers.append(QString::number(n));
    setNotice(QStringLiteral("drops"),
              numbers.isEmpty()
                  ? QString()
                  : tr("未指定去掉的最高分或最低分就计算了得分：%1 号选手。"
                       "这些选手的得分没有减去分，却按去分后的人数平均（去分方式：主持人指定）")
                        .arg(numbers.join(tr("、"))));
}

// Each id has one label, found again by its name: "paste" becomes "notice-paste". It is made at
// the first text that is not empty and then reused; an empty text hides it without deleting it, so
// its place in the order stays.
void MainWindow::setNotice(const QString& id, const QString& text) {
    const QString name = QStringLiteral("notice-") + id;
    QLabel* notice = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    if (!notice) {
        if (text.isEmpty())
            return;
        notice = new QLabel(this);
        notice->setObjectName(name);
        useMixedTextFace(notice);
        notice->setStyleSheet(QStringLiteral(
            "background: rgba(60,60,60,200); color: white; padding: 4px 8px; border-radius: 4px;"));
        notices_.append(notice);
    }
    notice->setText(text);
    notice->setVisible(!text.isEmpty());
    placeNotices();
}

void MainWindow::placeNotices() {
    // Stacked upwards from the lower left corner, the save warning lowest.
    int bottom = height() - 8;
    QList<QLabel*> labels{warning_};
    labels += notices_;
    for (QLabel* label : labels) {
        // A hidden one is placed when it is shown, which comes here again.
        if (!label->isVisibleTo(this))
            continue;
        label->adjustSize();
        label->move(8, bottom - label->height());
        label->raise();
        bottom -= label->height() + 4;
    }
}

// The colour is kept as well as shown, because titleEdited paints the title with windowBackground_
// again at each edit.
void MainWindow::setWindowBackground(int32_t bgr) {
    windowBackground_ = bgr;
    setBackground(this, bgr);
    setBackground(title_, bgr);
}

// Reads style 2 as it stands in memory, so a new font or colour has to be put there before this
// call.
void MainWindow::applyTitleStyle() {
    title_->setFont(toQFont(styles().style(2).font));
    setTextColour(title_, styles().style(2).colour);
    titleEdited(title_->text()); // the width follows the font size
}

} // namespace sb
