// Points taken off a contestant: the amount's checks, the net score and rank the earlier
// board's keys hold, several deductions and the undo of one, and a refused one recording
// nothing.
#include "app/exportcommand.h"
#include "contest/deductions.h"
#include "contest/engine.h"
#include "contest/results.h"
#include "record/contestrecord.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace sb;
using sbtest::g;
using sbtest::TempSettings;

namespace {

// Three contestants, three judges, averages without drops or votes: contestant 1 gets 8, 2
// gets 7, 3 is never marked.
struct Hall : sbtest::RecordedEngine {
    Hall() {
        dir.write(g("[表头参数]\r\n全参赛队数=4\r\n全评委数=3\r\n全去最高分=0\r\n全去最低分=0\r\n"
                    "全是否观众支持计入分=0\r\n全显示平均分=1\r\n显示数值1OOXX3=甲\r\n"
                    "显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n"));
        open();
        mark(1, {"9", "8", "7"});
        mark(2, {"7", "7", "7"});
        engine->apply(Compute{});
    }
    void open() { openRecorded(); }
    void mark(int contestant, std::initializer_list<const char*> marks) {
        engine->apply(SelectContestant{contestant});
        const char* judges[] = {"甲", "乙", "丙"};
        int j = 0;
        for (const char* m : marks)
            engine->apply(JudgeMark{g(judges[j++]), m});
    }
    qint64 deduct(int contestant, double amount, const char* reason) {
        engine->apply(Deduct{contestant, amount, g(reason)});
        return record->changesNewestFirst().front().id;
    }
    // Score and rank of each contestant as the engine's results give them.
    std::vector<std::pair<QByteArray, QByteArray>> table() const {
        std::vector<std::pair<QByteArray, QByteArray>> out;
        for (const ContestantResult& c : engine->currentRound().contestants)
            out.emplace_back(c.score, c.rank);
        return out;
    }
    // The settings file, as the earlier board reads it.
    QByteArray onDisk(const SettingKey& key) const {
        engine->flushMirror();
        SettingsStore fresh(dir.path());
        fresh.load();
        return fresh.read(key);
    }

    // One section of the settings file as it is on disk, up to the next.
    QByteArray section(const QByteArray& heading) const {
        engine->flushMirror();
        const QByteArray file = dir.read();
        const qsizetype from = file.indexOf(heading);
        return from < 0 ? QByteArray() : file.mid(from, file.indexOf("\r\n[", from) - from);
    }
};

using Table = std::vector<std::pair<QByteArray, QByteArray>>;

} // namespace

// What a person types, and what every way in (the console, the operator's menu) answers.
TEST(Deductions, AnAmountIsANumberOverZeroOfTwoDecimalsAtMostAThousand) {
    const struct {
        const char* typed;
        double amount; // 0: refused
        const char* refusal;
    } cases[] = {
        {"0.5", 0.5, ""},         {"2", 2, ""},           {" 1.25 ", 1.25, ""},
        {"1000", 1000, ""},       {"-1", 0, "负数"},      {"-0.5", 0, "负数"},
        {"0", 0, "大于 0"},       {"0.00", 0, "大于 0"},  {"", 0, "数字"},
        {"abc", 0, "数字"},       {"nan", 0, "数字"},     {"inf", 0, "数字"},
        {"1e3", 0, "数字"},       {"1.2.3", 0, "数字"},   {"0x10", 0, "数字"},
        {"１", 0, "数字"},        {"1000.01", 0, "超过"}, {"99999999999", 0, "超过"},
        {"0.125", 0, "两位小数"},
    };
    for (const auto& c : cases) {
        const auto read = readDeductionAmount(QString::fromUtf8(c.typed));
        if (c.amount > 0) {
            ASSERT_TRUE(std::holds_alternative<double>(read)) << c.typed;
            EXPECT_EQ(std::get<double>(read), c.amount) << c.typed;
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(read)) << c.typed;
            EXPECT_TRUE(std::get<QString>(read).contains(QString::fromUtf8(c.refusal)))
                << c.typed << ": " << std::get<QString>(read).toStdString();
        }
    }
    // A rule of the board's passes a number, not a text: the same checks hold.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -1.0, 0.0, 1e300, 0.001})
        EXPECT_FALSE(deductionAmountRefusal(bad).isEmpty()) << bad;
}

TEST(Deductions, AReasonFollowsTheRulesOfTextFromOutside) {
    EXPECT_EQ(std::get<QByteArray>(readDeductionReason(u"超时")), g("超时"));
    // Neither the terminals' separator nor the list's survives as itself.
    EXPECT_EQ(std::get<QByteArray>(readDeductionReason(u"抢答:犯规,二次")), g("抢答：犯规，二次"));
    for (const QString& bad :
         {QString(), QStringLiteral("   "), QStringLiteral("a\x01"), QString(40, u'长')})
        EXPECT_TRUE(std::holds_alternative<QString>(readDeductionReason(bad))) << bad.size();
    // A reason taken is one the list keeps when it is read again: its commas become two bytes
    // each, and the longest reason is counted as it is kept.
    for (const QString& typed : {QString(30, u','), QString(58, u'a') + QStringLiteral(",,"),
                                 QString(29, u'长') + QStringLiteral(",")}) {
        const auto reason = readDeductionReason(typed);
        if (const auto* kept = std::get_if<QByteArray>(&reason)) {
            EXPECT_TRUE(keepableReason(*kept)) << kept->size();
        }
    }
}

TEST(Deductions, TheScoreAndItsKeysAreNetOfEveryDeductionAndOneComesBackAlone) {
    Hall h;
    ASSERT_EQ(h.table(), (Table{{"8.0000", "1"}, {"7.0000", "2"}, {"0.0000", "3"}}));
    h.engine->flushMirror();
    const QByteArray competition = h.section(g("[表头参数]"));

    const qint64 overtime = h.deduct(1, 0.5, "超时");
    EXPECT_EQ(h.table(), (Table{{"7.5000", "1"}, {"7.0000", "2"}, {"0.0000", "3"}}));
    h.deduct(1, 1, "违规");
    // The earlier board reads the same scores: the kept ones are net.
    EXPECT_EQ(h.table(), (Table{{"6.5000", "2"}, {"7.0000", "1"}, {"0.0000", "3"}}));
    EXPECT_EQ(h.onDisk(keys::shownScores()), "6.5000,7.0000,0.0000");
    EXPECT_EQ(h.onDisk(keys::deductions()), g("1:0.5:超时,1:1:违规"));
    EXPECT_EQ(h.engine->currentRound().contestants[0].deducted, "1.5");
    EXPECT_EQ(h.section(g("[表头参数]")), competition) << "nothing new for the earlier board";

    // A compute again takes them off again, and only once.
    h.engine->apply(Compute{});
    EXPECT_EQ(h.table(), (Table{{"6.5000", "2"}, {"7.0000", "1"}, {"0.0000", "3"}}));

    // The first one undone: the later one stays.
    EXPECT_EQ(h.engine->undo(overtime), QString());
    EXPECT_EQ(h.table(), (Table{{"7.0000", "1"}, {"7.0000", "1"}, {"0.0000", "2"}}));
    EXPECT_EQ(h.onDisk(keys::deductions()), g("1:1:违规"));
    EXPECT_EQ(h.onDisk(keys::shownScores()), "7.0000,7.0000,0.0000");
    EXPECT_FALSE(h.engine->undo(overtime).isEmpty()) << "once only";

    // The record tells each one, as the history shows it.
    const QList<RecordedChange> changes = h.record->changesNewestFirst();
    EXPECT_EQ(changes[0].kind, "undo");
    EXPECT_EQ(changes[0].undoes, overtime);
    EXPECT_EQ(changes[1].kind, "compute");
    EXPECT_EQ(changes[2].kind, "deduct");
    EXPECT_EQ(changes[2].contestant, 1);
    EXPECT_EQ(changes[2].command, g("扣分:1号选手:1:违规"));
    EXPECT_TRUE(undoableKind(changes[2].kind));

    // A new round starts with none.
    h.engine->initialiseAnswers();
    EXPECT_EQ(h.onDisk(keys::deductions()), "");
}

TEST(Deductions, AContestantWithoutMarksGoesBelowZeroAndStaysThereAfterARestart) {
    Hall h;
    h.deduct(3, 2, "违规");
    EXPECT_EQ(h.table(), (Table{{"8.0000", "1"}, {"7.0000", "2"}, {"-2.0000", "3"}}));
    // Before the next round's first compute too: a contestant not yet computed takes it then.
    h.mark(2, {"9", "9", "9"});
    h.deduct(2, 0.25, "超时");
    EXPECT_EQ(h.table()[1].first, "6.7500") << "the shown score, less what was taken off";
    h.engine->apply(Compute{});
    EXPECT_EQ(h.table(), (Table{{"8.0000", "2"}, {"8.7500", "1"}, {"-2.0000", "3"}}));
    // A kept score below what the marks alone could give is one a compute gave.
    h.open();
    EXPECT_EQ(h.table(), (Table{{"8.0000", "2"}, {"8.7500", "1"}, {"-2.0000", "3"}}));
    EXPECT_EQ(deductedFrom(h.engine->state(), 3), 2.0);
}

TEST(Deductions, ARefusedOneChangesAndRecordsNothing) {
    Hall h;
    const QByteArray file = h.dir.read();
    const qsizetype changes = h.record->changesNewestFirst().size();
    const Deduct refused[] = {
        {1, -1, g("违规")},
        {1, 0, g("违规")},
        {1, std::numeric_limits<double>::quiet_NaN(), g("违规")},
        {1, std::numeric_limits<double>::infinity(), g("违规")},
        {1, 1e12, g("违规")},
        {1, 0.001, g("违规")},
        {1, 1, {}},                                            // no reason
        {1, 1, g("a,b")},                                      // would split the stored list
        {1, 1, g("a:b")},                                      // would split an entry
        {1, 1, QByteArray(kMaxDeductionReasonBytes + 1, 'x')}, // too long
        {0, 1, g("违规")},                                     // nobody
        {4, 1, g("违规")},                                     // past the list
        {-3, 1, g("违规")},
    };
    for (const Deduct& d : refused)
        h.engine->apply(d);
    EXPECT_EQ(h.record->changesNewestFirst().size(), changes);
    EXPECT_EQ(h.dir.read(), file);
    EXPECT_EQ(h.table(), (Table{{"8.0000", "1"}, {"7.0000", "2"}, {"0.0000", "3"}}));
}

// A round closed by 答题初始化 keeps its net scores in the record; the points taken off are in
// the initialisation's change, and the results of every round show them, whatever the round in
// progress has.
TEST(Deductions, AClosedRoundKeepsItsDeductionsInTheResults) {
    Hall h;
    h.deduct(1, 0.5, "超时");
    h.deduct(1, 1, "违规");
    h.deduct(2, 2, "违规");
    h.engine->initialiseAnswers();
    h.mark(1, {"6", "6", "6"});
    h.engine->apply(Compute{});
    h.deduct(1, 0.25, "超时");
    h.engine->flushMirror();

    QTemporaryDir out;
    QString error;
    ASSERT_TRUE(runExports(h.dir.path(), out.filePath("r.csv"), {}, &error)) << error.toStdString();
    const QString written = QString::fromUtf8(sbtest::readFile(out.filePath("r.csv")));
    for (const char* line :
         {"1,1,,,甲：9,乙：8,丙：7,,1.5,6.5000,1\r\n", "1,2,,,甲：7,乙：7,丙：7,,2,5.0000,2\r\n",
          "1,3,,,甲：,乙：,丙：,,,0.0000,3\r\n", "2,1,,,甲：6,乙：6,丙：6,,0.25,5.7500,1\r\n"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(line))) << line << written.toStdString();
}
