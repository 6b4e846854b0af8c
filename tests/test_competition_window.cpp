// The competition settings window.
#include "formatpanelfixture.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>

using namespace sb;
using sbtest::FileOnDisk;
using sbtest::FormatPanel;
using sbtest::g;
using sbtest::inFile;

namespace {

// ---- Competition settings window ----

class Competition : public FormatPanel {
  protected:
    // The stored team count of 10 includes the heading row, which is why the window shows 9. The 2
    // for 全去最高分 is neither on nor off and tests how a switch reads odd values. Row 2 is the first
    // contestant, with name, unit and one mark; the value in row 10 lies far from it, so clearing
    // only the first rows would be noticed.
    QByteArray initialFile() const override {
        return g("[表头参数]\r\n全参赛队数=10\r\n全去最高分=2\r\n"
                 "显示数值2OOXX1=张三\r\n显示数值2OOXX2=一中\r\n显示数值2OOXX3=8\r\n"
                 "显示数值10OOXX20=5\r\n全临时最高分2=8\r\n");
    }
    // Goes the way an operator does, through the title box's panel, so a broken button fails here.
    // It returns void because ASSERT_NE needs that, and a failure leaves only this helper, not the
    // calling test.
    void openSettings() {
        rightPress(window->titleBox());
        clickOnPanel("按钮_标题字体设置2");
        ASSERT_NE(desk().competitionSettingsWindow(), nullptr);
    }
    // The settings window must be open, as its pointer is used unchecked. findChild matches both
    // name and type, so asking for the wrong type gives null.
    template <typename T = QWidget> T* control(const char* name) const {
        return desk().competitionSettingsWindow()->findChild<T*>(QString::fromUtf8(name));
    }
};

TEST_F(Competition, EditBoxesShowAndWriteTheStoredForms) {
    openSettings();
    // The earlier board's 404 x 232, grown downwards by the bands below its settings: how marks
    // are dropped, the tie-break chain, the scoring sheet's button, then the clock.
    EXPECT_EQ(desk().competitionSettingsWindow()->size(), QSize(404, 624));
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
    EXPECT_EQ(window->grid().columns(), 3 + 5);
    EXPECT_EQ(window->grid().rows(), 20);
}

TEST_F(Competition, SwitchesShowOnlyOneAsCheckedAndWriteOnEveryClick) {
    openSettings();
    auto* dropHighest = control<QCheckBox>("选择框3");
    EXPECT_FALSE(dropHighest->isChecked()) << "a stored 2 is not on";
    EXPECT_TRUE(control<QCheckBox>("选择框7")->isChecked());
    // From the stored 2, which counts as off, the first click must give 1 and the second 0; the 2
    // does not come back.
    QTest::mouseClick(dropHighest, Qt::LeftButton);
    EXPECT_EQ(read(keys::dropHighest()), "1");
    QTest::mouseClick(dropHighest, Qt::LeftButton);
    EXPECT_EQ(read(keys::dropHighest()), "0");
    QTest::mouseClick(control<QCheckBox>("选择框8"), Qt::LeftButton);
    EXPECT_EQ(read(keys::showAverage()), "0");
    EXPECT_EQ(app->engine().storedSettings().showAverage, 0);
}

// A setting is a row of one table; its widget is found by the row's name. A row whose widget
// is missing or misspelt would be neither shown nor stored, and nothing else would notice.
TEST_F(Competition, EverySettingWithAWidgetIsShownAndStoredThroughIt) {
    openSettings();
    for (const CompetitionSetting& row : kCompetitionSettings) {
        SCOPED_TRACE(row.name);
        if (row.widget.window != SettingWindow::Competition)
            continue;
        auto* box = control<QCheckBox>(row.widget.name);
        auto* edit = control<QLineEdit>(row.widget.name);
        auto* list = control<QComboBox>(row.widget.name);
        auto* spin = control<QSpinBox>(row.widget.name);
        ASSERT_TRUE(box || edit || list || spin);
        const QByteArray before = read(row.key());
        if (box) // on its tick box: a short caption leaves the middle of a wide switch blank
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        else if (edit) {
            edit->selectAll();
            QTest::keyClicks(edit, "1");
        } else if (list) // chosen as an operator chooses, from the keyboard
            QTest::keyClick(list, list->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        else
            spin->stepBy(spin->value() < spin->maximum() ? 1 : -1);
        EXPECT_NE(read(row.key()), before);
    }
}

TEST_F(Competition, InitialiseAnswersClearsMarksKeepsNamesAndTellsTheHost) {
    openSettings();
    // The grid counts from 0 and the keys from 1, so grid cell (1, 2) is the stored cell (2, 3),
    // the first contestant's first mark.
    ASSERT_EQ(window->grid().text(1, 2), "8");
    // Drops whatever was sent before, so that the count below covers this click alone.
    net.clear();
    QTest::mouseClick(control<QPushButton>("按钮1"), Qt::LeftButton);

    // Row 1 holds the headings and columns 1 and 2 the name and unit, so the marks to clear start
    // at row 2, column 3.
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
    // The whole reset sends a single message, not one for each row or cell it cleared.
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0], msg::contestantUpdate(9, contest().contestantSummary));
    EXPECT_TRUE(net.sent[0].startsWith(g("主持人:修改选手:9:1:张三:"))) << sbtest::u(net.sent[0]);
    EXPECT_NE(desk().competitionSettingsWindow(), nullptr) << "the window stays open";
}

TEST_F(Competition, ClosingThePanelClosesTheWindowAndRelaysTheBoard) {
    openSettings();
    // The emptied box stores a count of 1, the heading row alone, but the grid is not laid out
    // again until the window closes.
    QTest::keyClick(control<QLineEdit>("编辑框1"), Qt::Key_Backspace); // 9 -> empty: 1 row
    // Closing the panel has to take the settings window with it and still apply the new count,
    // just as closing that window directly does.
    desk().closeFormatWindow();
    EXPECT_EQ(desk().competitionSettingsWindow(), nullptr);
    EXPECT_EQ(desk().competitionSettingsWindow(), nullptr);
    EXPECT_EQ(window->grid().rows(), 1);
    desk().closeFormatWindow(); // harmless again
    flushDeletes();
}

// The scoring sheet: opened from the criteria's band, typed into its table, refused when its
// maxima do not fit the board's marks, and asked about when it changes marks of the round.
TEST_F(Competition, TheScoringSheetIsTypedInItsTableCheckedAndConfirmedMidRound) {
    openSettings();
    auto* open = control<QPushButton>("按钮_评分细则");
    ASSERT_NE(open, nullptr);
    EXPECT_GE(open->geometry().top(), 424);
    QTest::mouseClick(open, Qt::LeftButton);
    auto* sheetWindow = window->findChild<QWidget*>(QStringLiteral("CriteriaSheetWindow"));
    ASSERT_NE(sheetWindow, nullptr);
    const auto in = [&](const char* name) {
        return sheetWindow->findChild<QWidget*>(QString::fromUtf8(name));
    };
    auto* table = static_cast<QTableWidget*>(in("评分细则表"));
    const auto click = [&](const char* name) {
        QTest::mouseClick(static_cast<QPushButton*>(in(name)), Qt::LeftButton);
    };
    const auto status = [&] { return static_cast<QLabel*>(in("状态"))->text(); };
    const auto type = [&](int row, const char* name, const char* highest, const char* step,
                          const char* weight) {
        table->item(row, 0)->setText(QString::fromUtf8(name));
        table->item(row, 1)->setText(QString::fromUtf8(highest));
        static_cast<QComboBox*>(table->cellWidget(row, 2))->setCurrentText(step);
        table->item(row, 3)->setText(QString::fromUtf8(weight));
    };
    ASSERT_EQ(table->rowCount(), 0);
    click("添加一项");
    click("添加一项");
    type(0, "音准", "50", "0.5", "1");
    type(1, "节奏", "25.5", "0.5", "1");
    EXPECT_EQ(static_cast<QLabel*>(in("满分"))->text(), QString::fromUtf8("满分 75.5"));

    // Maxima that make no whole mark, or that are no numbers: refused, nothing stored.
    const QByteArray before = settings.read();
    click("保存");
    EXPECT_TRUE(status().contains("75.5")) << status().toStdString();
    type(1, "节奏", "abc", "0.5", "1");
    click("保存");
    EXPECT_TRUE(status().contains(QString::fromUtf8("节奏"))) << status().toStdString();
    EXPECT_TRUE(app->engine().criteria().empty());
    app->engine().flushMirror();
    EXPECT_EQ(settings.read(), before);

    // The file's contestant 1 has a mark already: a sheet of another highest mark concerns it.
    type(1, "节奏", "50", "1", "1");
    click("保存");
    EXPECT_TRUE(status().contains(QString::fromUtf8("1号选手"))) << status().toStdString();
    EXPECT_TRUE(app->engine().criteria().empty()) << "not without the confirmation";
    click("确认更改");
    EXPECT_EQ(status(), QString::fromUtf8("评分细则已保存"));
    EXPECT_EQ(app->engine().criteria().criteria.size(), 2);
    EXPECT_EQ(contest().settings.maxMark, 100);
    app->engine().flushMirror();
    EXPECT_EQ(inFile(settings, keys::criteriaSheet()), g("音准:50:0.5:1,节奏:50:1:1"));

    // A mark given on the sheet: changing the sheet asks first again.
    app->engine().apply(SelectContestant{1});
    app->engine().apply(JudgeMark{{}, {}, 3, {"40.5", "30"}});
    ASSERT_EQ(contest().cell(2, 3).text, "70.5");
    click("添加一项");
    type(2, "台风", "20", "1", "1");
    click("保存");
    EXPECT_TRUE(status().contains(QString::fromUtf8("1号选手"))) << status().toStdString();
    EXPECT_TRUE(in("确认更改")->isVisible());
    EXPECT_EQ(app->engine().criteria().criteria.size(), 2) << "not without the confirmation";
    click("确认更改");
    EXPECT_EQ(status(), QString::fromUtf8("评分细则已保存"));
    EXPECT_EQ(app->engine().criteria().criteria.size(), 3);
    EXPECT_EQ(contest().settings.maxMark, 120);
    EXPECT_EQ(contest().cell(2, 3).text, "70.5") << "the total stays";
    EXPECT_FALSE(in("确认更改")->isVisible());
}

} // namespace

namespace {

// The clock's duration and warning are typed as a person says them, and checked as every
// duration of the clock is: a time refused says why beside the box and stores nothing.
TEST_F(Competition, TheClocksTimesAreTypedAsMinutesAndSecondsAndABadOneIsRefused) {
    openSettings();
    const SettingKey duration = boardSetting(BoardSettingName::ClockDuration).settingKey();
    const SettingKey warning = boardSetting(BoardSettingName::ClockWarning).settingKey();
    auto* durationBox = control<QLineEdit>("计时时长");
    auto* warningBox = control<QLineEdit>("计时提醒");
    ASSERT_TRUE(durationBox && warningBox);
    EXPECT_EQ(durationBox->text(), "5:00");
    EXPECT_EQ(warningBox->text(), "1:00");
    const struct {
        QLineEdit* box;
        const SettingKey& key;
        const char* typed;
        const char* stored; // as the file holds it afterwards
        const char* shown;
        const char* why; // the box's tip, empty once taken
    } cases[] = {
        {durationBox, duration, "4:30", "270", "4:30", ""},
        {durationBox, duration, "90", "90", "1:30", ""},
        {durationBox, duration, "0:00", "90", "1:30", "时长不能为零"},
        {durationBox, duration, "-1:00", "90", "1:30", "时长不能为负"},
        {durationBox, duration, "100:00", "90", "1:30", "时长最长为 99:59"},
        {durationBox, duration, "5 min", "90", "1:30", "时长须写作"},
        {warningBox, warning, "0:30", "30", "0:30", ""},
        {warningBox, warning, "0", "0", "0:00", ""}, // no warning
        {warningBox, warning, "abc", "0", "0:00", "时长须写作"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->setFocus();
        c.box->selectAll();
        QTest::keyClick(c.box, Qt::Key_Delete);
        QTest::keyClicks(c.box, QString::fromUtf8(c.typed));
        QTest::keyClick(c.box, Qt::Key_Return);
        EXPECT_EQ(read(c.key), c.stored);
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.shown));
        if (*c.why)
            EXPECT_TRUE(c.box->toolTip().startsWith(QString::fromUtf8(c.why)))
                << c.box->toolTip().toStdString();
        else
            EXPECT_EQ(c.box->toolTip(), QString());
    }
}

} // namespace
