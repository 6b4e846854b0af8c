// The operator takes points off from the board's table: the row's menu (Ctrl with the right
// button, or the menu key), the window that refuses a bad amount with why and keeps nothing,
// and the history window that undoes one.
#include "boardfixture.h"
#include "contest/deductions.h"
#include "core/boardsettings.h"
#include "core/settingkeys.h"
#include "operator/competitionsettingswindow.h"
#include "operator/historywindow.h"
#include "record/contestrecord.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QWebSocket>

using namespace sb;
using sbtest::g;

namespace {

class DeductionMenu : public sbtest::BoardFixture {
  protected:
    QByteArray initialFile() const override {
        return g("[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n全去最高分=0\r\n全去最低分=0\r\n"
                 "全是否观众支持计入分=0\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n"
                 "显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n");
    }
    void SetUp() override {
        BoardFixture::SetUp();
        ContestEngine& engine = app->engine();
        engine.apply(SelectContestant{2});
        engine.apply(JudgeMark{g("甲"), "8"});
        engine.apply(JudgeMark{g("乙"), "9"});
        engine.apply(Compute{});
    }
    // The menu of a contestant's row, as Ctrl with the right button calls it up.
    QMenu* rowMenu(int contestant) {
        const QPoint at = cellCentre(contestant, 0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at),
                                Qt::ControlModifier);
        QCoreApplication::sendEvent(viewport(), &event);
        return find<QMenu>("扣分菜单");
    }
    QDialog* deductionWindow() const {
        for (QDialog* d : window->findChildren<QDialog*>(QString::fromUtf8("扣分窗口")))
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Types the amount (and reason) into the open window and presses 扣分.
    void submit(const char* amount, const char* reason = nullptr) {
        QDialog* w = deductionWindow();
        ASSERT_NE(w, nullptr);
        w->findChild<QLineEdit*>(QString::fromUtf8("扣分分数"))->setText(QString::fromUtf8(amount));
        if (reason)
            w->findChild<QLineEdit*>(QString::fromUtf8("扣分原因"))
                ->setText(QString::fromUtf8(reason));
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromUtf8("按钮_扣分")),
                          Qt::LeftButton);
    }
    QString refusalShown() const {
        QDialog* w = deductionWindow();
        return w ? w->findChild<QLabel*>(QString::fromUtf8("扣分消息"))->text() : QString();
    }
    qsizetype recorded() { return app->record().changesNewestFirst().size(); }
    QByteArray shownScore(int contestant) const {
        return contest().cell(contestant + 1, BoardColumns::kContestant).score;
    }
};

} // namespace

TEST_F(DeductionMenu, TheRowsMenuTakesPointsOffAndRefusesABadAmountWithWhy) {
    ASSERT_EQ(shownScore(2), "8.5000");
    // Ctrl with the right button is the row's menu, not the format panel.
    QTest::mousePress(viewport(), Qt::RightButton, Qt::ControlModifier, cellCentre(2, 0));
    EXPECT_EQ(panel(), nullptr);
    QMenu* menu = rowMenu(2);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions()[0]->text().contains(QString::fromUtf8("2 号选手扣分：超时")));
    menu->findChild<QAction*>(QString::fromUtf8("扣分_超时"))->trigger();
    menu->close();

    const qsizetype before = recorded();
    const struct {
        const char* amount;
        const char* reason;
        const char* refusal;
    } refused[] = {
        {"-1", nullptr, "负数"}, {"abc", nullptr, "数字"},  {"0", nullptr, "大于 0"},
        {"", nullptr, "数字"},   {"1001", nullptr, "超过"}, {"0.125", nullptr, "两位小数"},
        {"1", "", "原因"},       {"1", "   ", "原因"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.amount);
        submit(c.amount, c.reason ? c.reason : "超时");
        EXPECT_TRUE(refusalShown().contains(QString::fromUtf8(c.refusal)))
            << refusalShown().toStdString();
        ASSERT_NE(deductionWindow(), nullptr) << "the window stays for a correction";
    }
    EXPECT_EQ(recorded(), before) << "nothing recorded";
    EXPECT_EQ(read(keys::deductions()), "");
    EXPECT_EQ(shownScore(2), "8.5000");

    submit("0.5", "超时");
    EXPECT_EQ(deductionWindow(), nullptr);
    EXPECT_EQ(read(keys::deductions()), g("2:0.5:超时"));
    EXPECT_EQ(shownScore(2), "8.0000");
    const RecordedChange change = app->record().changesNewestFirst().front();
    EXPECT_EQ(change.kind, "deduct");
    EXPECT_EQ(change.source, "operator");
    EXPECT_EQ(change.contestant, 2);

    // Typed text, from the third entry; the menu key opens the cursor row's menu.
    window->table()->setCurrentIndex(window->grid().index(1, 0));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, {}, viewport()->mapToGlobal(QPoint()));
    QCoreApplication::sendEvent(viewport(), &key);
    flushDeletes();
    QMenu* second = nullptr;
    for (QMenu* m : window->findChildren<QMenu*>(QString::fromUtf8("扣分菜单")))
        if (m->isVisible())
            second = m;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->actions()[2]->text().contains(QString::fromUtf8("1 号选手")));
    second->actions()[2]->trigger();
    second->close();
    submit("2", "抢答:犯规");
    EXPECT_EQ(read(keys::deductions()), g("2:0.5:超时,1:2:抢答：犯规"));
    EXPECT_EQ(shownScore(1), "-2.0000") << "no marks, computed at 0";
}

TEST_F(DeductionMenu, TheHistoryWindowShowsAndUndoesOne) {
    app->engine().apply(Deduct{2, 0.5, g("超时")});
    app->engine().apply(Deduct{2, 1, g("违规")});
    ASSERT_EQ(shownScore(2), "7.0000");
    desk().openHistoryWindow();
    HistoryWindow* history = desk().historyWindow();
    ASSERT_NE(history, nullptr);
    auto* table = history->findChild<QTableWidget*>(QString::fromUtf8("历史表格"));
    // Newest first: the second deduction, then the first.
    ASSERT_GE(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, HistoryWindow::Kind)->text(), QString::fromUtf8("扣分"));
    EXPECT_EQ(table->item(1, HistoryWindow::Kind)->text(), QString::fromUtf8("扣分"));
    table->selectRow(1);
    auto* undo = history->findChild<QPushButton*>(QString::fromUtf8("按钮_撤销"));
    ASSERT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(read(keys::deductions()), g("2:1:违规")) << "the later one stays";
    EXPECT_EQ(shownScore(2), "7.5000");
}

namespace {

// A new board serving its pages, with a /board page watching.
class DeductionColumn : public sbtest::BoardFixture {
  protected:
    bool servesPages() const override { return true; }
    void SetUp() override {
        BoardFixture::SetUp();
        viewer = std::make_unique<QWebSocket>();
        QObject::connect(
            viewer.get(), &QWebSocket::textMessageReceived, [this](const QString& message) {
                const QJsonObject o = QJsonDocument::fromJson(message.toUtf8()).object();
                if (o.value(QStringLiteral("t")) == QLatin1String("state"))
                    board = o.value(QStringLiteral("board")).toObject();
            });
        viewer->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/board").arg(app->web().port())));
        ASSERT_TRUE(sbtest::waitUntil([this] { return !board.isEmpty(); }));
    }
    // The competition settings, opened from the format panel as the operator opens them.
    CompetitionSettingsWindow* openSettings() {
        rightPress(window->titleBox());
        if (auto* button = onPanel<QPushButton>("按钮_标题字体设置2"))
            QTest::mouseClick(button, Qt::LeftButton);
        return desk().competitionSettingsWindow();
    }
    // A hall's first step on a new board: its number of judges, typed in the window.
    void setJudges(const char* judges) {
        CompetitionSettingsWindow* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        auto* edit = settings->findChild<QLineEdit*>(QString::fromUtf8("编辑框2"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(judges));
        desk().closeCompetitionSettings();
    }
    // Ticks or clears the switch, in the window's band below the tie-break rules, and closes
    // the window, which shapes the board.
    void setSwitch(bool on) {
        CompetitionSettingsWindow* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        auto* box = settings->findChild<QCheckBox*>(QString::fromUtf8("显示扣分"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisibleTo(settings));
        const QRect at = box->geometry();
        EXPECT_GE(at.top(), 392);
        EXPECT_LE(at.bottom(), 420);
        EXPECT_LE(at.right(), settings->width());
        EXPECT_NE(box->isChecked(), on);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(box->isChecked(), on);
        desk().closeCompetitionSettings();
    }
    // The table's last column, heading row first, as the board shows it.
    QList<QByteArray> lastColumn() const {
        QList<QByteArray> texts;
        const int last = window->grid().columns() - 1;
        for (int r = 0; r < window->grid().rows(); ++r)
            texts << window->grid().text(r, last);
        return texts;
    }
    // The same on /board, where a cell is [text, background, colour, font, alignment].
    QList<QByteArray> lastColumnOnPage() const {
        QList<QByteArray> texts;
        for (const QJsonValue& row : board.value(QStringLiteral("table"))
                                         .toObject()
                                         .value(QStringLiteral("cells"))
                                         .toArray()) {
            const QJsonArray cells = row.toArray();
            texts << (cells.isEmpty()
                          ? QByteArray()
                          : sbtest::g(
                                cells.last().toArray().at(0).toString().toUtf8().constData()));
        }
        return texts;
    }
    QStringList headingsOnPage() const {
        QStringList texts;
        for (const QJsonValue& box : board.value(QStringLiteral("headings")).toArray())
            if (box.toObject().value(QStringLiteral("visible")).toBool(true))
                texts << box.toObject().value(QStringLiteral("text")).toString();
        return texts;
    }
    // The file but the board's own section, which an earlier board ignores.
    QByteArray earlierBoardsPart() {
        app->engine().flushMirror();
        store->flush();
        const QByteArray file = settings.read();
        const qsizetype own = file.indexOf("[scoreboard]");
        if (own < 0)
            return file;
        const qsizetype next = file.indexOf("\r\n[", own);
        return file.left(own) + (next < 0 ? QByteArray() : file.mid(next + 2));
    }

    std::unique_ptr<QWebSocket> viewer;
    QJsonObject board;
};

} // namespace

// From a new board: the 扣分 column shows each contestant's total taken off on the board and on
// /board while the switch is on, after every column of the earlier board's, and the file an
// earlier board reads stays as it was, byte for byte, with the column on and off.
TEST_F(DeductionColumn, TheSwitchShowsTheTotalsOnTheBoardAndTheBoardPageAndNoEarlierKeyChanges) {
    // 15 judges and every column leave the table no column free for it: five judges do.
    setSwitch(true);
    EXPECT_EQ(window->grid().columns(), kBoardSize);
    EXPECT_FALSE(window->headerBoxes().last()->isVisibleTo(window));
    setSwitch(false);
    setJudges("5");
    ContestEngine& engine = app->engine();
    engine.apply(SelectContestant{1});
    engine.apply(Deduct{1, 0.5, g("超时")});
    engine.apply(Deduct{1, 2, g("犯规")});
    engine.apply(Deduct{3, 1.25, g("超时")});
    const int columnsBefore = window->grid().columns();
    const QList<QByteArray> lastBefore = lastColumn();
    const QByteArray earlier = earlierBoardsPart();
    EXPECT_FALSE(lastBefore.contains("2.5"));

    setSwitch(true);
    EXPECT_EQ(store->read(boardSetting(BoardSettingName::DeductionColumn).settingKey()), "1");
    ASSERT_EQ(window->grid().columns(), columnsBefore + 1);
    QList<QByteArray> expected = {g("↓↓↓"), "2.5", {}, "1.25"};
    while (expected.size() < window->grid().rows())
        expected << QByteArray();
    EXPECT_EQ(lastColumn(), expected);
    EXPECT_EQ(window->headerBoxes().last()->text(), QString::fromUtf8("扣分"));
    EXPECT_TRUE(window->headerBoxes().last()->isVisibleTo(window));
    EXPECT_TRUE(window->headerBoxes().last()->isReadOnly());
    // The heading row's cell of the column takes no typing: it is no cell of the file.
    EXPECT_FALSE(window->grid().flags(window->grid().index(0, columnsBefore)) & Qt::ItemIsEditable);
    EXPECT_TRUE(sbtest::waitUntil([&] { return lastColumnOnPage() == expected; }))
        << lastColumnOnPage().join('|').toStdString();
    EXPECT_TRUE(headingsOnPage().contains(QString::fromUtf8("扣分")))
        << headingsOnPage().join(u'|').toStdString();
    EXPECT_EQ(earlierBoardsPart(), earlier);

    // Taken off mid-contest, the column follows at once.
    engine.apply(Deduct{2, 3, g("超时")});
    expected[2] = "3";
    EXPECT_EQ(lastColumn(), expected);
    EXPECT_TRUE(sbtest::waitUntil([&] { return lastColumnOnPage() == expected; }));
    const QByteArray earlierWithMore = earlierBoardsPart();

    setSwitch(false);
    EXPECT_EQ(window->grid().columns(), columnsBefore);
    EXPECT_FALSE(window->headerBoxes().last()->isVisibleTo(window));
    EXPECT_FALSE(lastColumn().contains("2.5"));
    EXPECT_TRUE(
        sbtest::waitUntil([&] { return !headingsOnPage().contains(QString::fromUtf8("扣分")); }));
    EXPECT_EQ(earlierBoardsPart(), earlierWithMore);

    // A board started again on the file shows the column as the switch was left.
    setSwitch(true);
    startAgain();
    EXPECT_EQ(window->grid().columns(), columnsBefore + 1);
    EXPECT_EQ(lastColumn().value(1), "2.5");
}
