// How marks are dropped (去分方式): by the host, one by one, as the earlier board had it and its
// files keep; or by the board itself at each compute, the N highest and N lowest of each row.
#include "board/boardtable.h"
#include "boardfixture.h"
#include "contest/columnmap.h"
#include "contest/scoring.h"
#include "core/convert.h"

#include <QLabel>
#include <string>
#include <vector>

using namespace sb;
using sbtest::g;

namespace {

constexpr const char* kJudges[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚"};

// An earlier board's file: named judges, three contestants, no 去分方式.
QByteArray earlierFile(const char* extra = "", int judges = 7) {
    QByteArray file =
        g("[表头参数]\r\n全参赛队数=4\r\n全评委数=") + convert::intText(judges) + "\r\n";
    for (int j = 0; j < judges; ++j)
        file += g("显示数值1OOXX") + convert::intText(j + 3) + '=' + g(kJudges[j]) + "\r\n";
    file += g("显示数值2OOXX1=A\r\n显示数值3OOXX1=B\r\n显示数值4OOXX1=C\r\n");
    return file + g(extra);
}

class Drops : public sbtest::BoardFixture {
  protected:
    QByteArray initialFile() const override { return earlierFile(); }

    void udp(const std::string& utf8) {
        app->terminals().beginBatch();
        app->terminals().datagram(g(utf8.c_str()));
        app->terminals().endBatch();
    }
    // Contestant n gets these marks from the judges in order; "" is a judge who gave none.
    void mark(int n, const std::vector<const char*>& marks) {
        udp("主持人:序号:" + std::to_string(n));
        // In the judge's column, as a pad gives it: a new board's judges have no names.
        for (size_t j = 0; j < marks.size(); ++j)
            if (*marks[j])
                app->engine().apply(JudgeMark{
                    {}, QByteArray(marks[j]), BoardColumns::judge(static_cast<int>(j) + 1)});
    }
    // What the UDP host hears of a compute.
    std::vector<std::string> compute() {
        net.clear();
        udp("主持人:计算得分");
        return net.texts();
    }
    QByteArray score(int n) const { return contest().cell(n + 1, BoardColumns::kContestant).score; }
    // The judges (1 to 7) whose marks the board's table strikes out in contestant n's row.
    std::vector<int> struck(int n) {
        std::vector<int> judges;
        const ColumnMap map(contest().settings);
        for (int j = 1; j <= contest().judges(); ++j) {
            const GridCell& cell =
                window->grid().cell(n, map.tablePosition(BoardColumns::judge(j)) - 1);
            if (cell.styleBits == StrikeOut && cell.textColour == kDroppedColour)
                judges.push_back(j);
        }
        return judges;
    }
    QString notice() const {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("notice-drops"));
        return label && label->isVisibleTo(window) ? label->text() : QString();
    }
};

// The board's own drops, from an earlier file switched to 自动: which marks go, which cells are
// struck, the score, what is recorded and what the UDP host hears.
TEST_F(Drops, TheBoardDropsTheHighestAndLowestOfEachRowItself) {
    const struct Case {
        const char* what;
        const char* settings; // besides 去分方式=1
        std::vector<const char*> marks;
        std::vector<int> highest, lowest; // judges
        const char* score;
        const char* keptHighest; // 全临时最高分, as a host's drop keeps it: the outermost
    } cases[] = {
        {"N = 1, five marks",
         "自动去分个数=1\r\n",
         {"8.8", "8.7", "9", "9.9", "8.9"},
         {4},
         {2},
         "8.9000",
         "9.9"},
        {"N = 2, seven marks",
         "自动去分个数=2\r\n",
         {"9", "8", "7", "6", "5", "4", "3"},
         {1, 2},
         {6, 7},
         "6.0000",
         "9"},
        {"N = 3, seven marks",
         "自动去分个数=3\r\n",
         {"3", "9", "4", "6", "8", "5", "7"},
         {2, 5, 7},
         {1, 3, 6},
         "6.0000",
         "9"},
        {"N = 3, six marks: fewer than 2N + 1, none dropped",
         "自动去分个数=3\r\n",
         {"9", "8", "", "7", "6", "5", "4"},
         {},
         {},
         "6.5000",
         ""},
        {"N = 1, two marks: none dropped, the average over both",
         "",
         {"9", "", "7"},
         {},
         {},
         "8.0000",
         ""},
        {"equal marks: the leftmost of each end",
         "",
         {"7", "9", "9", "8", "7"},
         {2},
         {1},
         "8.0000",
         "9"},
        {"all marks equal: two cells struck, not one",
         "",
         {"8", "8", "8"},
         {1},
         {2},
         "8.0000",
         "8"},
        {"only the highest dropped: two marks are enough",
         "全去最低分=0\r\n",
         {"9", "8"},
         {1},
         {},
         "8.0000",
         "9"},
        {"the total, not the average",
         "全显示平均分=0\r\n",
         {"8.8", "8.7", "9", "9.9", "8.9"},
         {4},
         {2},
         "26.7000",
         "9.9"},
        {"votes added after the drops",
         "全观众权重=0.5\r\n显示数值2OOXX10=2\r\n",
         {"8.8", "8.7", "9", "9.9", "8.9"},
         {4},
         {2},
         "9.9000",
         "9.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.write(earlierFile((std::string("去分方式=1\r\n") + c.settings).c_str()));
        startAgain();
        mark(1, c.marks);
        const std::vector<std::string> heard = compute();

        EXPECT_EQ(score(1), c.score);
        std::vector<int> dropped = c.highest;
        dropped.insert(dropped.end(), c.lowest.begin(), c.lowest.end());
        std::sort(dropped.begin(), dropped.end());
        EXPECT_EQ(struck(1), dropped) << "the board's table";
        const ContestantResult result = app->engine().currentRound().contestants[0];
        for (int j = 1; j <= 7; ++j) {
            const auto in = [j](const std::vector<int>& v) {
                return std::find(v.begin(), v.end(), j) != v.end();
            };
            EXPECT_EQ(result.marks[j - 1].droppedHighest, in(c.highest)) << "judge " << j;
            EXPECT_EQ(result.marks[j - 1].droppedLowest, in(c.lowest)) << "judge " << j;
        }
        EXPECT_EQ(read(keys::droppedHighest(2)), c.keptHighest);

        // Recorded as a drop, by the board, before the compute that used it.
        const QList<RecordedChange> changes = app->record().changesNewestFirst();
        ASSERT_GE(changes.size(), 2);
        EXPECT_EQ(changes[0].kind, "compute");
        if (dropped.empty()) {
            EXPECT_NE(changes[1].kind, "drop");
        } else {
            EXPECT_EQ(changes[1].kind, "drop");
            EXPECT_EQ(changes[1].source, "board");
        }
        // The host hears what a compute after its own drops gives: the two updates, nothing
        // more (a host's drop has no answer), with the score in them.
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0], heard[1]);
        EXPECT_EQ(heard[0].rfind("主持人:修改选手:3:1:A:", 0), 0u) << heard[0];
        EXPECT_NE(heard[0].find(std::string(":") + c.score + ":1:"), std::string::npos) << heard[0];

        // A restart strikes out the same cells and keeps the score.
        startAgain();
        EXPECT_EQ(struck(1), dropped) << "after a restart";
        EXPECT_EQ(score(1), c.score) << "after a restart";
    }
}

TEST_F(Drops, ComputingAgainWithTheSameMarksRecordsNoNewDrop) {
    settings.write(earlierFile("去分方式=1\r\n"));
    startAgain();
    mark(1, {"8.8", "8.7", "9", "9.9", "8.9"});
    compute();
    const qsizetype before = app->record().changesNewestFirst().size();
    compute();
    const QList<RecordedChange> after = app->record().changesNewestFirst();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after[0].kind, "compute");
    // A mark changed after the compute moves the drops at the next one.
    app->engine().apply(JudgeMark{{}, "10", BoardColumns::judge(1)});
    compute();
    EXPECT_EQ(struck(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(score(1), "9.2667"); // (9 + 9.9 + 8.9) / 3
    // The same judge's mark stays the highest, at another value: the file follows it.
    app->engine().apply(JudgeMark{{}, "9.95", BoardColumns::judge(1)});
    const qsizetype beforeCorrection = app->record().changesNewestFirst().size();
    compute();
    EXPECT_EQ(read(keys::droppedHighest(2)), "9.95");
    EXPECT_EQ(app->record().changesNewestFirst().size(), beforeCorrection + 2);
}

// Switched back to the host naming them mid-round: a drop the host names replaces the board's
// for that row, on the table and in the score.
TEST_F(Drops, TheHostsDropReplacesTheBoardsOnceTheHostNamesThem) {
    settings.write(earlierFile("去分方式=1\r\n自动去分个数=2\r\n", 5));
    startAgain();
    mark(1, {"8.8", "8.7", "9", "9.9", "8.9"});
    compute();
    EXPECT_EQ(struck(1), (std::vector<int>{1, 2, 3, 4}));
    CompetitionSettings byHost = app->engine().storedSettings();
    byHost.dropMode = static_cast<int32_t>(DropMode::Host);
    app->engine().storeSettings(byHost);
    udp("主持人:去除最高分:9.9");
    EXPECT_EQ(struck(1), (std::vector<int>{2, 4})) << "the host's 9.9 and the kept lowest 8.7";
    compute();
    EXPECT_EQ(score(1), "8.9000"); // (45.3 - 9.9 - 8.7) / 3
}

TEST_F(Drops, ABoardThatDropsByItselfTakesNoDropFromTheHost) {
    settings.write(earlierFile("去分方式=1\r\n"));
    startAgain();
    mark(1, {"8.8", "8.7", "9", "9.9", "8.9"});
    udp("主持人:去除最高分:8.8");
    EXPECT_EQ(read(keys::droppedHighest(2)), "");
    EXPECT_TRUE(struck(1).empty());
    compute();
    EXPECT_EQ(score(1), "8.9000");
}

// The measured fault: an earlier board's file keeps its rule, 15.1000 on a highest mark of 10,
// but the board now says which contestants a UDP host computed without drops.
TEST_F(Drops, AnEarlierFileKeepsTheHostsDropsAndTheBoardWarnsOfTheUnnamed) {
    settings.write(earlierFile("", 5));
    startAgain();
    EXPECT_EQ(dropModeOf(contest().settings), DropMode::Host);
    mark(1, {"8.8", "8.7", "9", "9.9", "8.9"});
    mark(2, {"8", "9", "7"});
    udp("主持人:去除最高分:9");
    udp("主持人:去除最低分:7");
    EXPECT_EQ(unnamedDropContestants(contest()), QList<int>{1});
    EXPECT_EQ(compute().size(), 2u) << "the compute goes ahead";
    EXPECT_EQ(score(1), "15.1000");
    EXPECT_EQ(score(2), "2.6667"); // (24 - 9 - 7) / 3: the earlier board's divisor
    EXPECT_TRUE(notice().contains(QString::fromUtf8("1 号选手"))) << notice().toStdString();
    EXPECT_FALSE(notice().contains(QString::fromUtf8("2"))) << notice().toStdString();
    EXPECT_EQ(read(boardSetting(BoardSettingName::BoardDrops).settingKey()), "");

    // Named, the next compute has nothing to warn of.
    udp("主持人:序号:1");
    udp("主持人:去除最高分:9.9");
    udp("主持人:去除最低分:8.7");
    compute();
    EXPECT_EQ(score(1), "8.9000");
    EXPECT_EQ(notice(), QString());
    EXPECT_FALSE(store->stored(competitionSetting(&CompetitionSettings::dropMode).key()))
        << "the earlier board's file gains no 去分方式";
}

class NewBoardDrops : public Drops {
  protected:
    QByteArray initialFile() const override { return {}; }
};

TEST_F(NewBoardDrops, ANewBoardDropsByItselfAndItsFileSaysSo) {
    EXPECT_EQ(dropModeOf(contest().settings), DropMode::Board);
    EXPECT_EQ(dropCountOf(contest().settings), 1);
    mark(1, {"8.8", "8.7", "9", "9.9", "8.9"});
    compute();
    EXPECT_EQ(score(1), "8.9000") << "a score a judge could give";
    EXPECT_EQ(notice(), QString());
    EXPECT_EQ(store->stored(competitionSetting(&CompetitionSettings::dropMode).key()),
              QByteArray("1"));
}

} // namespace
