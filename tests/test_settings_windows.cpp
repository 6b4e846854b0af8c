// The format panel's choosers, the competition settings window, the alignment window and the
// range font pass, driven through the real main window.
#include "boardfixture.h"
#include "core/convert.h"
#include "core/inidocument.h"
#include "operator/alignmentwindow.h"
#include "operator/cellstyles.h"
#include "operator/competitionsettingswindow.h"
#include "operator/formatsettingswindow.h"
#include "terminals/udp/messages.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

using namespace sb;
using sbtest::g;

namespace {

// Drives the operator's formatting tools as a user would: a right press opens the panel, a button
// found by its object name is clicked, and the result is compared in the settings, the widgets or
// grid, and often the file on disk. A chooser's answer is queued in ChooserScript before the click
// that opens it. Range fonts are written by a background pass, so a test waits for the saver, or
// lays the board out, before reading them back. Grid and drag coordinates count from 0, while cell
// keys and cell styles count from 1.
class FormatPanel : public sbtest::BoardFixture {
  protected:
    // Stops with a failure when the button is missing or disabled, since Qt drops clicks on a
    // disabled widget and the test would then fail somewhere less telling. ASSERT returns from
    // this helper alone, so the calling test still runs on.
    void clickOnPanel(const char* button) {
        auto* b = onPanel<QPushButton>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The press lands on cell (1, 1) whatever is selected. Tests that need a range drag it first
    // and rely on this press leaving the selection and the cursor cell as they are.
    void openOnTable() { rightPress(viewport(), cellCentre(1, 1)); }
};

// The settings file as it is on disk, parsed apart from the store, so that a value the store
// holds only in memory does not pass for a stored one.
class FileOnDisk {
  public:
    // Reads and parses the file once, so the object is a snapshot: build it after the writes to be
    // checked, and build a new one after later writes.
    explicit FileOnDisk(const sbtest::TempSettings& settings)
        : document_(IniDocument::parse(settings.read())) {}
    // nullopt when the file does not hold the key.
    std::optional<QByteArray> value(const SettingKey& key) const {
        const auto v = document_.value(key.section, key.name);
        return v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt;
    }
    // The file's value, or the key's default where the file has none: a value equal to the
    // default of a key the file lacks is not written.
    QByteArray inEffect(const SettingKey& key) const { return value(key).value_or(key.fallback); }

  private:
    IniDocument document_;
};

// Parses the file anew on each call, so two calls around a click can see different values.
std::optional<QByteArray> inFile(const sbtest::TempSettings& settings, const SettingKey& key) {
    return FileOnDisk(settings).value(key);
}

// Bold, underlined, 30 point and red. Colours keep red in the low byte, so 0x0000FF is QColor(255,
// 0, 0) and is stored as the decimal text 255. Italic and strikeout keep their defaults, which the
// title test expects to be stored as off.
FontChoice heavyFont() {
    FontChoice c;
    c.font.faceName = g("黑体");
    c.font.size = 30;
    c.font.bold = 1;
    c.font.underline = 1;
    c.colour = 0x0000FF;
    return c;
}

TEST_F(FormatPanel, TitleFontWritesTheSevenKeysOfStyle2AndACancelWritesNothing) {
    rightPress(window->titleBox());
    ChooserScript::answerNextFont(heavyFont());
    clickOnPanel("按钮_标题字体设置");
    EXPECT_EQ(ChooserScript::lastFontShown()->font.size, 20) << "opens on style #2 as stored";

    // Flags are stored as the words 真 and 假, numbers as decimal text. The two flags heavyFont()
    // leaves unset are listed too, because the chooser's result is stored as a whole and not just
    // where it differs.
    const std::pair<SettingKey, QByteArray> expected[] = {
        {keys::styleFace(2), g("黑体")}, {keys::styleSize(2), "30"},
        {keys::styleColour(2), "255"},   {keys::styleStrikeout(2), g("假")},
        {keys::styleBold(2), g("真")},   {keys::styleUnderline(2), g("真")},
        {keys::styleItalic(2), g("假")},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(read(key), value) << sbtest::u(key.name);
    QLineEdit* title = window->titleBox();
    EXPECT_EQ(title->font().pointSize(), 30);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::Text), QColor(255, 0, 0));
    // The width is the title's GBK byte count times the point size, with a floor of 200. A Chinese
    // character takes two bytes, so ten of them at 30 points give 20 * 30 = 600, while six bytes
    // would give 180 and be raised to 200.
    EXPECT_EQ(title->width(), std::max(200, int(gbk::encode(title->text()).size()) * 30));
    EXPECT_EQ(panel(), nullptr);

    // The whole file is compared byte for byte, so a cancel that rewrote a key outside the seven
    // would show as well.
    const QByteArray before = settings.read();
    rightPress(window->titleBox());
    ChooserScript::answerNextFont(std::nullopt);
    clickOnPanel("按钮_标题字体设置");
    EXPECT_EQ(settings.read(), before);
    EXPECT_EQ(panel(), nullptr) << "a cancelled chooser still closes the panel";
}

TEST_F(FormatPanel, HeaderFontIsAppliedByTheLayout) {
    // The header box at index 5 takes its font from style 10, which is why the key checked below
    // is styleItalic(10).
    rightPress(window->headerBoxes()[5]);
    // Italic is added because heavyFont() leaves it off, so the box can be italic afterwards only
    // through this choice.
    FontChoice italic = heavyFont();
    italic.font.italic = 1;
    ChooserScript::answerNextFont(italic);
    clickOnPanel("按钮_标题字体设置");
    EXPECT_EQ(read(keys::styleItalic(10)), g("真"));
    EXPECT_TRUE(window->headerBoxes()[5]->font().italic());
    EXPECT_EQ(window->headerBoxes()[5]->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(FormatPanel, WindowBackgroundColourRepaintsTheTitleBackground) {
    rightPress(window, background());
    // Three different bytes make a swapped channel order visible: 0x99 is red, 0x66 green and 0x33
    // blue. The stored form is the same number in decimal, 0x336699 = 3368601.
    ChooserScript::answerNextColour(0x336699);
    clickOnPanel("按钮_背景颜色");
    const QColor chosen = colourFromBgr(0x336699);
    EXPECT_EQ(window->palette().color(QPalette::Window), chosen);
    EXPECT_EQ(window->titleBox()->palette().color(QPalette::Base), chosen);
    EXPECT_EQ(read(keys::styleColour(1)), "3368601");
    EXPECT_EQ(panel(), nullptr);
}

// One colour, stored under style 3, has to reach both the table and the header boxes. Its decimal
// form is 0x202020 = 2105376.
TEST_F(FormatPanel, TableBackgroundColourRelaysTheBoard) {
    openOnTable();
    ChooserScript::answerNextColour(0x202020);
    clickOnPanel("按钮_表格背景颜色");
    EXPECT_EQ(read(keys::styleColour(3)), "2105376");
    EXPECT_EQ(window->table()->palette().color(QPalette::Base), colourFromBgr(0x202020));
    EXPECT_EQ(window->headerBoxes()[0]->palette().color(QPalette::Base), colourFromBgr(0x202020));
}

// Both buttons are pressed twice without closing anything in between. Counting the main window's
// children catches a second window that the desk's own accessors, which return one pointer each,
// would not reveal.
TEST_F(FormatPanel, SecondPressOfAWindowButtonRaisesTheOpenWindow) {
    openOnTable();
    clickOnPanel("按钮_标题字体设置2");
    clickOnPanel("按钮_标题字体设置2");
    clickOnPanel("按钮_表格选择区域对齐方式");
    clickOnPanel("按钮_表格选择区域对齐方式");
    EXPECT_EQ(window->findChildren<CompetitionSettingsWindow*>().size(), 1);
    EXPECT_EQ(window->findChildren<AlignmentWindow*>().size(), 1);
    EXPECT_NE(panel(), nullptr) << "opening them keeps the panel";
    EXPECT_NE(desk().competitionSettingsWindow(), nullptr);
    EXPECT_NE(desk().alignmentWindow(), nullptr);
}

// Nothing is picked in the dialog, so the choice read back must equal the one passed in. A
// conversion to QFont and back that lost a flag, the size or the colour would break the equality.
TEST(FontChooser, ReportsFaceSizeFlagsAndColourAsOpened) {
    FontChoice initial;
    initial.font.faceName = g("WenQuanYi Zen Hei");
    initial.font.size = 26;
    initial.font.italic = 1;
    initial.font.strikeout = 1;
    initial.colour = 0x123456;
    FontChooserDialog dialog(initial);
    EXPECT_EQ(dialog.objectName(), QString::fromUtf8("通用对话框1"));
    EXPECT_EQ(dialog.choice(), initial);

    // Italic and strikeout go off while bold and underline go on, so a flag that is stuck at one
    // value cannot pass both rounds.
    initial.font.italic = 0;
    initial.font.bold = 1;
    initial.font.underline = 1;
    initial.font.strikeout = 0;
    EXPECT_EQ(FontChooserDialog(initial).choice(), initial);
}

// The operator picks an entry in one of the font dialog's lists (family, style or size),
// found by an entry only that list holds.
void pickInFontDialog(FontChooserDialog& dialog, const QString& listHolding, const QString& entry) {
    // The dialog's lists are told apart by content, as in "Bold" for the styles or "72" for the
    // sizes, so the lookup does not depend on their order or on object names inside Qt. The
    // function returns void because the ASSERT and FAIL macros need that, which also keeps them
    // out of the caller's lambda that returns a value.
    for (QListView* list : dialog.findChild<QFontDialog*>()->findChildren<QListView*>()) {
        // The search starts at row 0 and stops at the first exact hit, so an entry that merely
        // contains the text does not select the wrong list.
        const QModelIndexList held = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, listHolding, 1, Qt::MatchExactly);
        if (held.isEmpty())
            continue;
        const QModelIndexList picked = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
        ASSERT_FALSE(picked.isEmpty()) << entry.toStdString();
        // Setting the current index stands in for the operator's click and makes the dialog take
        // over the entry.
        list->setCurrentIndex(picked.front());
        return;
    }
    FAIL() << "no list holds " << listHolding.toStdString();
}

// An installed family with a "Bold" style and a regular one of its own (DejaVu Sans has Book).
std::pair<QString, QString> familyWithBoldAndRegular() {
    // Goes by the bold and italic properties of a style and not by its name, since the regular
    // style may be called Book, Regular or something else. Returns two empty strings when no
    // installed family qualifies, which the caller has to check.
    for (const QString& family : QFontDatabase::families()) {
        const QStringList styles = QFontDatabase::styles(family);
        if (!styles.contains(QStringLiteral("Bold")))
            continue;
        for (const QString& style : styles)
            if (!QFontDatabase::bold(family, style) && !QFontDatabase::italic(family, style))
                return {family, style};
    }
    return {};
}

TEST_F(FormatPanel, FontChooserGoesBackToRegularAndKeepsBoldTheFaceLacks) {
    const auto [family, regular] = familyWithBoldAndRegular();
    ASSERT_FALSE(family.isEmpty()) << "needs a font with a bold and a regular style";
    const struct {
        QString face;
        QString list; // an entry only the list to pick in holds
        QString pick;
        const char* storedBold;
        const char* storedSize;
    } cases[] = {
        // The family's own regular style after its bold one clears bold.
        {family, QStringLiteral("Bold"), regular, "假", "30"},
        // A face with no bold style is drawn bold by the board: another size keeps it bold.
        {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("72"), QStringLiteral("28"), "真",
         "28"},
    };
    // Each case first stores a bold font for the title, then reopens the chooser on it and changes
    // a single list entry. The first case changes the style and must keep size 30; the second
    // changes the size to 28 and must keep bold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face.toStdString());
        FontChoice bold = heavyFont();
        bold.font.faceName = gbk::encode(c.face);
        rightPress(window->titleBox());
        ChooserScript::answerNextFont(bold);
        clickOnPanel("按钮_标题字体设置");
        // Makes sure bold really is in the file before the second choice, or the case expecting it
        // to be cleared could pass without anything having been cleared.
        ASSERT_EQ(inFile(settings, keys::styleBold(2)), g("真"));

        rightPress(window->titleBox());
        // The answer is worked out when the chooser opens: a real dialog is built on the font the
        // panel passes in, one entry is picked, and the dialog's own reading of the result is
        // returned.
        ChooserScript::answerNextFont([&](const FontChoice& shown) -> std::optional<FontChoice> {
            FontChooserDialog dialog(shown);
            pickInFontDialog(dialog, c.list, c.pick);
            return dialog.choice();
        });
        clickOnPanel("按钮_标题字体设置");
        // Reads the file without falling back to the default. The key already holds 真 at this
        // point, so an off flag has to be written over it and cannot be left out as equal to the
        // default.
        EXPECT_EQ(inFile(settings, keys::styleBold(2)), g(c.storedBold));
        EXPECT_EQ(inFile(settings, keys::styleSize(2)), c.storedSize);
        // The std::string makes this compare the text; two const char pointers would be compared
        // by address.
        EXPECT_EQ(window->titleBox()->font().bold(), c.storedBold == std::string("真"));
    }
}

// ---- Range fonts ----

using CellFont = FormatPanel;

// All 400 cells' fonts in the file on disk are the ones the table shows.
void expectFileHoldsTableFonts(const sbtest::TempSettings& settings, const GridModel& grid) {
    // The file is parsed once for all cells, so the font pass must have finished before this
    // helper is called; a pass still running could leave older fonts in the snapshot.
    const FileOnDisk file(settings);
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            // Cells are numbered row by row from 1, 20 to a row: row 2, column 3 is 23, and the
            // last cell is 400. The grid counts from 0, hence the r - 1 and c - 1 below.
            const int k = keys::cellNumber(r, c);
            const GridCell& cell = grid.cell(r - 1, c - 1);
            // Uses inEffect() and not value(), because a cell whose font equals the default may
            // have no key in the file and is still correct.
            ASSERT_EQ(file.inEffect(keys::cellFace(k)), cell.face) << k;
            ASSERT_EQ(convert::toInt(file.inEffect(keys::cellSize(k))), cell.size) << k;
            ASSERT_EQ(convert::toInt(file.inEffect(keys::cellColour(k))), cell.textColour) << k;
            ASSERT_EQ(convert::toFlag(file.inEffect(keys::cellBold(k))),
                      bool(cell.styleBits & Bold));
            ASSERT_EQ(convert::toFlag(file.inEffect(keys::cellItalic(k))),
                      bool(cell.styleBits & Italic));
            ASSERT_EQ(convert::toFlag(file.inEffect(keys::cellUnderline(k))),
                      bool(cell.styleBits & Underline));
            ASSERT_EQ(convert::toFlag(file.inEffect(keys::cellStrikeout(k))),
                      bool(cell.styleBits & StrikeOut));
        }
}

TEST_F(CellFont, RangeInTableRow1IsStoredAsCells21To40) {
    // Table row 1, columns 2 to 5, counted from 0. In keys that is row 2, columns 3 to 6, so cells
    // 23 to 26 take the new font and the rest of 21 to 40 keep theirs.
    dragCells(1, 2, 1, 5);
    openOnTable();
    ChooserScript::answerNextFont(heavyFont());
    clickOnPanel("按钮_表格选择区域字体");
    EXPECT_EQ(panel(), nullptr);
    // The panel closes without waiting for the font pass, so the reads below are reliable only
    // after this wait.
    desk().cellFontSaver().wait();

    for (int c = 1; c <= kBoardSize; ++c) {
        const int k = 20 + c;
        const bool inRange = c >= 3 && c <= 6;
        EXPECT_EQ(read(keys::cellFace(k)), inRange ? g("黑体") : g("宋体")) << k;
        EXPECT_EQ(read(keys::cellSize(k)), inRange ? "30" : "22") << k;
        EXPECT_EQ(read(keys::cellBold(k)), inRange ? g("真") : g("假")) << k;
        EXPECT_EQ(read(keys::cellColour(k)), inRange ? "255" : "0") << k;
    }
    expectFileHoldsTableFonts(settings, window->grid());
    EXPECT_EQ(window->styles().cellStyle(2, 3).style.font.faceName, g("黑体"));
    EXPECT_EQ(window->styles().cellStyle(2, 3).style.font.bold, 1);

    // The chooser opens on the stored font of the range's first cell.
    openOnTable();
    ChooserScript::answerNextFont(std::nullopt);
    clickOnPanel("按钮_表格选择区域字体");
    EXPECT_EQ(ChooserScript::lastFontShown()->font.faceName, g("黑体"));

    // Also after a layout, which keeps the style bits only in the table and the file.
    window->layoutBoard();
    openOnTable();
    ChooserScript::answerNextFont(std::nullopt);
    clickOnPanel("按钮_表格选择区域字体");
    EXPECT_EQ(ChooserScript::lastFontShown()->font.bold, 1);
}

TEST_F(CellFont, CancelChangesNothingAndKeepsThePanel) {
    dragCells(2, 0, 3, 1);
    openOnTable();
    const QByteArray before = settings.read();
    // A copy, so that a change made to the grid by the click cannot change the value it is
    // compared with.
    const GridCell cellBefore = window->grid().cell(2, 0);
    ChooserScript::answerNextFont(std::nullopt);
    clickOnPanel("按钮_表格选择区域字体");
    // Without the wait, a pass started by mistake could write the file after the comparison and go
    // unnoticed.
    desk().cellFontSaver().wait();
    EXPECT_NE(panel(), nullptr);
    EXPECT_EQ(settings.read(), before);
    EXPECT_EQ(window->grid().cell(2, 0).face, cellBefore.face);
    EXPECT_EQ(window->grid().cell(2, 0).styleBits, cellBefore.styleBits);
}

TEST_F(CellFont, TwoQuickPassesEndWithTheTablesFonts) {
    dragCells(3, 0, 4, 2);
    openOnTable();
    ChooserScript::answerNextFont(heavyFont());
    clickOnPanel("按钮_表格选择区域字体");
    // Choosing a font closed the panel, so it is opened again; the dragged range is still
    // selected. There is no wait in between, which lets the second pass be requested while the
    // first may still be running.
    openOnTable();
    FontChoice plain = heavyFont();
    plain.font.bold = 0;
    plain.font.underline = 0;
    plain.font.strikeout = 1;
    ChooserScript::answerNextFont(plain);
    clickOnPanel("按钮_表格选择区域字体");

    // A layout waits for the passes, so it reloads the fonts the table shows.
    window->layoutBoard();
    EXPECT_EQ(read(keys::cellBold(keys::cellNumber(4, 1))), g("假"));
    EXPECT_EQ(read(keys::cellStrikeout(keys::cellNumber(4, 1))), g("真"));
    // The bits must equal StrikeOut exactly: bold and underline from the first choice have to be
    // gone, not merely joined by the new flag.
    EXPECT_EQ(window->grid().cell(3, 0).styleBits, StrikeOut);
    expectFileHoldsTableFonts(settings, window->grid());
}

// The worker alone, against a store written from this thread at the same time: run under
// ThreadSanitizer to check the hand-over.
TEST(CellFontSaverAlone, PassesSupersedeEachOtherAndExitWaits) {
    sbtest::TempSettings dir;
    SettingsStore store(dir.path());
    store.load();
    CellFonts last;
    {
        CellFontSaver saver(store);
        for (int pass = 1; pass <= 6; ++pass) {
            CellFonts fonts;
            // Entry i belongs to cell i + 1 and carries i as its colour, so cell 137 must come
            // back with 136 and a shifted or mixed up table shows. The size tells which pass wrote
            // it, and odd passes are bold, even ones italic.
            for (size_t i = 0; i < fonts.size(); ++i)
                fonts[i] = {g("宋体"), int32_t(10 + pass), int32_t(i), pass % 2 ? Bold : Italic};
            saver.save(fonts);
            store.write(keys::styleText(3), convert::intText(pass)); // the GUI goes on writing
            last = fonts;
        }
    } // destroying the saver waits for the last pass
    // A second store loads the file afresh, so the checks see what was written and not what the
    // first store holds in memory.
    SettingsStore reread(dir.path());
    reread.load();
    // The first, a middle and the last cell must carry pass 6: size 10 + 6 = 16, and italic
    // without bold since 6 is even. The text written beside the passes must have survived them
    // too.
    for (int k : {1, 137, 400}) {
        EXPECT_EQ(reread.read(keys::cellSize(k)), "16");
        EXPECT_EQ(convert::toInt(reread.read(keys::cellColour(k))), k - 1);
        EXPECT_EQ(reread.read(keys::cellItalic(k)), g("真"));
        EXPECT_EQ(reread.read(keys::cellBold(k)), g("假"));
    }
    EXPECT_EQ(reread.read(keys::styleText(3)), "6");
}

// ---- Alignment window ----

class Alignment : public FormatPanel {
  protected:
    void openAlignment() {
        openOnTable();
        clickOnPanel("按钮_表格选择区域对齐方式");
        ASSERT_NE(desk().alignmentWindow(), nullptr);
    }
    // Needs the alignment window to be open. The number at the end of a button's name is the
    // alignment value it stands for, so 单选框3 goes with 3.
    QRadioButton* radio(const char* name) const {
        return desk().alignmentWindow()->findChild<QRadioButton*>(QString::fromUtf8(name));
    }
};

TEST_F(Alignment, ShowsTheCursorCellsAlignment) {
    window->grid().setAlignment(4, 4, 3);
    // The right press that opens the panel lands on another cell, so the window has to go by the
    // table's current cell and not by the place of the press.
    window->table()->setCurrentIndex(window->grid().index(4, 4));
    openAlignment();
    EXPECT_TRUE(radio("单选框3")->isChecked());
    EXPECT_EQ(desk().alignmentWindow()->size(), QSize(168, 159));
    // Pressing the button while the window is open merely raises it. Closing it first makes the
    // next press build a window for the new cursor cell.
    desk().closeAlignmentWindow();

    window->table()->setCurrentIndex(window->grid().index(5, 5));
    openAlignment();
    EXPECT_TRUE(radio("单选框2")->isChecked());
    EXPECT_FALSE(radio("单选框1")->isChecked());
}

TEST_F(Alignment, ClosingTheBoardStoresAlignmentsOfAnOpenWindow) {
    // A drag that starts and ends on the same cell selects just that one; grid cell (2, 2) is row
    // 3, column 3 in the keys.
    dragCells(2, 2, 2, 2);
    openAlignment();
    QTest::mouseClick(radio("单选框3"), Qt::LeftButton);
    // The alignment window is still open here, so its choice reaches the settings only if closing
    // the board closes or stores it as well.
    window->close();
    EXPECT_EQ(read(keys::cellAlignment(keys::cellNumber(3, 3))), "3");
}

// ---- Every cell's key in the file ----

// A file as the earlier board leaves it, holding the background and the alignment of all 400
// cells, each different from its default, so that a cell reset to its default shows, and
// every check reads the file on disk.
class EveryCellInFile : public Alignment {
  protected:
    // A different colour for each cell, such as 0x100000 + 23 for row 2, column 3, so that a value
    // written to the wrong cell is noticed.
    static int32_t ownBackground(int r, int c) { return 0x100000 + keys::cellNumber(r, c); }
    // 2 in rows 2-4, columns 2-3 (where the alignment test's range lies), else 1 or 3.
    static int32_t ownAlignment(int r, int c) {
        if (r >= 2 && r <= 4 && c >= 2 && c <= 3)
            return 2;
        // With 20 cells to a row, the parity of the number is that of the column: odd columns get
        // 1, even ones 3. The range starts at 2, so both choices the test makes, 1 and 3, are real
        // changes.
        return keys::cellNumber(r, c) % 2 ? 1 : 3;
    }
    QByteArray initialFile() const override {
        // Both kinds of key are written under this single header, which relies on backgrounds and
        // alignments sharing one section.
        QByteArray file = "[" + keys::cellBackground(1, 1).section + "]\r\n";
        for (int r = 1; r <= kBoardSize; ++r)
            for (int c = 1; c <= kBoardSize; ++c) {
                for (const auto& [key, value] :
                     {std::pair{keys::cellBackground(r, c), ownBackground(r, c)},
                      std::pair{keys::cellAlignment(keys::cellNumber(r, c)), ownAlignment(r, c)}})
                    file += key.name + "=" + convert::intText(value) + "\r\n";
            }
        return file;
    }
};

TEST_F(EveryCellInFile, RangeColourRewritesAll400BackgroundsAndLeavesStyle10) {
    // A blinking cell may be showing a passing colour, yet the loop below expects its own
    // background in the file, like that of its neighbours.
    window->boardTable().blink(); // the current contestant's name cell is mid-blink
    dragCells(1, 1, 2, 3);
    openOnTable();
    ChooserScript::answerNextColour(0x00FF00);
    clickOnPanel("按钮_表格选择区域颜色");

    const FileOnDisk file(settings);
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            const bool inRange = r >= 2 && r <= 3 && c >= 2 && c <= 4;
            const int32_t expected = inRange ? 0x00FF00 : ownBackground(r, c);
            // Reads the key itself with no default to fall back on, so a cell whose key was
            // dropped in the rewrite fails here.
            ASSERT_EQ(file.value(keys::cellBackground(r, c)), convert::intText(expected))
                << r << "," << c;
            ASSERT_EQ(window->styles().cellStyle(r, c).background, expected);
            if (inRange) {
                ASSERT_EQ(window->grid().cell(r - 1, c - 1).background, expected);
            }
        }
    EXPECT_EQ(window->styles().style(10).colour, 0);
    EXPECT_EQ(file.value(keys::styleColour(10)), std::nullopt);
    EXPECT_EQ(panel(), nullptr);
}

// The two rounds run on the same board: the first leaves the range at 1, the second changes it to
// 3, so each has something to change. The choice shows in the grid at once, but the file is
// written when the window closes.
TEST_F(EveryCellInFile, ChoiceAlignsTheRangeAtOnceAndClosingStoresAll400) {
    // Closed by itself, or by the panel closing it.
    for (bool viaPanel : {false, true}) {
        SCOPED_TRACE(viaPanel ? "panel closed" : "window closed");
        dragCells(1, 1, 3, 2);
        openAlignment();
        const QByteArray before = settings.read();
        const int32_t choice = viaPanel ? 3 : 1;
        QTest::mouseClick(radio(viaPanel ? "单选框3" : "单选框1"), Qt::LeftButton);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(window->grid().cell(r, c).alignment, choice);
        // The cell next to the range's corner keeps its own alignment, 1, as cell 1 has an odd
        // number.
        EXPECT_EQ(window->grid().cell(0, 0).alignment, ownAlignment(1, 1));
        EXPECT_EQ(settings.read(), before) << "nothing is stored before closing";

        // A left press on the background closes the panel, and the panel takes the alignment
        // window with it.
        if (viaPanel)
            leftPress(window, background());
        else
            desk().alignmentWindow()->close();
        EXPECT_EQ(desk().alignmentWindow(), nullptr);
        EXPECT_EQ(desk().alignmentWindow(), nullptr);
        const FileOnDisk file(settings);
        for (int r = 1; r <= kBoardSize; ++r)
            for (int c = 1; c <= kBoardSize; ++c) {
                const bool inRange = r >= 2 && r <= 4 && c >= 2 && c <= 3;
                const int32_t expected = inRange ? choice : ownAlignment(r, c);
                ASSERT_EQ(window->grid().cell(r - 1, c - 1).alignment, expected) << r << "," << c;
                ASSERT_EQ(file.value(keys::cellAlignment(keys::cellNumber(r, c))),
                          convert::intText(expected))
                    << r << "," << c;
                ASSERT_EQ(window->styles().cellStyle(r, c).alignment, expected);
            }
        flushDeletes();
    }
}

// ---- Competition settings window ----

class Competition : public FormatPanel {
  protected:
    // The stored team count is one more than the number the window shows, so 10 appears as 9. Row
    // 2 holds a contestant's name, second column and a mark of 8; the value in row 10, column 20
    // puts a mark in the far corner of the area to be cleared.
    QByteArray initialFile() const override {
        return g("[表头参数]\r\n全参赛队数=10\r\n全去最高分=2\r\n"
                 "显示数值2OOXX1=张三\r\n显示数值2OOXX2=一中\r\n显示数值2OOXX3=8\r\n"
                 "显示数值10OOXX20=5\r\n全临时最高分2=8\r\n");
    }
    void openSettings() {
        rightPress(window->titleBox());
        clickOnPanel("按钮_标题字体设置2");
        ASSERT_NE(desk().competitionSettingsWindow(), nullptr);
    }
    // Needs the settings window to be open, and yields null when no child has both this name and
    // type T.
    template <typename T = QWidget> T* control(const char* name) const {
        return desk().competitionSettingsWindow()->findChild<T*>(QString::fromUtf8(name));
    }
};

TEST_F(Competition, EditBoxesShowAndWriteTheStoredForms) {
    openSettings();
    EXPECT_EQ(desk().competitionSettingsWindow()->size(), QSize(404, 232));
    EXPECT_EQ(control<QLineEdit>("编辑框1")->text(), "9");
    EXPECT_EQ(control<QLineEdit>("编辑框2")->text(), "15");
    EXPECT_EQ(control<QLineEdit>("编辑框3")->text(), "0.01");
    EXPECT_EQ(control<QLineEdit>("编辑框4")->text(), "10");

    const struct {
        const char* box;
        const char* typed;
        const char* shown; // what the box accepted
        SettingKey key;
        const char* stored;
    } cases[] = {
        {"编辑框1", "12", "12", keys::teamCount(), "13"},
        {"编辑框1", "", "", keys::teamCount(), "1"},
        {"编辑框1", "25", "2", keys::teamCount(), "3"}, // 25 teams do not fit the board
        {"编辑框1", "19", "19", keys::teamCount(), "20"},
        {"编辑框2", "16", "1", keys::judgeCount(), "1"}, // nor 16 judges
        {"编辑框2", "7", "7", keys::judgeCount(), "7"},
        {"编辑框2", "-3", "3", keys::judgeCount(), "3"},
        {"编辑框3", "0.5", "0.5", keys::supportWeight(), "0.5"},
        {"编辑框3", "1e3", "13", keys::supportWeight(), "13"},
        {"编辑框4", "100", "100", keys::maxMark(), "100"},
    };
    // The cases run in order on one window, so the last one for each box decides the values
    // checked after the loop: 20 teams, 3 judges and a weight of 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        auto* box = control<QLineEdit>(c.box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(read(c.key), c.stored);
    }
    EXPECT_EQ(app->engine().storedSettings().teamCount, 20);
    EXPECT_EQ(app->engine().storedSettings().judgeCount, 3);
    EXPECT_EQ(app->engine().storedSettings().supportWeight, 13.0f);

    // The board keeps its shape until the window closes.
    EXPECT_EQ(window->grid().columns(), 20);
    desk().competitionSettingsWindow()->close();
    EXPECT_EQ(desk().competitionSettingsWindow(), nullptr);
    // The column count is the number of judges plus five: 15 judges gave the 20 columns seen
    // before closing, and the 3 now stored give 8.
    EXPECT_EQ(window->grid().columns(), 3 + 5);
    EXPECT_EQ(window->grid().rows(), 20);
}

// A box counts as checked for a stored 1 alone. The stored 2 therefore reads as off, the first
// click writes 1 and the second 0, so the 2 is never written back.
TEST_F(Competition, SwitchesShowOnlyOneAsCheckedAndWriteOnEveryClick) {
    openSettings();
    auto* dropHighest = control<QCheckBox>("选择框3");
    EXPECT_FALSE(dropHighest->isChecked()) << "a stored 2 is not on";
    EXPECT_TRUE(control<QCheckBox>("选择框7")->isChecked());
    QTest::mouseClick(dropHighest, Qt::LeftButton);
    EXPECT_EQ(read(keys::dropHighest()), "1");
    QTest::mouseClick(dropHighest, Qt::LeftButton);
    EXPECT_EQ(read(keys::dropHighest()), "0");
    QTest::mouseClick(control<QCheckBox>("选择框8"), Qt::LeftButton);
    EXPECT_EQ(read(keys::showAverage()), "0");
    EXPECT_EQ(app->engine().storedSettings().showAverage, 0);
}

TEST_F(Competition, InitialiseAnswersClearsMarksKeepsNamesAndTellsTheHost) {
    openSettings();
    ASSERT_EQ(window->grid().text(1, 2), "8");
    // Drops what was sent earlier, so the count of one message below covers the button press
    // alone.
    net.clear();
    QTest::mouseClick(control<QPushButton>("按钮1"), Qt::LeftButton);

    // Ten stored teams mean nine contestants, in rows 2 to 10. Clearing starts at column 3 because
    // columns 1 and 2 hold the name and the entry beside it, which must stay.
    for (int r = 2; r <= 10; ++r) {
        for (int c = 3; c <= kBoardSize; ++c)
            ASSERT_EQ(read(keys::cellValue(r, c)), "") << r << "," << c;
        EXPECT_EQ(read(keys::droppedHighest(r)), "");
        EXPECT_EQ(read(keys::droppedLowest(r)), "");
    }
    EXPECT_EQ(window->grid().text(1, 2), "");
    EXPECT_EQ(read(keys::cellValue(2, 1)), g("张三"));
    EXPECT_EQ(read(keys::cellValue(2, 2)), g("一中"));
    EXPECT_EQ(window->grid().text(1, 0), g("张三"));
    ASSERT_EQ(net.sent.size(), 1u);
    // The host gets one message for all nine contestants, and its text must carry the kept name.
    EXPECT_EQ(net.sent[0], msg::contestantUpdate(9, contest().contestantSummary));
    EXPECT_TRUE(net.sent[0].startsWith(g("主持人:修改选手:9:1:张三:"))) << sbtest::u(net.sent[0]);
    EXPECT_NE(desk().competitionSettingsWindow(), nullptr) << "the window stays open";
}

TEST_F(Competition, ClosingThePanelClosesTheWindowAndRelaysTheBoard) {
    openSettings();
    QTest::keyClick(control<QLineEdit>("编辑框1"), Qt::Key_Backspace); // 9 -> empty: 1 row
    desk().closeFormatWindow();
    EXPECT_EQ(desk().competitionSettingsWindow(), nullptr);
    EXPECT_EQ(desk().competitionSettingsWindow(), nullptr);
    EXPECT_EQ(window->grid().rows(), 1);
    desk().closeFormatWindow(); // harmless again
    flushDeletes();
}

} // namespace
