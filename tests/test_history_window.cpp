// The history window on a real main window, over a record of a few changes in two rounds.
#include "boardfixture.h"
#include "operator/historywindow.h"
#include "operator/operatordesk.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <unistd.h>

using namespace sb;
using sbtest::g;

namespace {

// Tests the history window over a small record held in memory. The fixture hands the desk three
// functions: one lists the changes, one undoes a change by its id, and one gives the rounds. Tests
// open the window from the panel's button, work its filters, rows and buttons by object name, and
// read the outcome from the table, the message label or the exported files. An accepted undo adds
// an entry to the same list the window reads, so a reload shows it.
KeyEffect cellEffect(const char* cell, std::optional<QByteArray> before,
                     std::optional<QByteArray> after) {
    return {g("表头参数"), g(cell), before, after};
}

class History : public sbtest::BoardFixture {
  protected:
    // In milliseconds since the epoch; change n happens n seconds after it, so change 6 is at
    // kStart + 6000.
    static constexpr qint64 kStart = 1765651800000; // the first change's time

    void SetUp() override {
        BoardFixture::SetUp();
        // Newest first: a select in round 2, an undo of the vote before it, the vote, then in
        // round 1 a drop and two marks by two judges.
        changes = {
            change(6, 2, "select", 2, {}, 0, {}),
            change(5, 2, "undo", 1, {}, 4, {cellEffect("显示数值2OOXX6", "31", "30")}),
            change(4, 2, "vote", 1, {}, 0, {cellEffect("显示数值2OOXX6", "30", "31")}),
            change(3, 1, "drop", 1, {}, 0, {cellEffect("全临时最高分2", std::nullopt, "9.5")}),
            change(2, 1, "mark", 1, g("甲"), 0, {cellEffect("显示数值2OOXX3", "", "9.5")}),
            change(1, 1, "mark", 2, g("乙"), 0, {cellEffect("显示数值3OOXX4", "", "8")}),
        };
        RoundResult first;
        first.round = 1;
        first.closedMs = kStart + 60000;
        first.title = g("初赛");
        first.judges = {g("甲"), g("乙")};
        first.contestants = {{1, g("韩梅梅"), {}, {}, {}, {}, {}},
                             {2, g("李雷"), {}, {}, {}, {}, {}}};
        RoundResult second = first;
        second.round = 2;
        second.closedMs = 0;
        second.title = g("决赛");
        rounds = {first, second};
        desk().setHistory({[this] { return changes; },
                           [this](qint64 id) {
                               undoCalls.push_back(id);
                               if (!refusal.isEmpty())
                                   return refusal;
                               changes.prepend(
                                   change(changes.front().id + 1, 2, "undo", 1, {}, id, {}));
                               return QString();
                           },
                           [this] { return rounds; },
                           {}});
    }

    static RecordedChange change(qint64 id, int round, const char* kind, int contestant,
                                 QByteArray judge, qint64 undoes, QList<KeyEffect> effects) {
        RecordedChange c;
        c.id = id;
        c.timeMs = kStart + id * 1000;
        c.round = round;
        // Even ids come from the operator and odd ones from a terminal, so both kinds of source
        // are in the table.
        c.source = id % 2 ? QStringLiteral("10.23.0.2:23532") : QStringLiteral("operator");
        c.kind = QString::fromLatin1(kind);
        c.command = g("命令");
        c.contestant = contestant;
        c.judge = judge;
        c.undoes = undoes;
        c.effects = effects;
        return c;
    }

    // Opens the window from the panel's button.
    HistoryWindow* openHistory() {
        rightPress(window, background());
        auto* button = onPanel<QPushButton>("按钮_历史记录");
        // An ASSERT cannot be used in a function that returns a value, so a missing button is
        // reported here and the click below is guarded separately.
        EXPECT_TRUE(button && button->isEnabled());
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        return desk().historyWindow();
    }

    template <typename T = QWidget> T* inWindow(const char* name) const {
        // Looked up afresh at each call, and null while no history window is open.
        HistoryWindow* w = desk().historyWindow();
        return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
    QTableWidget* table() const { return inWindow<QTableWidget>("历史表格"); }
    // The id travels as user data on the row's first item, so the tests do not depend on the text
    // shown there.
    qint64 idAt(int row) const { return table()->item(row, 0)->data(Qt::UserRole).toLongLong(); }
    std::vector<qint64> shownIds() const {
        std::vector<qint64> ids;
        for (int r = 0; r < table()->rowCount(); ++r)
            ids.push_back(idAt(r));
        return ids;
    }
    void selectId(qint64 id) {
        // Searches by id because filters and reloads move the rows. An id that is filtered out
        // fails the test but does not stop it.
        for (int r = 0; r < table()->rowCount(); ++r)
            if (idAt(r) == id)
                return table()->selectRow(r);
        ADD_FAILURE() << "change " << id << " is not shown";
    }
    void pick(const char* filter, const char* entry) {
        auto* box = inWindow<QComboBox>(filter);
        const int index = box->findText(QString::fromUtf8(entry));
        // findText gives -1 for an entry the box lacks; stopping here keeps that from being set as
        // the index, which would clear the box's choice.
        ASSERT_GE(index, 0) << entry;
        box->setCurrentIndex(index);
    }
    QString message() const { return inWindow<QLabel>("历史消息")->text(); }
    void click(const char* button) {
        QTest::mouseClick(inWindow<QPushButton>(button), Qt::LeftButton);
    }

    QList<RecordedChange> changes;
    QList<RoundResult> rounds;
    std::vector<qint64> undoCalls;
    // While this is empty, undo calls are accepted.
    QString refusal;
};

TEST_F(History, ListsTheChangesNewestFirstWithKindsInChineseAndTheirEffects) {
    ASSERT_NE(openHistory(), nullptr);
    EXPECT_EQ(shownIds(), (std::vector<qint64>{6, 5, 4, 3, 2, 1}));
    const auto at = [&](int row, int column) {
        return table()->item(row, column)->text().toStdString();
    };
    // A key that did not exist before (nullopt) shows as a dash, while one that held an empty
    // value shows nothing before the arrow: compare rows 3 and 4.
    const struct {
        int row;
        const char* kind;
        const char* contestant;
        const char* judge;
        const char* effect;
    } cases[] = {
        {0, "选手", "2 李雷", "", ""},
        {1, "撤销", "1 韩梅梅", "", "[表头参数]显示数值2OOXX6: 31 → 30"},
        {2, "观众支持（已撤销）", "1 韩梅梅", "", "[表头参数]显示数值2OOXX6: 30 → 31"},
        {3, "去分", "1 韩梅梅", "", "[表头参数]全临时最高分2: — → 9.5"},
        {4, "评分", "1 韩梅梅", "甲", "[表头参数]显示数值2OOXX3:  → 9.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(at(c.row, HistoryWindow::Kind), c.kind);
        EXPECT_EQ(at(c.row, HistoryWindow::Contestant), c.contestant);
        EXPECT_EQ(at(c.row, HistoryWindow::Judge), c.judge);
        EXPECT_EQ(at(c.row, HistoryWindow::Effect), c.effect);
    }
    // Formatted in local time, so the check holds in whatever time zone the tests run.
    EXPECT_EQ(at(0, HistoryWindow::Time), QDateTime::fromMSecsSinceEpoch(kStart + 6000)
                                              .toString("yyyy-MM-dd HH:mm:ss")
                                              .toStdString());
    EXPECT_EQ(at(0, HistoryWindow::Source), "operator");
    EXPECT_EQ(at(5, HistoryWindow::Round), "1");
}

TEST_F(History, EachFilterNarrowsTheRowsAndAllShowsThemAgain) {
    ASSERT_NE(openHistory(), nullptr);
    // The cases build on each other, as each filter stays set until it is picked again. Round 2
    // leaves 6, 5 and 4; contestant 1 then drops 6; all rounds brings back 3 and 2. Reordering the
    // cases would change the expected ids.
    const struct {
        const char* filter;
        const char* entry;
        std::vector<qint64> ids;
    } cases[] = {
        {"轮次筛选", "第 2 轮", {6, 5, 4}},
        {"选手筛选", "1 韩梅梅", {5, 4}}, // and round 2 still
        {"轮次筛选", "全部轮次", {5, 4, 3, 2}},
        {"评委筛选", "甲", {2}},
        {"选手筛选", "2 李雷", {}},
        {"选手筛选", "全部选手", {2}},
        {"评委筛选", "乙", {1}},
        {"评委筛选", "全部评委", {6, 5, 4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + c.entry);
        pick(c.filter, c.entry);
        EXPECT_EQ(shownIds(), c.ids);
    }
    // The filters list only what the record holds.
    EXPECT_EQ(inWindow<QComboBox>("轮次筛选")->count(), 3);
    // Two contestants and the entry for all of them; the judges' box adds up the same way.
    EXPECT_EQ(inWindow<QComboBox>("选手筛选")->count(), 3);
    EXPECT_EQ(inWindow<QComboBox>("评委筛选")->count(), 3);
}

TEST_F(History, UndoOnlyForAMarkVoteOrDropNotYetUndoneAndWithItsId) {
    ASSERT_NE(openHistory(), nullptr);
    EXPECT_FALSE(inWindow("按钮_撤销")->isEnabled()) << "nothing selected";
    // Change 4 counts as undone because change 5 names it in its undoes field; nothing is marked
    // on the vote itself.
    const std::pair<qint64, bool> cases[] = {
        {6, false}, // a select
        {5, false}, // an undo
        {4, false}, // a vote that is undone already
        {3, true},  // a drop
        {2, true},  // a mark
    };
    for (const auto& [id, enabled] : cases) {
        selectId(id);
        EXPECT_EQ(inWindow("按钮_撤销")->isEnabled(), enabled) << "change " << id;
    }

    pick("评委筛选", "甲"); // the filter stays through the reload
    selectId(2);
    click("按钮_撤销");
    EXPECT_EQ(undoCalls, (std::vector<qint64>{2}));
    // The new undo, change 7, has no judge, so the filter for 甲 hides it and leaves only change 2.
    EXPECT_EQ(shownIds(), (std::vector<qint64>{2})) << "reloaded with the filter kept";
    // Selected again so that the disabled button is due to the change being undone and not to an
    // empty selection.
    selectId(2);
    EXPECT_FALSE(inWindow("按钮_撤销")->isEnabled()) << "undone now";
    pick("评委筛选", "全部评委");
    EXPECT_EQ(shownIds().front(), 7) << "the undo is listed";
}

TEST_F(History, ARefusedUndoSaysWhy) {
    ASSERT_NE(openHistory(), nullptr);
    refusal = QString::fromUtf8("第 1 轮已结束");
    selectId(3);
    click("按钮_撤销");
    EXPECT_EQ(undoCalls, (std::vector<qint64>{3}));
    EXPECT_TRUE(message().contains(refusal)) << message().toStdString();
    // Still the six changes of the set-up: a refused undo adds no entry.
    EXPECT_EQ(shownIds().size(), 6u);
}

TEST_F(History, ExportsWriteTheFilesTheOperatorChooses) {
    ASSERT_NE(openHistory(), nullptr);
    QTemporaryDir dir;
    const struct {
        const char* button;
        QString path;
        QByteArray starts; // the file's first bytes; empty for no file
    } cases[] = {
        {"按钮_导出成绩", dir.filePath("results.csv"), "\xEF\xBB\xBF轮次,序号"},
        {"按钮_导出成绩", dir.filePath("results.PDF"), "%PDF"},
        {"按钮_导出成绩", dir.filePath("results.xlsx"), "PK\x03\x04"},
        {"按钮_导出历史", dir.filePath("history.csv"), "\xEF\xBB\xBF编号,"},
        {"按钮_导出成绩", dir.filePath("results.txt"), {}},      // no kind of results file
        {"按钮_导出历史", dir.filePath("gone/history.csv"), {}}, // no such folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ChooserScript::answerNextSavePath(c.path);
        click(c.button);
        // For a case with no expected file this compares two empty arrays and passes whatever
        // happened; the existence check below is what tests it.
        EXPECT_EQ(sbtest::readFile(c.path).left(c.starts.size()), c.starts);
        EXPECT_EQ(QFile::exists(c.path), !c.starts.isEmpty());
        // The message names the path whether the export worked or failed.
        EXPECT_TRUE(message().contains(c.path)) << message().toStdString();
    }
    EXPECT_TRUE(sbtest::readFile(dir.filePath("results.csv")).contains("韩梅梅"))
        << "the rounds the record gave";

    ChooserScript::answerNextSavePath(std::nullopt); // cancelled: nothing written
    click("按钮_导出成绩");
    // The four files are the three results files and history.csv from the cases above; the two
    // failed exports and the cancelled one add nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(History, TheWindowOutlivesThePanelAndASecondPressRaisesIt) {
    HistoryWindow* first = openHistory();
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(onPanel<QPushButton>("按钮_历史记录"), Qt::LeftButton);
    EXPECT_EQ(window->findChildren<HistoryWindow*>().size(), 1);
    EXPECT_EQ(desk().historyWindow(), first);
    desk().closeFormatWindow();
    // Deletions still pending have to run first, or a window already due to go would be found by
    // the next check.
    flushDeletes();
    EXPECT_EQ(desk().historyWindow(), first) << "the panel's closing leaves it open";
}

// On the board's own record: the operator's exports keep off the contest's files, however the
// path reaches them, and off a read-only file, as the command line's do.
TEST_F(History, AnExportNeverWritesOverTheContestOrAReadOnlyFile) {
    settings.write(g("[表头参数]\r\n全参赛队数=3\r\n显示数值2OOXX1=A\r\n"));
    startAgain();
    ASSERT_NE(openHistory(), nullptr);
    const QDir dir(settings.dir());
    ASSERT_EQ(::link(QFile::encodeName(settings.path()).constData(),
                     QFile::encodeName(dir.filePath("contest.csv")).constData()),
              0);
    sbtest::writeFile(dir.filePath("kept.csv"), "keep");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("kept.csv"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = settings.read();
    const struct {
        const char* button;
        const char* name;
        const char* reason;
    } cases[] = {
        // In the board's language, as the rest of the window.
        {"按钮_导出成绩", "contest.csv", "比赛的配置文件"},
        {"按钮_导出历史", "contest.csv", "比赛的配置文件"},
        {"按钮_导出成绩", "kept.csv", "受写保护"},
        {"按钮_导出历史", "./kept.csv", "受写保护"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        const QByteArray file = sbtest::readFile(path);
        ChooserScript::answerNextSavePath(path);
        click(c.button);
        EXPECT_TRUE(message().startsWith(QString::fromUtf8("导出失败")) &&
                    message().contains(QString::fromUtf8(c.reason)))
            << message().toStdString();
        EXPECT_EQ(sbtest::readFile(path), file);
        EXPECT_EQ(settings.read(), before);
    }
    ChooserScript::answerNextSavePath(dir.filePath("results.csv"));
    click("按钮_导出成绩");
    EXPECT_TRUE(sbtest::readFile(dir.filePath("results.csv")).contains("1,1,A,")) << "and the rest";
}

TEST_F(History, WithoutTheRecordThePanelsButtonIsDisabled) {
    // Replaces the functions given in SetUp with empty ones, before the panel is opened and sets
    // up its button.
    desk().setHistory({});
    rightPress(window, background());
    auto* button = onPanel<QPushButton>("按钮_历史记录");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(192, 192, 192));
    EXPECT_EQ(button->text(), QString::fromUtf8("历史记录"));
    // Calls the desk directly, past the disabled button, to show that the desk itself opens no
    // window without a record.
    desk().openHistoryWindow();
    EXPECT_EQ(desk().historyWindow(), nullptr);
}

} // namespace
