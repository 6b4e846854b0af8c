// Range fonts, colours and alignments, and every cell's keys in the file.
#include "formatpanelfixture.h"

using namespace sb;
using sbtest::FileOnDisk;
using sbtest::FormatPanel;
using sbtest::g;
using sbtest::heavyFont;
using sbtest::inFile;

namespace {

// ---- Range fonts ----

using CellFont = FormatPanel;

// All 400 cells' fonts in the file on disk are the ones the table shows.
void expectFileHoldsTableFonts(const sbtest::TempSettings& settings, const GridModel& grid) {
    const FileOnDisk file(settings);
    // Keys and styles count rows and columns from 1, the grid from 0, hence r - 1 and c - 1 for
    // the same cell.
    for (int r = 1; r <= kBoardSize; ++r)
        for (int c = 1; c <= kBoardSize; ++c) {
            // Numbers run along the rows: (1, 1) is 1, (2, 1) is 21 and (20, 20) is 400.
            const int k = keys::cellNumber(r, c);
            const GridCell& cell = grid.cell(r - 1, c - 1);
            // A failed ASSERT leaves only this helper, at the first wrong cell; the calling test
            // goes on.
            ASSERT_EQ(file.inEffect(keys::cellFace(k)), cell.face) << k;
            ASSERT_EQ(convert::toInt(file.inEffect(keys::cellSize(k))), cell.size) << k;
            ASSERT_EQ(convert::toInt(file.inEffect(keys::cellColour(k))), cell.textColour) << k;
            // The file has one flag for each style and the grid one bit mask, so each bit is
            // picked out and turned into a bool before comparing.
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
    // Table columns 2 to 5 of row 1 are board cells (2, 3) to (2, 6), which have the numbers 23 to
    // 26.
    dragCells(1, 2, 1, 5);
    openOnTable();
    // The answer is queued first, because the click opens the chooser and takes it.
    ChooserScript::answerNextFont(heavyFont());
    clickOnPanel("按钮_表格选择区域字体");
    EXPECT_EQ(panel(), nullptr);
    // The fonts are stored by a worker; reading before it has finished could still give the old
    // values.
    desk().cellFontSaver().wait();

    for (int c = 1; c <= kBoardSize; ++c) {
        const int k = 20 + c;
        const bool inRange = c >= 3 && c <= 6;
        // Cells 21, 22 and 27 to 40 must keep the defaults, which shows that the choice does not
        // spread past the range.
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
    // A copy, not a reference, which would follow the very changes this test looks for.
    const GridCell cellBefore = window->grid().cell(2, 0);
    ChooserScript::answerNextFont(std::nullopt);
    clickOnPanel("按钮_表格选择区域字体");
    // Waits even though nothing should be saved, so that a pass started by mistake would show in
    // the file.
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
    // Choosing a font closes the panel, so it has to be opened again for the second pass.
    openOnTable();
    FontChoice plain = heavyFont();
    // The second font differs from the first in its flags, so leftovers of the first pass would
    // show as extra bits in the equality check on styleBits below.
    plain.font.bold = 0;
    plain.font.underline = 0;
    plain.font.strikeout = 1;
    ChooserScript::answerNextFont(plain);
    clickOnPanel("按钮_表格选择区域字体");

    // A layout waits for the passes, so it reloads the fonts the table shows.
    window->layoutBoard();
    EXPECT_EQ(read(keys::cellBold(keys::cellNumber(4, 1))), g("假"));
    EXPECT_EQ(read(keys::cellStrikeout(keys::cellNumber(4, 1))), g("真"));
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
        // Declared after store and in a block of its own, so it is destroyed while the store it
        // writes to still exists and before the file is read again.
        CellFontSaver saver(store);
        for (int pass = 1; pass <= 6; ++pass) {
            CellFonts fonts;
            // Every cell gets its index as colour and each pass its own size, so a stored value
            // tells which cell and which pass it came from.
            for (size_t i = 0; i < fonts.size(); ++i)
                fonts[i] = {g("宋体"), int32_t(10 + pass), int32_t(i), pass % 2 ? Bold : Italic};
            saver.save(fonts);
            store.write(keys::styleText(3), convert::intText(pass)); // the GUI goes on writing
            last = fonts;
        }
    } // destroying the saver waits for the last pass
    SettingsStore reread(dir.path());
    reread.load();
    for (int k : {1, 137, 400}) {
        // Only pass 6 may remain: size 10 + 6 = 16, colour k - 1 because index i holds cell i + 1,
        // and italic since 6 is even.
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
    // Call only while the alignment window is open, as the button is looked up in it each time.
    QRadioButton* radio(const char* name) const {
        return desk().alignmentWindow()->findChild<QRadioButton*>(QString::fromUtf8(name));
    }
};

TEST_F(Alignment, ShowsTheCursorCellsAlignment) {
    window->grid().setAlignment(4, 4, 3);
    window->table()->setCurrentIndex(window->grid().index(4, 4));
    openAlignment();
    EXPECT_TRUE(radio("单选框3")->isChecked());
    EXPECT_EQ(desk().alignmentWindow()->size(), QSize(168, 159));
    desk().closeAlignmentWindow();

    window->table()->setCurrentIndex(window->grid().index(5, 5));
    openAlignment();
    EXPECT_TRUE(radio("单选框2")->isChecked());
    EXPECT_FALSE(radio("单选框1")->isChecked());
}

TEST_F(Alignment, ClosingTheBoardStoresAlignmentsOfAnOpenWindow) {
    dragCells(2, 2, 2, 2);
    openAlignment();
    QTest::mouseClick(radio("单选框3"), Qt::LeftButton);
    // The alignment window is still open here; closing the board alone must store the choice, for
    // cell (3, 3), number 43.
    window->close();
    EXPECT_EQ(read(keys::cellAlignment(keys::cellNumber(3, 3))), "3");
}

// ---- Every cell's key in the file ----

// A file as the earlier board leaves it, holding the background and the alignment of all 400
// cells, each different from its default, so that a cell reset to its default shows, and
// every check reads the file on disk.
class EveryCellInFile : public Alignment {
  protected:
    // Gives 0x100001 to 0x100190, a different colour for each cell, so two swapped cells would
    // show too.
    static int32_t ownBackground(int r, int c) { return 0x100000 + keys::cellNumber(r, c); }
    // 2 in rows 2-4, columns 2-3 (where the alignment test's range lies), else 1 or 3.
    static int32_t ownAlignment(int r, int c) {
        if (r >= 2 && r <= 4 && c >= 2 && c <= 3)
            return 2;
        // Odd numbers get 1 and even ones 3, so no cell outside the range has the default 2.
        return keys::cellNumber(r, c) % 2 ? 1 : 3;
    }
    QByteArray initialFile() const override {
        // Backgrounds and alignments share one section, so a single heading taken from the first
        // key serves for both.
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
    // Done before the colour is chosen, so that a blink colour stored as that cell's own
    // background would fail the comparison below.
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
            ASSERT_EQ(file.value(keys::cellBackground(r, c)), convert::intText(expected))
                << r << "," << c;
            ASSERT_EQ(window->styles().cellStyle(r, c).background, expected);
            // The shown colour is compared only in the range, since the blinking name cell, in
            // column 1, may show another.
            if (inRange) {
                ASSERT_EQ(window->grid().cell(r - 1, c - 1).background, expected);
            }
        }
    EXPECT_EQ(window->styles().style(10).colour, 0);
    // No value means the key is absent: the chosen colour must not be written as style 10 either.
    EXPECT_EQ(file.value(keys::styleColour(10)), std::nullopt);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(EveryCellInFile, ChoiceAlignsTheRangeAtOnceAndClosingStoresAll400) {
    // Closed by itself, or by the panel closing it.
    for (bool viaPanel : {false, true}) {
        SCOPED_TRACE(viaPanel ? "panel closed" : "window closed");
        dragCells(1, 1, 3, 2);
        openAlignment();
        const QByteArray before = settings.read();
        // The rounds choose differently, so the second cannot pass on what the first stored.
        const int32_t choice = viaPanel ? 3 : 1;
        QTest::mouseClick(radio(viaPanel ? "单选框3" : "单选框1"), Qt::LeftButton);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(window->grid().cell(r, c).alignment, choice);
        EXPECT_EQ(window->grid().cell(0, 0).alignment, ownAlignment(1, 1));
        EXPECT_EQ(settings.read(), before) << "nothing is stored before closing";

        // A press on the board's background closes the panel, which closes the alignment window
        // with it.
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
                // In the first round the range goes from 2 to 1 and in the second from 1 to 3; the
                // other cells keep the file's values both times.
                const int32_t expected = inRange ? choice : ownAlignment(r, c);
                ASSERT_EQ(window->grid().cell(r - 1, c - 1).alignment, expected) << r << "," << c;
                ASSERT_EQ(file.value(keys::cellAlignment(keys::cellNumber(r, c))),
                          convert::intText(expected))
                    << r << "," << c;
                ASSERT_EQ(window->styles().cellStyle(r, c).alignment, expected);
            }
        // Runs the pending deletions so that the next round starts without the widgets closed in
        // this one.
        flushDeletes();
    }
}

} // namespace
