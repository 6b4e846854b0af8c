// The operator's gestures on the real main window: calling up and dismissing the format panel,
// editing the title, the headings and the table in place, and selecting a range.
#include "boardfixture.h"
#include "core/convert.h"
#include "operator/alignmentwindow.h"
#include "operator/competitionsettingswindow.h"
#include "operator/formatsettingswindow.h"
#include "operator/placement.h"
#include "operator/terminalswindow.h"
#include "record/contestrecord.h"

#include <QGroupBox>
#include <QPushButton>
#include <QWindow>

using namespace sb;
using sbtest::g;

namespace {

class Operator : public sbtest::BoardFixture {
  protected:
    // Groups that can be pressed on the open panel, as mask digits.
    int enabledMask() const {
        int mask = 0;
        if (onPanel("分组框_背景颜色")->isEnabled())
            mask += 1;
        if (onPanel("分组框_文字")->isEnabled())
            mask += 10;
        if (onPanel("分组框_表格设置")->isEnabled())
            mask += 100;
        return mask;
    }
    int openPanels() const {
        int n = 0;
        for (auto* w : window->findChildren<FormatSettingsWindow*>())
            n += w->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(Operator, RightPressCallsUpThePanelForTheElementUnderIt) {
    const struct {
        const char* element;
        int mask;
        int style;
    } cases[] = {
        {"高级表格1", 100, 3}, {"编辑框2", 10, 2},   {"header 4", 10, 8},
        {"透明标签1", 10, 11}, {"background", 1, 1}, {"header 1", 10, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        const std::string name = c.element;
        if (name == "background")
            rightPress(window, background());
        else if (name == "高级表格1")
            rightPress(viewport(), cellCentre(2, 3));
        else if (name.starts_with("header"))
            rightPress(window->headerBoxes()[name.back() - '1']);
        else
            rightPress(find(c.element));

        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->mask(), c.mask);
        EXPECT_EQ(panel()->styleNumber(), c.style);
        EXPECT_NE(desk().formatWindow(), nullptr);
        EXPECT_EQ(enabledMask(), c.mask);
        EXPECT_TRUE(onPanel("分组框_参赛队设置")->isEnabled());
        // Captions of the buttons that cannot be pressed are grey, the others black.
        for (auto* b : panel()->findChildren<QPushButton*>()) {
            const QColor caption = b->palette().color(QPalette::ButtonText);
            EXPECT_EQ(caption, b->isEnabled() ? QColor(0, 0, 0) : QColor(192, 192, 192))
                << b->objectName().toStdString();
        }
        // A second call-up replaces the panel rather than adding one.
        EXPECT_EQ(openPanels(), 1);
        // Room for 导入选手名单 and 备份比赛, and below them the list of the board's keys.
        EXPECT_EQ(panel()->size(), QSize(151, 511));
    }
    // The right press on the table does not move its cursor or selection.
    EXPECT_FALSE(window->table()->selectionModel()->hasSelection());
}

TEST_F(Operator, LeftPressesCloseThePanelExceptOnTheTable) {
    const auto openOnTable = [&] {
        rightPress(viewport(), cellCentre(1, 1));
        ASSERT_NE(panel(), nullptr);
    };
    openOnTable();
    leftPress(viewport(), cellCentre(2, 2));
    EXPECT_NE(panel(), nullptr) << "a left press on the table keeps the panel";

    leftPress(window->headerBoxes()[2]);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(desk().formatWindow(), nullptr);

    openOnTable();
    leftPress(find("透明标签1"));
    EXPECT_EQ(panel(), nullptr);

    openOnTable();
    leftPress(window, background());
    EXPECT_EQ(panel(), nullptr);

    openOnTable(); // a double click, which starts an in-place edit, closes it too
    leftPress(viewport(), cellCentre(0, 0));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
    EXPECT_EQ(panel(), nullptr);

    // Closed by the operator with its close box: a later close is harmless.
    openOnTable();
    QPointer<FormatSettingsWindow> closedByHand = panel();
    closedByHand->close();
    desk().closeFormatWindow();
    flushDeletes();
    desk().closeFormatWindow();
    EXPECT_TRUE(closedByHand.isNull());
    EXPECT_EQ(desk().formatWindow(), nullptr);
}

TEST(FormatPanelPlacement, ExtendsFromTheCursorTowardsTheMiddleAndStaysOnScreen) {
    const QSize board(1920, 1080), panel(151, 269);
    EXPECT_EQ(panelPosition({1500, 900}, board, panel), QPoint(1500 - 151, 900 - 269));
    EXPECT_EQ(panelPosition({100, 80}, board, panel), QPoint(100, 80));
    EXPECT_EQ(panelPosition({960, 540}, board, panel), QPoint(960, 540))
        << "the middle is not past it";
    EXPECT_EQ(panelPosition({100, 900}, board, panel), QPoint(100, 900 - 269));
    // Beside the panel: on the left of it from the right half, on its right from the left half.
    const QRect anchor(1349, 631, 151, 269);
    EXPECT_EQ(besideLeft(1500, 1920, anchor, 404), 1349 - 50 - 404);
    EXPECT_EQ(besideLeft(100, 1920, anchor, 404), 1349 + 151 + 50);
    // Kept on the cursor's screen (a second screen to the right of the first).
    const QRect second(1920, 0, 1280, 1024);
    EXPECT_EQ(keepOnScreen({1880, 40}, panel, second), QPoint(1920, 40));
    EXPECT_EQ(keepOnScreen({3150, 900}, panel, second), QPoint(3200 - 151, 1024 - 269));
    EXPECT_EQ(keepOnScreen({2000, 100}, panel, second), QPoint(2000, 100));
}

TEST_F(Operator, PanelOpensAtTheCursor) {
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 40, window->height() - 30)));
    if (QCursor::pos() != window->mapToGlobal(QPoint(window->width() - 40, window->height() - 30)))
        GTEST_SKIP() << "this platform cannot move the cursor";
    rightPress(window, background());
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->geometry().bottomRight() + QPoint(1, 1), QCursor::pos());
}

TEST_F(Operator, TitleGrowsByFontSizePerByteCentredAndIsSavedOnEveryChange) {
    QLineEdit* title = window->titleBox();
    const int size = window->styles().style(2).font.size;
    const int W = window->width();
    const struct {
        QString text;
        int width;
        int left;
    } cases[] = {
        {QStringLiteral("Final round 2024"), 16 * size, W / 2 - 8 * size},
        {QString::fromUtf8("四个汉字"), std::max(200, 8 * size), W / 2 - 4 * size},
        {QString::fromUtf8("第十二届全国青年歌手电视大奖赛"), 30 * size, W / 2 - 15 * size},
        {QString(), 200, W / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        title->setText(c.text);
        EXPECT_EQ(title->width(), c.width);
        EXPECT_EQ(title->x(), c.left);
        EXPECT_EQ(read(keys::styleText(2)), gbk::encode(c.text));
    }
    // Typed key by key, every keystroke is stored.
    title->clear();
    for (const char* typed : {"A", "AB", "ABC"}) {
        QTest::keyClick(title, typed[strlen(typed) - 1]);
        EXPECT_EQ(read(keys::styleText(2)), QByteArray(typed));
    }
}

TEST_F(Operator, HeaderBoxSavesItsTextUnderItsTag) {
    QLineEdit* box4 = window->headerBoxes()[3];
    ASSERT_EQ(box4->property("tag").toString(), "8");
    const QByteArray box3 = read(keys::styleText(7));
    box4->clear();
    QTest::keyClicks(box4, "Votes");
    EXPECT_EQ(read(keys::styleText(8)), "Votes");
    EXPECT_EQ(window->styles().style(8).text, "Votes");
    EXPECT_EQ(read(keys::styleText(7)), box3) << "no other box's text changes";
}

// The title and the header boxes share their keys with the engine's own header text: typed on
// the board, they are in the contest record as the engine's writes are.
TEST_F(Operator, TitleAndHeaderBoxEditsAreInTheRecord) {
    window->titleBox()->setText(QStringLiteral("Final"));
    window->headerBoxes()[3]->setText(QStringLiteral("Votes"));
    const QList<RecordedChange> changes = app->record().changesNewestFirst();
    ASSERT_EQ(changes.size(), 2);
    const struct {
        const char* key;
        QByteArray text;
    } cases[] = {{"文字内容8", "Votes"}, {"文字内容2", "Final"}};
    for (size_t i = 0; i < 2; ++i) {
        const RecordedChange& change = changes[static_cast<qsizetype>(i)];
        EXPECT_EQ(change.kind, "edit");
        EXPECT_EQ(change.source, "operator");
        ASSERT_EQ(change.effects.size(), 1);
        EXPECT_EQ(change.effects[0].section, g("参数"));
        EXPECT_EQ(change.effects[0].name, g(cases[i].key));
        EXPECT_EQ(change.effects[0].after, cases[i].text);
    }
}

TEST_F(Operator, DraggedSelectionIsRecordedInSilverAtRelease) {
    dragCells(1, 2, 3, 4);
    const auto range = [&] {
        const CellRange s = window->selection();
        return std::array{s.firstRow, s.firstColumn, s.lastRow, s.lastColumn};
    };
    EXPECT_EQ(range(), (std::array{1, 2, 3, 4}));
    EXPECT_EQ(window->table()->palette().color(QPalette::Highlight), QColor(192, 192, 192));

    // Dragged backwards, the range is still ordered.
    dragCells(5, 3, 4, 1);
    EXPECT_EQ(range(), (std::array{4, 1, 5, 3}));
}

TEST_F(Operator, JudgeNameTypedIntoTheHeadingRowIsStoredAndMatchesMarks) {
    leftPress(viewport(), cellCentre(0, 2));
    ASSERT_TRUE(typeIntoCursorCell(QString::fromUtf8("甲")));
    EXPECT_EQ(contest().cell(1, 3).text, g("甲"));
    EXPECT_EQ(read(keys::cellValue(1, 3)), g("甲"));
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].startsWith(g("主持人:修改选手:9"))) << sbtest::u(net.sent[0]);

    // A mark headed with the name lands in that column, in the current contestant's row.
    app->terminals().beginBatch();
    app->terminals().datagram(g("评委:得分:甲:8"));
    app->terminals().endBatch();
    EXPECT_EQ(window->grid().text(contest().currentRow, 2), "8");
    EXPECT_EQ(read(keys::cellValue(contest().currentRow + 1, 3)), "8");

    // Reached with the keyboard after a click elsewhere, the edited cell is the one stored.
    leftPress(viewport(), cellCentre(0, 3));
    QTest::keyClick(window->table(), Qt::Key_Right);
    ASSERT_TRUE(typeIntoCursorCell(QString::fromUtf8("乙")));
    EXPECT_EQ(read(keys::cellValue(1, 5)), g("乙"));
    EXPECT_EQ(read(keys::cellValue(1, 4)), "");
}

TEST_F(Operator, ProtectedCellsRefuseInPlaceEdits) {
    const auto tryEdit = [&](int row, int column) {
        window->table()->setCurrentIndex(window->grid().index(row, column));
        return typeIntoCursorCell(QStringLiteral("7"));
    };
    // Unit column shown: names, units and headings are editable; marks, votes, scores and
    // ranks are not.
    EXPECT_TRUE(tryEdit(2, 0));
    EXPECT_EQ(contest().cell(3, 1).text, "7");
    EXPECT_TRUE(tryEdit(2, 1));
    EXPECT_TRUE(tryEdit(0, 5));
    for (int column : {2, 10, 16, 17, 18, 19}) {
        SCOPED_TRACE(column);
        const QByteArray before = window->grid().text(2, column);
        EXPECT_FALSE(tryEdit(2, column));
        EXPECT_EQ(window->grid().text(2, column), before);
    }
    // Unit column hidden: table column 1 is the first judge and is protected too.
    CompetitionSettings settings = app->engine().storedSettings();
    settings.showUnit = 0;
    app->engine().storeSettings(settings);
    window->layoutBoard();
    EXPECT_FALSE(tryEdit(2, 1));
    EXPECT_EQ(read(keys::cellValue(3, 3)), "");
    EXPECT_EQ(net.sent.size(), 3u) << "one contestant update per accepted edit";
}

TEST_F(Operator, EscClosesEveryToolWindowWhereverItsFocusIs) {
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> shown;
    } windows[] = {
        {"format panel", [&] { desk().openFormatWindow(111, 3); },
         [&] { return desk().formatWindow(); }},
        {"competition settings", [&] { desk().openCompetitionSettings(); },
         [&] { return desk().competitionSettingsWindow(); }},
        {"alignment", [&] { desk().openAlignmentWindow(); },
         [&] { return desk().alignmentWindow(); }},
        {"history", [&] { desk().openHistoryWindow(); }, [&] { return desk().historyWindow(); }},
        {"terminals' links", [&] { desk().openTerminalsWindow(); },
         [&] { return desk().terminalsWindow(); }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        w.open();
        QWidget* tool = w.shown();
        ASSERT_NE(tool, nullptr);
        // Active itself, as when the operator clicks into it (a tool window of the active
        // board only reports itself active).
        tool->windowHandle()->requestActivate();
        ASSERT_TRUE(sbtest::waitUntil([&] { return QApplication::activeWindow() == tool; }));
        // The key goes where the operator's focus is: a field of the window if it has one.
        QWidget* focus = tool->focusWidget() ? tool->focusWidget() : tool;
        QTest::keyClick(focus, Qt::Key_Escape);
        flushDeletes();
        EXPECT_EQ(w.shown(), nullptr) << "still open after Esc";
    }
}

} // namespace
