#include "board/geometry.h"
#include "contest/columnmap.h"

#include <gtest/gtest.h>

using namespace sb;

namespace {
// The fullest table: contestant, unit, 15 judges, support, score and rank make 20 columns. It is
// returned by value, so a test can change single fields without touching the others.
CompetitionSettings defaults() {
    CompetitionSettings s;
    s.maxMark = 10;
    s.teamCount = 10;
    s.judgeCount = 15;
    s.supportWeight = 0.01f;
    s.showScore = s.showRank = s.dropHighest = s.dropLowest = s.showSupport = s.supportCounts =
        s.showUnit = s.showAverage = 1;
    return s;
}
} // namespace

// Divisions drop the remainder: 1870 / 20 gives columns of 93 and 788 / 10 gives rows of 78, which
// leaves 10 pixels of width and 8 of height unused.
TEST(Layout, WorkedExampleAt1920x1080) {
    const LayoutGeometry g = computeLayout(1920, 1080, defaults());
    EXPECT_EQ(g.title, (Rect{860, 5, 200, 90}));
    // The blocks stack without gaps: the title ends at 5 + 90 = 95, the headings at 95 + 40 = 135,
    // and the table starts there.
    EXPECT_EQ(g.templateBox.top, 95);
    EXPECT_EQ(g.templateBox.height, 40);
    EXPECT_EQ(g.table, (Rect{20, 135, 1870, 788}));
    EXPECT_EQ(g.rowCount, 10);
    EXPECT_EQ(g.rowHeight, 78);
    EXPECT_EQ(g.columnCount, 20);
    EXPECT_EQ(g.columnWidth, 93);
    // The final rectangle keeps the table's top left corner and adds 5 pixels to both width and
    // height.
    EXPECT_EQ(g.tableFinal, (Rect{20, 135, 1875, 793}));
    EXPECT_EQ(g.templateBox.left, 21);
    EXPECT_EQ(g.templateBox.width, 93);
    EXPECT_EQ(g.headerFontSize, 13);
    // The label's right edge meets the table's: 1602 + 288 = 20 + 1870 = 1890.
    EXPECT_EQ(g.label, (Rect{1602, 5, 288, 90}));
}

// Counts are forced into range before anything is divided by them: 1 to 20 rows and 0 to 15
// judges. The expected number of columns is the judges plus 1 for the contestant plus the switches
// that are on.
TEST(Layout, ColumnCountsWidthsAndLimits) {
    const struct {
        const char* name;
        int width, height, teams, judges, switches;
        int columns, columnWidth, rows, rowHeight;
    } cases[] = {
        {"3 judges, every switch off", 1920, 1080, 10, 3, 0, 4, 1870 / 4, 10, 78},
        {"defaults at 1280x720", 1280, 720, 10, 15, 1, 20, 61, 10, 52},
        {"team count 0 is one row, no division by zero", 1920, 1080, 0, 15, 1, 20, 93, 1, 788},
        {"team count 21 is clamped to 20 rows", 1920, 1080, 21, 15, 1, 20, 93, 20, 39},
        {"judge count 16 is clamped to 15", 1920, 1080, 10, 16, 1, 20, 93, 10, 78},
        {"negative judge count is 0 judges", 1920, 1080, 10, -1, 0, 1, 1870, 10, 78},
    };
    for (const auto& c : cases) {
        CompetitionSettings s = defaults();
        s.teamCount = c.teams;
        s.judgeCount = c.judges;
        // One value drives all four optional columns, so 15 judges give 15 + 1 + 4 = 20 columns
        // and 3 judges without them give 3 + 1 = 4.
        s.showSupport = s.showScore = s.showRank = s.showUnit = c.switches;
        const LayoutGeometry g = computeLayout(c.width, c.height, s);
        EXPECT_EQ(g.columnCount, c.columns) << c.name;
        EXPECT_EQ(g.columnWidth, c.columnWidth) << c.name;
        EXPECT_EQ(g.rowCount, c.rows) << c.name;
        EXPECT_EQ(g.rowHeight, c.rowHeight) << c.name;
        EXPECT_GE(g.title.width, 200) << c.name;
    }
    // A switch counts only when it is exactly 1.
    CompetitionSettings s = defaults();
    s.showScore = 2;
    EXPECT_EQ(columnCountOf(s), 19);
    // Header font follows the column width: width 60 gives size 9.
    CompetitionSettings narrow = defaults();
    // The table takes the screen width less 50, so 1250 leaves 1200 for 20 columns of 60.
    EXPECT_EQ(computeLayout(60 * 20 + 50, 1080, narrow).headerFontSize, 9);
}

// The text's width is taken as its length times the font size, with a Chinese character counting
// as 2. Only left and width of the given rectangle are replaced; top and height pass through.
TEST(Layout, TitleFitsItsTextCentredNeverUnder200) {
    // 4 Chinese characters at size 22: 176, widened to 200, left edge where centring put it.
    EXPECT_EQ(fitTitle(1920, 8, 22, {860, 5, 200, 90}), (Rect{960 - 88, 5, 200, 90}));
    // Above the minimum the box itself is centred: 20 × 20 = 400 and (1920 - 400) / 2 = 760.
    EXPECT_EQ(fitTitle(1920, 20, 20, {860, 5, 200, 90}), (Rect{760, 5, 400, 90}));
    // An odd screen width: (1921 - 441) / 2 = 740. The left edge of 0 passed in has no effect.
    EXPECT_EQ(fitTitle(1921, 21, 21, {0, 5, 200, 90}), (Rect{740, 5, 441, 90}));
}

namespace {
struct MapCase {
    const char* name;
    int judges, unit, support, score, rank;
    std::vector<int> boardColumns; // board column shown at table positions 1, 2, ...
    std::array<HeaderPlacement, kColumnGroups> boxes; // with template left 100, width 10
    int deductions = 0;                               // the board's own 扣分 switch
};
} // namespace

TEST(ColumnMap, PacksShownColumnsAndPlacesHeaderBoxes) {
    const MapCase cases[] = {
        {"all on, J = 3",
         3,
         1,
         1,
         1,
         1,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {{{true, 100, 10},
           {true, 110, 10},
           {true, 120, 30},
           {true, 150, 10},
           {true, 160, 10},
           {true, 170, 10}}}},
        {"worked example: unit and audience hidden",
         3,
         0,
         0,
         1,
         1,
         {1, 3, 4, 5, 7, 8},
         {{{true, 100, 10}, {}, {true, 110, 30}, {}, {true, 140, 10}, {true, 150, 10}}}},
        {"unit hidden only",
         3,
         0,
         1,
         1,
         1,
         {1, 3, 4, 5, 6, 7, 8},
         {{{true, 100, 10},
           {},
           {true, 110, 30},
           {true, 140, 10},
           {true, 150, 10},
           {true, 160, 10}}}},
        {"score hidden, rank shown",
         3,
         1,
         1,
         0,
         1,
         {1, 2, 3, 4, 5, 6, 8},
         {{{true, 100, 10},
           {true, 110, 10},
           {true, 120, 30},
           {true, 150, 10},
           {},
           {true, 160, 10}}}},
        {"score and audience hidden, rank shown",
         3,
         1,
         0,
         0,
         1,
         {1, 2, 3, 4, 5, 8},
         {{{true, 100, 10}, {true, 110, 10}, {true, 120, 30}, {}, {}, {true, 150, 10}}}},
        {"score and rank hidden",
         2,
         1,
         1,
         0,
         0,
         {1, 2, 3, 4, 5},
         {{{true, 100, 10}, {true, 110, 10}, {true, 120, 20}, {true, 140, 10}, {}, {}}}},
        {"15 judges, all on",
         15,
         1,
         1,
         1,
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         {{{true, 100, 10},
           {true, 110, 10},
           {true, 120, 150},
           {true, 270, 10},
           {true, 280, 10},
           {true, 290, 10}}}},
        // The 扣分 column comes after every column of the earlier board's, which keep their
        // places, and only while the table has a column free for it.
        {"扣分 shown, all on, J = 3",
         3,
         1,
         1,
         1,
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, BoardColumns::kDeduction},
         {{{true, 100, 10},
           {true, 110, 10},
           {true, 120, 30},
           {true, 150, 10},
           {true, 160, 10},
           {true, 170, 10},
           {true, 180, 10}}},
         1},
        {"扣分 shown, score and rank hidden",
         2,
         0,
         1,
         0,
         0,
         {1, 3, 4, 5, BoardColumns::kDeduction},
         {{{true, 100, 10}, {}, {true, 110, 20}, {true, 130, 10}, {}, {}, {true, 140, 10}}},
         1},
        {"扣分 shown, 14 judges, all on: the last column",
         14,
         1,
         1,
         1,
         1,
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
          11, 12, 13, 14, 15, 16, 17, 18, 19, BoardColumns::kDeduction},
         {{{true, 100, 10},
           {true, 110, 10},
           {true, 120, 140},
           {true, 260, 10},
           {true, 270, 10},
           {true, 280, 10},
           {true, 290, 10}}},
         1},
        {"扣分 asked, 15 judges, all on: no column free",
         15,
         1,
         1,
         1,
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         {{{true, 100, 10},
           {true, 110, 10},
           {true, 120, 150},
           {true, 270, 10},
           {true, 280, 10},
           {true, 290, 10}}},
         1},
    };
    for (const MapCase& c : cases) {
        CompetitionSettings s;
        s.judgeCount = c.judges;
        s.showUnit = c.unit;
        s.showSupport = c.support;
        s.showScore = c.score;
        s.showRank = c.rank;
        s.showDeductions = c.deductions;
        const ColumnMap map(s);
        ASSERT_EQ(map.count(), static_cast<int>(c.boardColumns.size())) << c.name;
        EXPECT_EQ(map.count(), columnCountOf(s)) << c.name;
        for (int p = 1; p <= map.count(); ++p) {
            const int b = c.boardColumns[static_cast<size_t>(p - 1)];
            EXPECT_EQ(map.boardColumn(p), b) << c.name << " position " << p;
            EXPECT_EQ(map.tablePosition(b), p) << c.name << " board column " << b;
        }
        EXPECT_EQ(map.boardColumn(map.count() + 1), 0) << c.name;
        EXPECT_EQ(placeHeaderBoxes(100, 10, s), c.boxes) << c.name;
    }
}

// Board numbers depend on the number of judges J alone: last judge J + 2, support J + 3, score J +
// 4, rank J + 5. For J = 7 that is 9, 10, 11 and 12.
TEST(ColumnMap, NumbersEveryBoardColumnWhetherTheTableShowsItOrNot) {
    const struct {
        int judges;
        int lastJudge, support, score, rank;
    } cases[] = {
        {0, 2, 3, 4, 5},    {1, 3, 4, 5, 6},      {2, 4, 5, 6, 7},      {3, 5, 6, 7, 8},
        {7, 9, 10, 11, 12}, {14, 16, 17, 18, 19}, {15, 17, 18, 19, 20},
    };
    for (const auto& c : cases) {
        for (const int shown : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.judges) + " judges, other columns " +
                         (shown ? "shown" : "hidden"));
            CompetitionSettings s;
            s.judgeCount = c.judges;
            s.showUnit = s.showSupport = s.showScore = s.showRank = shown;
            const ColumnMap map(s);
            const BoardColumns& columns = map.columns();
            EXPECT_EQ(columns.judges(), c.judges);
            EXPECT_EQ(BoardColumns::kContestant, 1);
            EXPECT_EQ(BoardColumns::kUnit, 2);
            EXPECT_EQ(BoardColumns::judge(1), 3);
            EXPECT_EQ(columns.lastJudge(), c.lastJudge);
            EXPECT_EQ(columns.support(), c.support);
            EXPECT_EQ(columns.score(), c.score);
            EXPECT_EQ(columns.rank(), c.rank);
            for (int b = 1; b <= kBoardSize; ++b) {
                // With 0 judges lastJudge is 2, so this range is empty and column 3, then the
                // support column, is not taken for a judge.
                const bool judge = b >= 3 && b <= c.lastJudge;
                EXPECT_EQ(columns.isJudge(b), judge) << "column " << b;
                // judgeNumberOf is static and does not know how many judges there are: with 3
                // judges it still answers 4 for column 6, the support column. Only isJudge tells
                // the two apart.
                EXPECT_EQ(BoardColumns::judgeNumberOf(b), b >= 3 ? b - 2 : 0) << "column " << b;
                if (judge) {
                    EXPECT_EQ(BoardColumns::judge(b - 2), b);
                }
            }
            // Hidden columns keep their numbers; only the table leaves them out.
            EXPECT_TRUE(map.shows(BoardColumns::kContestant));
            for (int j = 1; j <= c.judges; ++j)
                EXPECT_TRUE(map.shows(BoardColumns::judge(j))) << "judge " << j;
            for (const int b : {int(BoardColumns::kUnit), c.support, c.score, c.rank})
                EXPECT_EQ(map.shows(b), shown == 1) << "column " << b;
            // A hidden column has table position 0. With all optional columns hidden, the
            // contestant and the judges remain, hence J + 1.
            EXPECT_EQ(map.tablePosition(c.rank), shown ? c.judges + 5 : 0);
            EXPECT_EQ(map.count(), shown ? c.judges + 5 : c.judges + 1);
        }
    }
    // The stored number of judges is clamped: no column runs past the board.
    CompetitionSettings tooMany;
    // 99 becomes 15, and 15 + 5 = 20 is the board's last column; below, -4 becomes 0, which puts
    // support at 0 + 3.
    tooMany.judgeCount = 99;
    EXPECT_EQ(BoardColumns(tooMany).rank(), kBoardSize);
    CompetitionSettings negative;
    negative.judgeCount = -4;
    EXPECT_EQ(BoardColumns(negative).support(), 3);
}

// A code at 850 lifts the table's end to 4 pixels above it: 850 - 4 - 135 = 711 in the final
// rectangle, 706 in the table and 70 for each of the 10 rows.
TEST(Layout, TheTableEndsAboveTheCornerCodeOnlyWhereTheyWouldOverlap) {
    const LayoutGeometry g = computeLayout(1920, 1080, defaults()); // final table 135..928
    const struct {
        const char* name;
        Rect corner;
        int finalHeight; // the table's final height afterwards
    } cases[] = {
        {"no code", {}, 793},
        {"code in the free space below the table", {1700, 940, 200, 130}, 793},
        {"code right of the table", {1896, 700, 20, 300}, 793},
        {"code over the last rows", {1700, 850, 200, 220}, 850 - 4 - 135},
        {"code touching the table's last pixel row", {1700, 927, 200, 100}, 927 - 4 - 135},
        {"code over the whole height: a pixel a row is left", {1700, 0, 200, 1080}, 10 + 5},
    };
    for (const auto& c : cases) {
        const LayoutGeometry cleared = clearCorner(g, c.corner);
        // The table's end at 928 is exclusive, so a code starting at 927 still overlaps by one
        // pixel row. Its right edge is 20 + 1875 = 1895, so a code at 1896 lies beside it and
        // changes nothing.
        EXPECT_EQ(cleared.tableFinal.height, c.finalHeight) << c.name;
        EXPECT_EQ(cleared.table.height, c.finalHeight - 5) << c.name;
        EXPECT_EQ(cleared.rowHeight, std::max(1, (c.finalHeight - 5) / g.rowCount)) << c.name;
        // Rounding the row height down is what keeps the last row inside the shortened table.
        EXPECT_LE(cleared.rowHeight * cleared.rowCount, cleared.table.height) << c.name;
        // Only the height gives way: columns, title and headings stay where they were.
        EXPECT_EQ(cleared.tableFinal.top, g.tableFinal.top) << c.name;
        EXPECT_EQ(cleared.columnWidth, g.columnWidth) << c.name;
        EXPECT_EQ(cleared.templateBox, g.templateBox) << c.name;
    }
}

// Seven characters at size 22 would be 107 wide in a box of 54. Size 12 still needs 58, size 11
// needs 53, so 11 is chosen.
TEST(Layout, ACellsTextShrinksUntilItFitsOnOneLineAndLiesByItsAlignment) {
    // Text 7 pixels wide per character per 10 points, 1.5 × the size high.
    const auto measureOf = [](int characters) {
        // The count is captured by value because the returned function outlives this call.
        return [characters](int size) { return Size{characters * size * 7 / 10, size * 3 / 2}; };
    };
    const struct {
        const char* name;
        Rect box;
        // Alignment 1 is left, 2 centred and 3 right; vertically the text is centred in each case.
        int size, characters, alignment;
        FittedText expected;
    } cases[] = {
        {"fits as stored, centred", {10, 20, 100, 60}, 22, 4, 2, {22, {10 + 19, 20 + 13, 61, 33}}},
        {"fits as stored, left", {10, 20, 100, 60}, 22, 4, 1, {22, {10, 33, 61, 33}}},
        {"fits as stored, right", {10, 20, 100, 60}, 22, 4, 3, {22, {10 + 39, 33, 61, 33}}},
        {"a score too wide shrinks", {0, 0, 54, 60}, 22, 7, 2, {11, {0, 22, 53, 16}}},
        {"a row too low shrinks", {0, 0, 200, 20}, 22, 2, 2, {13, {91, 0, 18, 19}}},
        {"size 0 counts as 1", {0, 0, 50, 50}, 0, 3, 2, {1, {24, 24, 2, 1}}},
        {"nothing fits: size 1, centred on the box", {0, 0, 0, 0}, 22, 7, 2, {1, {-2, 0, 4, 1}}},
    };
    for (const auto& c : cases) {
        // Centring halves the spare room and truncates towards zero, so in the empty box left is
        // (0 - 4) / 2 = -2 but top is (0 - 1) / 2 = 0.
        const FittedText fit = fitText(c.box, c.size, c.alignment, measureOf(c.characters));
        EXPECT_EQ(fit.size, c.expected.size) << c.name;
        EXPECT_EQ(fit.text, c.expected.text) << c.name;
        // Size 1 is the floor and is returned even when it does not fit, so nothing can be claimed
        // about it.
        if (fit.size > 1) {
            // The largest size that fits: one point more would not.
            const Size larger = measureOf(c.characters)(fit.size + 1);
            // Shrinking may stop for three reasons: the stored size fitted, or one point more is
            // too wide, or too high. In the row of 20, size 13 is 19 high and size 14 would be 21.
            EXPECT_TRUE(fit.size == std::max(1, c.size) || larger.width > c.box.width ||
                        larger.height > c.box.height)
                << c.name;
        }
    }
}
