#include "board/mainwindow.h"
#include "core/convert.h"
#include "terminals/udp/udpterminals.h"
#include "testutil.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sb;
using sbtest::g;
using sbtest::StartedBoard;
using sbtest::TempSettings;

namespace {

// Store, engine and table without a window. The constructor reads the file and starts the engine
// but fills no cells, so that a test can set the grid's dimensions before calling load().
struct Rules {
    explicit Rules(const TempSettings& dir)
        : store(dir.path()), engine(store), table(engine, store) {
        store.load();
        engine.start();
    }
    // Reads the board from the file and shows it, as a layout pass does.
    void load() {
        ContestEngine::Transaction transaction(engine);
        engine.layout();
        table.loadCellStyles();
    }
    // Members are built in this order: engine takes store, table takes both, and the two
    // references point into table and engine. Moving a declaration up would use an object before
    // it is constructed.
    SettingsStore store;
    ContestEngine engine;
    BoardTable table;
    GridModel& grid = table.grid();
    const ContestState& state = engine.state();
};

} // namespace

TEST(BoardLoad, DefaultsForEveryCell) {
    TempSettings dir;
    Rules r(dir);
    r.grid.setDimensions(20, 20);
    r.load();
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) {
            const GridCell& c = r.grid.cell(row, col);
            ASSERT_EQ(c.background, 0xFF8800);
            ASSERT_EQ(c.alignment, 2);
            ASSERT_EQ(c.face, g("宋体"));
            ASSERT_EQ(c.size, 22);
            ASSERT_EQ(c.textColour, 0);
            ASSERT_EQ(c.styleBits, 0);
        }
    for (int row = 1; row <= 20; ++row) {
        EXPECT_EQ(r.state.droppedHighest[static_cast<size_t>(row)], 0.0f);
        EXPECT_EQ(r.state.droppedLowest[static_cast<size_t>(row)], 0.0f);
    }
    EXPECT_FALSE(dir.exists());
}

TEST(BoardLoad, StoredValuesAndStylesReachTheTable) {
    TempSettings dir;
    // Backgrounds are keyed by row and column, the other cell styles by one number k = (row - 1) *
    // 20 + column. So 2OOXX1 and 21 name the same cell, and 7 and 8 lie in the first row.
    dir.write(g("[表头参数]\r\n全参赛队数=5\r\n全评委数=3\r\n显示数值3OOXX4=甲乙\r\n"
                "显示数值12OOXX1=far\r\n全临时最高分3=9.5\r\n全临时最低分3=abc\r\n"
                "[单元格参数]\r\n背景颜色2OOXX1=255\r\n取对齐方式21=3\r\n字体名称21=黑体\r\n"
                "字体大小21=30\r\n字体颜色21=65280\r\n加粗7=真\r\n删除线7=真\r\n倾斜8=1\r\n"
                "取对齐方式22=7\r\n"));
    Rules r(dir);
    r.grid.setDimensions(5, 8);
    r.load();

    const GridCell& c21 = r.grid.cell(1, 0); // k = 21 counts across rows
    EXPECT_EQ(c21.background, 255);
    EXPECT_EQ(c21.alignment, 3);
    EXPECT_EQ(c21.face, g("黑体"));
    EXPECT_EQ(c21.size, 30);
    EXPECT_EQ(c21.textColour, 65280);
    EXPECT_EQ(r.grid.cell(0, 6).styleBits, Bold | StrikeOut);
    // The style array counts from 1, so [1][7] is table cell (0, 6), the one whose bits were just
    // checked.
    EXPECT_EQ(r.table.styles().cellStyles[1][7].style.font.bold, 0)
        << "style bits live in the table";
    EXPECT_EQ(r.grid.cell(0, 7).styleBits, 0) << "only 真 sets a flag";
    EXPECT_EQ(r.grid.text(2, 3), g("甲乙")) << "board cell (3, 4) shows in table cell (2, 3)";
    EXPECT_EQ(r.state.droppedHighest[3], 9.5f);
    EXPECT_EQ(r.state.droppedLowest[3], 0.0f);
    EXPECT_EQ(r.state.cell(12, 1).text, "far") << "rows beyond the table are loaded too";
    // An alignment other than 1, 2 or 3 shows centred.
    EXPECT_EQ(r.grid.data(r.grid.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(r.grid.data(r.grid.index(1, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

TEST(BoardRefresh, MarkersAndCopyThroughTheColumnMap) {
    TempSettings dir;
    dir.write(
        g("[表头参数]\r\n全参赛队数=3\r\n全评委数=3\r\n全是显示参赛单位=0\r\n"
          "全是否显示观众支持=0\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n"
          "显示数值2OOXX1=A\r\n显示数值2OOXX2=unit\r\n显示数值2OOXX3=9\r\n"));
    Rules r(dir);
    r.grid.setDimensions(3, 6);
    r.load();
    // With three judges the board columns are name 1, unit 2, judges 3 to 5, audience 6, score 7
    // and rank 8. Hiding unit and audience leaves 1, 3, 4, 5, 7 and 8, so the text stored for
    // column 3 lands in table column 1.
    const char* heading[] = {"↓↓↓", "甲", "乙", "丙", "↓↓↓", "↓↓↓"};
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(r.grid.text(0, p), g(heading[p])) << p;
    EXPECT_EQ(r.grid.text(1, 0), "A");
    EXPECT_EQ(r.grid.text(1, 1), "9") << "the first judge moves into the unit's place";
    EXPECT_EQ(r.grid.text(1, 5), "1") << "rank column";
    // A second refresh changes nothing.
    QSignalSpy changes(&r.grid, &GridModel::dataChanged);
    r.load();
    EXPECT_EQ(changes.count(), 0);
}

TEST(MainWindowStart, FirstStartShowsDefaultsAndCreatesNoFile) {
    TempSettings dir;
    StartedBoard started(dir.path());
    auto& [store, loaded, transport, app, window, state] = started;
    EXPECT_EQ(state.currentRow, 1);
    EXPECT_EQ(kUdpPort, 23532);
    auto* table = window.findChild<QTableView*>(QStringLiteral("高级表格1"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 10);
    EXPECT_EQ(table->model()->columnCount(), 20);
    ASSERT_EQ(transport.texts(), std::vector<std::string>{"电脑:取回索引"});
    EXPECT_FALSE(dir.exists()) << "a first start reads the file and does not create it";
    // The window is not shown in this test, so isVisible() would be false for every child;
    // isVisibleTo() tells whether the box itself is hidden.
    EXPECT_FALSE(window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->isVisibleTo(&window));
    ASSERT_NE(window.findChild<QLineEdit*>(QStringLiteral("编辑框2")), nullptr);
    ASSERT_NE(window.findChild<QObject*>(QStringLiteral("透明标签1")), nullptr);
}

TEST(MainWindowStart, AnOldProgramsFileIsByteIdenticalAfterAStartAndAClose) {
    TempSettings dir;
    // CRLF, a comment, unknown keys and sections, a euro as code page 936 writes it (0x80),
    // an invalid pair and a lone lead byte.
    const QByteArray file = "; hall 2\r\n" + g("[表头参数]\r\n全评委数=3\r\n全参赛队数=4\r\n") +
                            g("显示数值1OOXX3=甲") + "\x80\r\n" + g("显示数值2OOXX1=") +
                            "A\x81\x20" + "B\r\n" + g("显示数值3OOXX1=") + "\xB0\r\n" +
                            g("未知键=1\r\n[参数]\r\n文字内容2=") + "Prize \x80 100\r\n" +
                            g("文字内容5=") + "\x81\x20\r\n[other]\r\nx=y\r\n";
    dir.write(file);
    {
        StartedBoard started(dir.path());
        MainWindow& window = started.window;
        window.show();
        // The lone byte 0x80 decodes to the euro sign for display, while the cell checked next
        // keeps the byte itself.
        EXPECT_EQ(window.titleBox()->text(), QString::fromUtf8("Prize € 100"));
        EXPECT_EQ(window.grid().text(0, 2), g("甲") + "\x80");
        window.layoutBoard();
        window.close();
        started.store.flush();
        EXPECT_EQ(started.store.replacements(), 0);
    }
    // Read after the inner block, so that anything written while the board is destroyed counts as
    // well.
    EXPECT_EQ(dir.read(), file);
}

TEST(MainWindowStart, LayoutTwiceKeepsSixHeaderBoxesPlacedOverTheirColumns) {
    TempSettings dir;
    dir.write(g("[表头参数]\r\n全评委数=3\r\n全是否显示观众支持=0\r\n"));
    StartedBoard started(dir.path());
    auto& [store, loaded, transport, app, window, state] = started;
    window.layoutBoard();
    const auto boxes = window.findChildren<QLineEdit*>(QStringLiteral("编辑框1"));
    ASSERT_EQ(boxes.size(), 8) << "the template, six copies and the board's own 扣分 box";
    const auto headers = window.headerBoxes();
    ASSERT_EQ(headers.size(), 7);
    EXPECT_FALSE(headers[6]->isVisibleTo(&window)) << "扣分 off on a file without the switch";
    const QLineEdit* templ = window.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    const int w = templ->width();
    EXPECT_EQ(headers[0]->x(), templ->x());
    EXPECT_EQ(headers[2]->x(), headers[1]->x() + w);
    EXPECT_EQ(headers[2]->width(), 3 * w);
    EXPECT_FALSE(headers[3]->isVisibleTo(&window)) << "audience hidden";
    EXPECT_EQ(headers[4]->x(), headers[2]->x() + 3 * w);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(headers[j]->property("tag").toString(), QString::number(j + 5));
    EXPECT_EQ(window.grid().columns(), 7);
    EXPECT_EQ(window.grid().text(0, 5), g("↓↓↓"));
}

TEST(MainWindowStart, ClosingTheWindowEndsTheLoopWithCodeZero) {
    TempSettings dir;
    StartedBoard started(dir.path());
    auto& [store, loaded, transport, app, window, state] = started;
    window.show();
    // Queued before exec(), which blocks: the timer can fire only once the event loop runs.
    QTimer::singleShot(50, &window, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

TEST(MainWindowStart, WarnsWhileSettingsCannotBeSaved) {
    TempSettings dir;
    // This folder does not exist yet, so the store has nowhere to write its file.
    const QString folder = dir.dir() + QStringLiteral("/not-yet");
    StartedBoard started(folder + QStringLiteral("/") + SettingsStore::fileName());
    auto& [store, loaded, transport, app, window, state] = started;
    window.show();
    auto* warning = window.findChild<QLabel*>(QStringLiteral("settingsWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->isVisible());

    window.titleBox()->setText(QString::fromUtf8("决赛"));
    QTRY_VERIFY_WITH_TIMEOUT(warning->isVisible(), 2000);
    EXPECT_EQ(window.styles().style(2).text, g("决赛")) << "the value is kept in memory";

    // Once the folder exists, the next edit gives the store something to save, and a successful
    // save takes the warning down.
    QDir().mkpath(folder);
    window.titleBox()->setText(QString::fromUtf8("总决赛"));
    QTRY_VERIFY_WITH_TIMEOUT(!warning->isVisible(), 2000);
    SettingsStore check(store.filePath());
    check.load();
    EXPECT_EQ(check.read(keys::styleText(2)), g("总决赛"));
}

TEST(GridModelFrames, ViewsHearOfABurstOfChangesOnceAFrame) {
    GridModel grid;
    grid.setDimensions(10, 10);
    QSignalSpy changes(&grid, &GridModel::dataChanged);
    grid.setText(2, 3, "9");
    grid.setText(5, 1, "8");
    grid.setBackground(4, 6, 255);
    EXPECT_EQ(grid.text(2, 3), "9") << "the cell itself changes at once";
    EXPECT_EQ(changes.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 1000);
    // One signal covers the smallest rectangle round the three changes: rows 2, 5 and 4 and
    // columns 3, 1 and 6 give (2, 1) to (5, 6).
    EXPECT_EQ(changes[0][0].toModelIndex(), grid.index(2, 1));
    EXPECT_EQ(changes[0][1].toModelIndex(), grid.index(5, 6));
    grid.setText(20, 20, "outside");
    QTest::qWait(50);
    EXPECT_EQ(changes.count(), 1) << "cells outside the table show nothing";
}

TEST(GridModelEdits, AnEditThatChangesNothingKeepsTheCellsBytes) {
    GridModel grid;
    grid.setDimensions(2, 2);
    const QModelIndex name = grid.index(1, 0);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \x20 escape.
    const QByteArray undecodable("A\x81\x20"
                                 "B");
    grid.setText(1, 0, undecodable);
    // The bytes do not survive decoding and encoding, so setData() has to notice that the text
    // equals the one shown and leave the cell alone. It still returns true.
    ASSERT_TRUE(grid.setData(name, grid.data(name, Qt::EditRole), Qt::EditRole));
    EXPECT_EQ(grid.text(1, 0), undecodable);
    ASSERT_TRUE(grid.setData(name, QString::fromUtf8("A€B"), Qt::EditRole));
    EXPECT_EQ(grid.text(1, 0), "A\x80"
                               "B")
        << "an edited text is code page 936";
}
