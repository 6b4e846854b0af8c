#include "formatsettingswindow.h"

#include "board/boardkeys.h"
#include "cellstyles.h"
#include "choosers.h"
#include "core/convert.h"
#include "operatordesk.h"
#include "placement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <algorithm>

namespace sb {
namespace {

// The design's panel, and below it the list of the operator's keys.
constexpr int kKeyLine = 17;
constexpr QSize kSize(151, 384 + 8 + kKeyLine * (1 + static_cast<int>(std::size(kBoardKeys))));

// Setting the role without naming a colour group changes the active, inactive and disabled colours
// alike. A disabled button therefore no longer greys itself, and callers must pass the grey
// whenever they disable one.
void setCaptionColour(QPushButton* button, QRgb rgb) {
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, QColor(rgb));
    button->setPalette(p);
}

} // namespace

FormatSettingsWindow::FormatSettingsWindow(OperatorDesk& desk, int mask, int styleNumber)
    : ToolWindow(&desk.main()), desk_(desk), main_(desk.main()), mask_(mask),
      styleNumber_(styleNumber) {
    setObjectName(QStringLiteral("FormatSettingsWindow"));
    showTitle(this, context(), QT_TR_NOOP("格式设置"));
    setFixedSize(kSize);

    backgroundGroup_ = addGroup("分组框_背景颜色", {0, -6, 159, 40});
    textGroup_ = addGroup("分组框_文字", {-8, 28, 176, 44});
    tableGroup_ = addGroup("分组框_表格设置", {0, 72, 152, 128});
    QGroupBox* teamGroup = addGroup("分组框_参赛队设置", {-10, 197, 176, 187});

    connect(addButton(backgroundGroup_, "按钮_背景颜色", QT_TR_NOOP("背景颜色"), {8, 15, 137, 24}),
            &QPushButton::clicked, this, &FormatSettingsWindow::chooseBackground);
    connect(
        addButton(textGroup_, "按钮_标题字体设置", QT_TR_NOOP("标题字体设置"), {16, 10, 137, 24}),
        &QPushButton::clicked, this, &FormatSettingsWindow::chooseStyleFont);
    connect(
        addButton(tableGroup_, "按钮_表格背景颜色", QT_TR_NOOP("表格背景颜色"), {8, 9, 137, 31}),
        &QPushButton::clicked, this, &FormatSettingsWindow::chooseTableBackground);
    connect(addButton(tableGroup_, "按钮_表格选择区域颜色", QT_TR_NOOP("表格选择区域颜色"),
                      {8, 34, 137, 31}),
            &QPushButton::clicked, this, &FormatSettingsWindow::chooseRangeColour);
    connect(addButton(tableGroup_, "按钮_表格选择区域对齐方式", QT_TR_NOOP("表格选择区域对齐方式"),
                      {9, 60, 137, 31}),
            &QPushButton::clicked, &desk_, &OperatorDesk::openAlignmentWindow);
    connect(addButton(tableGroup_, "按钮_表格选择区域字体", QT_TR_NOOP("表格选择区域字体"),
                      {8, 86, 137, 31}),
            &QPushButton::clicked, this, &FormatSettingsWindow::chooseRangeFont);
    connect(addButton(teamGroup, "按钮_标题字体设置2", QT_TR_NOOP("参赛队设置"), {16, 10, 137, 33}),
            &QPushButton::clicked, &desk_, &OperatorDesk::openCompetitionSettings);
    QPushButton* history =
        addButton(teamGroup, "按钮_历史记录", QT_TR_NOOP("历史记录"), {16, 44, 137, 33});
    connect(history, &QPushButton::clicked, &desk_, &OperatorDesk::openHistoryWindow);
    QPushButton* terminals =
        addButton(teamGroup, "按钮_终端链接", QT_TR_NOOP("终端链接"), {16, 78, 137, 33});
    connect(terminals, &QPushButton::clicked, &desk_, &OperatorDesk::openTerminalsWindow);
    connect(
        addButton(teamGroup, "按钮_导入选手名单", QT_TR_NOOP("导入选手名单"), {16, 112, 137, 33}),
        &QPushButton::clicked, &desk_, &OperatorDesk::openImportWindow);
    QPushButton* backup =
        addButton(teamGroup, "按钮_备份比赛", QT_TR_NOOP("备份比赛"), {16, 146, 137, 33});
    connect(backup, &QPushButton::clicked, &desk_, &OperatorDesk::backUp);

    addKeyList();

    // Only the groups that fit the element called up on can be pressed; team settings always.
    enableGroup(backgroundGroup_, mask % 10 == 1);
    enableGroup(textGroup_, mask % 100 / 10 == 1);
    enableGroup(tableGroup_, mask % 1000 / 100 == 1);
    // The history needs the contest record, which not every board keeps.
    history->setEnabled(desk_.history().available());
    // The links come from the terminals' server, which a board may run without.
    terminals->setEnabled(desk_.terminalLinks() != nullptr);
    backup->setEnabled(desk_.canBackUp());
    for (QPushButton* button : {history, terminals, backup})
        setCaptionColour(button, button->isEnabled() ? qRgb(0, 0, 0) : qRgb(192, 192, 192));

    // As wide as its longest caption needs in the language chosen, then at the cursor,
    // extending towards the middle of the board.
    fitTextsToWidgets(this, kSize);
    const QPoint cursor = QCursor::pos();
    const QPoint onBoard = panelPosition(cursor - main_.pos(), main_.size(), size());
    setGeometry({keepOnScreen(onBoard + main_.pos(), size(), cursorScreen()), size()});
}

void FormatSettingsWindow::retranslate() {
    showKeyTexts();
    fitTextsToWidgets(this, kSize);
}

// Each line names its key and, in the board's language, what it does.
void FormatSettingsWindow::showKeyTexts() {
    for (const BoardKey& key : kBoardKeys)
        if (auto* line =
                findChild<QLabel*>(QStringLiteral("快捷键_") + QString::fromLatin1(key.name)))
            line->setText(QStringLiteral("%1  %2").arg(
                QKeySequence(key.key).toString(QKeySequence::NativeText),
                QCoreApplication::translate("BoardKeys", key.caption)));
}

void FormatSettingsWindow::addKeyList() {
    // From the table the board's shortcuts are made from, so the list is what the keys do.
    QGroupBox* keys = addGroup("分组框_快捷键", {0, 384, 151, kSize.height() - 384});
    auto* heading = new QLabel(keys);
    showText(heading, "BoardKeys", QT_TRANSLATE_NOOP("BoardKeys", "记分板快捷键"));
    heading->setGeometry(8, 2, 137, kKeyLine);
    int y = 2 + kKeyLine;
    for (const BoardKey& key : kBoardKeys) {
        auto* line = new QLabel(keys);
        line->setObjectName(QStringLiteral("快捷键_") + QString::fromLatin1(key.name));
        line->setGeometry(8, y, 140, kKeyLine);
        y += kKeyLine;
    }
    showKeyTexts();
}

QGroupBox* FormatSettingsWindow::addGroup(const char* name, QRect rect) {
    auto* group = new QGroupBox(this);
    group->setObjectName(QString::fromUtf8(name));
    group->setFlat(true);
    group->setGeometry(rect);
    return group;
}

QPushButton* FormatSettingsWindow::addButton(QGroupBox* group, const char* name,
                                             const char* caption, QRect rect) {
    auto* button = new QPushButton(group);
    showText(button, context(), caption);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(rect);
    return button;
}

// Disabling the group disables its buttons too, but their captions need recolouring one by one
// because setCaptionColour fixes the colour for every state. Call it after the group's buttons are
// added, as findChildren sees only those that exist.
void FormatSettingsWindow::enableGroup(QGroupBox* group, bool enabled) {
    group->setEnabled(enabled);
    for (QPushButton* button : group->findChildren<QPushButton*>())
        setCaptionColour(button, enabled ? qRgb(0, 0, 0) : qRgb(192, 192, 192));
}

// Takes along two of the windows opened from this panel, the competition settings and the
// alignment window.
void FormatSettingsWindow::closing() {
    desk_.closeCompetitionSettings();
    desk_.closeAlignmentWindow();
}

void FormatSettingsWindow::chooseBackground() {
    chooseStyleColour(styleNumber_);
}

// The table background is always style #3, whatever element the panel was called up on. The member
// is changed as well, so styleNumber() reports 3 from here on.
void FormatSettingsWindow::chooseTableBackground() {
    styleNumber_ = 3;
    chooseStyleColour(3);
}

void FormatSettingsWindow::chooseStyleColour(int n) {
    // A number outside the styles is moved to the nearest one, so 0 edits style #1 instead of
    // indexing outside the range.
    n = std::clamp(n, 1, kStyleCount);
    TextStyle& style = main_.styles().style(n);
    // The test is whether a colour was chosen, not its value: black is 0 and still counts as a
    // choice.
    if (const std::optional<int32_t> chosen = chooseColour(this, style.colour)) {
        style.colour = *chosen;
        desk_.store().write(keys::styleColour(n), convert::intText(*chosen));
        // Style #1 is painted as the window background and style #3 comes in through the layout.
        // Any other number is only kept in memory and stored here.
        if (n == 1)
            main_.setWindowBackground(*chosen);
        else if (n == 3)
            main_.layoutBoard();
    }
    desk_.closeFormatWindow();
}

void FormatSettingsWindow::chooseRangeColour() {
    // Style #10 is the sixth header box's text colour; a cell colour leaves it alone.
    if (const std::optional<int32_t> chosen = chooseColour(this, main_.styles().style(10).colour))
        applyRangeBackground(main_, desk_.store(), *chosen);
    desk_.closeFormatWindow();
}

// Edits the font and colour of the style the panel was called up on. The title (#2) is restyled at
// once inside the batch; styles #5 to #11 show only through a new layout, which runs after the
// panel is closed, and after a cancel too.
void FormatSettingsWindow::chooseStyleFont() {
    const int n = std::clamp(styleNumber_, 1, kStyleCount);
    TextStyle& style = main_.styles().style(n);
    const std::optional<FontChoice> chosen = chooseFont(this, {style.font, style.colour});
    if (chosen) {
        using namespace convert;
        // The next assignment replaces the whole FontSpec, angle included. The angle is not among
        // the values written below, so it is carried over from the old font to keep memory in step
        // with the store.
        const int32_t angle = style.font.angle;
        style.font = chosen->font;
        style.font.angle = angle;
        style.colour = chosen->colour;
        SettingsStore& store = desk_.store();
        // Lives to the end of this block, so all seven writes of the style fall within one batch,
        // which ends before the panel closes and the board is laid out.
        WriteBatch batch(store);
        store.write(keys::styleFace(n), style.font.faceName);
        store.write(keys::styleSize(n), intText(style.font.size));
        store.write(keys::styleColour(n), intText(style.colour));
        // The flags are integers and only exactly 1 counts as on; any other value is stored as
        // off.
        store.write(keys::styleStrikeout(n), flagText(style.font.strikeout == 1));
        store.write(keys::styleBold(n), flagText(style.font.bold == 1));
        store.write(keys::styleUnderline(n), flagText(style.font.underline == 1));
        store.write(keys::styleItalic(n), flagText(style.font.italic == 1));
        if (n == 2)
            main_.applyTitleStyle();
    }
    desk_.closeFormatWindow();
    // The header boxes and the label take their styles from the layout.
    if (n >= 5 && n <= 11)
        main_.layoutBoard();
}

void FormatSettingsWindow::chooseRangeFont() {
    const CellRange range = main_.selection();
    // The top left cell of the selection supplies what the chooser opens with. cellStyle counts
    // from 1 and the selection from 0, hence the + 1; storedStyleBits below takes the indexes from
    // 0 as they are. For the first cell that is cellStyle(1, 1) but storedStyleBits(0, 0). The
    // style is copied, so setting the flags does not alter the board's own.
    TextStyle first = main_.styles().cellStyle(range.firstRow + 1, range.firstColumn + 1).style;
    // The style bits are not kept in memory after a layout; the stored ones are the cell's,
    // so a bold cell does not turn plain when the operator changes only its size.
    setStyleFlags(first.font,
                  main_.boardTable().storedStyleBits(range.firstRow, range.firstColumn));
    const std::optional<FontChoice> chosen = chooseFont(this, {first.font, first.colour});
    if (!chosen)
        return; // nothing changes and the panel stays open
    // The chosen font goes to the whole selection, not just to the cell it was read from, and is
    // saved through the desk's cell font saver.
    applyRangeFont(main_, desk_.cellFontSaver(), *chosen);
    desk_.closeFormatWindow();
}

} // namespace sb
