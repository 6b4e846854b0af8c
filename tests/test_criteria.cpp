// The scoring sheet (评分细则): a judge's values checked against it and added up at their
// weights, the board's highest mark following from it, the values kept beside the total in
// the board's own section and in the record, undone as one, and a sheet changed mid-round
// only when the operator confirms.
#include "app/exportcommand.h"
#include "contest/criteria.h"
#include "contest/engine.h"
#include "contest/scoring.h"
#include "core/boardsettings.h"
#include "core/convert.h"
#include "core/tiebreakrules.h"
#include "record/contestrecord.h"
#include "terminals/udp/udpterminals.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace sb;
using sbtest::g;

namespace {

// 内容 40, 语言表达 30 in half marks, 仪态 20 at weight 0.5 in tenths, 时间 10 at weight 2:
// a highest mark of 40 + 30 + 10 + 20 = 100.
CriteriaSheet speechSheet() {
    return {{{g("内容"), 4000, 100, 100},
             {g("语言表达"), 3000, 50, 100},
             {g("仪态"), 2000, 10, 50},
             {g("时间"), 1000, 100, 200}}};
}

QList<QByteArray> values(std::initializer_list<const char*> texts) {
    QList<QByteArray> out;
    for (const char* t : texts)
        out.append(QByteArray(t));
    return out;
}

TEST(CriteriaSheet, AJudgesValuesAreCheckedWithTheCriterionNamedAndAddedUpAtTheirWeights) {
    struct Case {
        QList<QByteArray> given;
        const char* total;  // nullptr: refused
        const char* naming; // the criterion the refusal names
    };
    const Case cases[] = {
        {values({"36", "27.5", "17.3", "9"}), "90.15", nullptr}, // 36 + 27.5 + 8.65 + 18
        {values({"40", "30", "20", "10"}), "100", nullptr},
        {values({"0", "0", "0", "0"}), "0", nullptr},
        {values({"36", "27.5", "17.35", "9"}), nullptr, "仪态"},    // off its tenths
        {values({"41", "27.5", "17.3", "9"}), nullptr, "内容"},     // over its highest mark
        {values({"36", "27.3", "17.3", "9"}), nullptr, "语言表达"}, // off its half-mark step
        {values({"36", "27.5", "17.3", "9.5"}), nullptr, "时间"},   // off its whole-mark step
        {values({"36", "27.5", "", "9"}), nullptr, "仪态"},         // missing
        {values({"36", "27.5", "17.3"}), nullptr, "时间"},          // one short
        {values({"36", "-1", "17.3", "9"}), nullptr, "语言表达"},   // not a mark
        {values({"36", "2x", "17.3", "9"}), nullptr, "语言表达"},
        {values({"36", "27.5", "17.3", "9", "1"}), nullptr, "多于"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QByteArray(c.given.join(' ')).toStdString());
        const auto checked = checkSheetMark(speechSheet(), c.given);
        if (c.total) {
            ASSERT_TRUE(std::holds_alternative<SheetMark>(checked))
                << std::get<QString>(checked).toStdString();
            EXPECT_EQ(hundredthsText(std::get<SheetMark>(checked).totalHundredths), c.total);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(checked));
            EXPECT_TRUE(std::get<QString>(checked).contains(QString::fromUtf8(c.naming)))
                << std::get<QString>(checked).toStdString();
        }
    }
}

TEST(CriteriaSheet, ATotalIsRoundedToTwoDecimalsHalfUp) {
    const CriteriaSheet thirds{{{"a", 1000, 10, 33}, {"b", 6700, 100, 10}}};
    EXPECT_EQ(sheetRefusal(thirds), QString()) << "3.3 + 6.7 is a whole 10";
    const auto checked = checkSheetMark(thirds, values({"0.5", "0"})); // 0.165
    ASSERT_TRUE(std::holds_alternative<SheetMark>(checked));
    EXPECT_EQ(std::get<SheetMark>(checked).totalHundredths, 17);
}

TEST(CriteriaSheet, ASheetWhoseMaximaDoNotFitTheBoardsMarksIsRefused) {
    EXPECT_EQ(sheetRefusal(speechSheet()), QString());
    EXPECT_EQ(speechSheet().highestHundredths(), 10000);
    struct Case {
        const char* why;
        CriteriaSheet sheet;
        const char* naming;
    };
    CriteriaSheet nine;
    for (int i = 0; i < 9; ++i)
        nine.criteria.append({QByteArray("c") + QByteArray::number(i), 100, 100, 100});
    const Case cases[] = {
        {"a highest mark that is no whole mark", {{{g("音准"), 950, 50, 100}}}, "9.5"},
        {"past four whole digits", {{{g("音准"), 600000, 100, 200}}}, "12000"},
        {"no highest mark", {{{g("音准"), 0, 100, 100}}}, "音准"},
        {"a highest mark off its step", {{{g("音准"), 1050, 100, 100}}}, "音准"},
        {"a step of 0.25", {{{g("音准"), 1000, 25, 100}}}, "音准"},
        {"no weight", {{{g("音准"), 1000, 100, 0}}}, "音准"},
        {"no name", {{{"", 1000, 100, 100}}}, "第1项"},
        {"a colon in a name", {{{"a:b", 1000, 100, 100}}}, "a:b"},
        {"two of one name", {{{g("节奏"), 500, 100, 100}, {g("节奏"), 500, 100, 100}}}, "节奏"},
        {"nine criteria", nine, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString refusal = sheetRefusal(c.sheet);
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.naming))) << refusal.toStdString();
    }
}

TEST(CriteriaSheet, TheKeptTextReadsBackAndADamagedOneIsNoSheet) {
    EXPECT_EQ(sheetText(speechSheet()),
              g("内容:40:1:1,语言表达:30:0.5:1,仪态:20:0.1:0.5,时间:10:1:2"));
    EXPECT_EQ(sheetFromText(sheetText(speechSheet())), speechSheet());
    for (const char* damaged : {"a:10:1", "a:10:1:1,", "a:10:0.3:1", "a:x:1:1", "a:9.5:0.5:1"})
        EXPECT_TRUE(sheetFromText(damaged).empty()) << damaged;
}

// A board on a settings file and its record, with judges 甲 乙 丙 and contestants A to D;
// contestant 1 is current.
struct SheetHall : sbtest::RecordedEngine {
    SheetHall() {
        dir.write(g("[表头参数]\r\n全参赛队数=5\r\n全评委数=3\r\n显示数值1OOXX3=甲\r\n"
                    "显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n显示数值2OOXX1=A\r\n"
                    "显示数值3OOXX1=B\r\n"));
        open();
    }
    void open() {
        terminals.reset();
        openRecorded([this] { terminals = std::make_unique<UdpTerminals>(*engine, &net); });
        receive("主持人:序号:1");
    }
    void receive(const char* utf8) {
        net.clear();
        terminals->beginBatch();
        terminals->datagram(g(utf8), {0x0A170002, 5000});
        terminals->endBatch();
    }
    // A pad's sheet for judge column b.
    void padMarks(int column, const QList<QByteArray>& given) {
        engine->apply(JudgeMark{{}, {}, column, given},
                      Origin{QStringLiteral("pad"), {}, {}, false});
    }
    QByteArray onDisk(const SettingKey& key) {
        engine->flushMirror();
        SettingsStore fresh(dir.path());
        fresh.load();
        return fresh.read(key);
    }
    size_t changes() { return record->changesNewestFirst().size(); }

    sbtest::RecordingTransport net;
    std::unique_ptr<UdpTerminals> terminals;
};

TEST(CriteriaEngine, APadsSheetIsKeptAsItsTotalInTodaysKeyAndItsValuesBesideIt) {
    SheetHall h;
    ASSERT_EQ(h.engine->storeCriteria(speechSheet(), false), QString());
    EXPECT_EQ(h.engine->state().settings.maxMark, 100) << "the highest mark follows the sheet";
    EXPECT_EQ(h.onDisk(keys::maxMark()), "100");
    EXPECT_EQ(h.onDisk(keys::criteriaSheet()), sheetText(speechSheet()));
    EXPECT_TRUE(h.dir.read().contains("[scoreboard]"));

    h.padMarks(3, values({"36", "27.5", "17.3", "9"}));
    EXPECT_EQ(h.engine->state().cell(2, 3).text, "90.15");
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 3)), "90.15") << "an earlier board reads the total";
    EXPECT_EQ(h.onDisk(keys::criterionMarks(2, 3)), "36,27.5,17.3,9");
    EXPECT_EQ(h.engine->criterionMarks(2, 3), values({"36", "27.5", "17.3", "9"}));
    const RecordedChange mark = h.record->changesNewestFirst().front();
    EXPECT_EQ(mark.kind, "mark");
    EXPECT_EQ(mark.column, 3);
    EXPECT_EQ(mark.effects.size(), 2) << "the total and the values, in one change";

    // The round's results carry the sheet, and --scoresheets writes its breakdown.
    const RoundResult round = h.engine->currentRound();
    EXPECT_EQ(round.criteria, (QList<QByteArray>{g("内容"), g("语言表达"), g("仪态"), g("时间")}));
    EXPECT_EQ(round.contestants[0].marks[0].values, values({"36", "27.5", "17.3", "9"}));
    EXPECT_TRUE(round.contestants[0].marks[1].values.isEmpty());
    h.engine->flushMirror();
    QTemporaryDir out;
    QString error;
    ASSERT_TRUE(
        runExports(h.dir.path(), {}, out.filePath("h.csv"), &error, {}, out.filePath("s.csv")))
        << error.toStdString();
    // The history shows the sheet as it was set, and each judge's values as given.
    const QString history = QString::fromUtf8(sbtest::readFile(out.filePath("h.csv")));
    EXPECT_TRUE(history.contains(QString::fromUtf8(
        "[scoreboard]criteria: — → 内容:40:1:1,语言表达:30:0.5:1,仪态:20:0.1:0.5,时间:10:1:2")))
        << history.toStdString();
    EXPECT_TRUE(
        history.contains(QString::fromUtf8("[scoreboard]criteria2OOXX3: — → 36,27.5,17.3,9")))
        << history.toStdString();
    const QString written = QString::fromUtf8(sbtest::readFile(out.filePath("s.csv")));
    EXPECT_TRUE(written.contains(QString::fromUtf8("1,1,A,甲,语言表达,27.5,90.15\r\n")))
        << written.toStdString();

    // A UDP judge still sends one total: taken whole, with no breakdown left from before.
    h.receive("评委:得分:甲:88.5");
    EXPECT_EQ(h.engine->state().cell(2, 3).text, "88.5");
    EXPECT_TRUE(h.engine->criterionMarks(2, 3).isEmpty());

    // A new run of the board has the sheet and the values again.
    h.padMarks(4, values({"30", "20", "10", "5"}));
    h.open();
    EXPECT_EQ(h.engine->criteria(), speechSheet());
    EXPECT_EQ(h.engine->criterionMarks(2, 4), values({"30", "20", "10", "5"}));
    EXPECT_EQ(h.engine->state().cell(2, 4).text, "65");
}

TEST(CriteriaEngine, ValuesThatDoNotFitTheSheetAreRefusedAndNothingIsRecorded) {
    SheetHall h;
    ASSERT_EQ(h.engine->storeCriteria(speechSheet(), false), QString());
    h.padMarks(3, values({"36", "27.5", "17.3", "9"}));
    const size_t before = h.changes();
    const QByteArray file = h.onDisk(keys::cellValue(2, 3));
    for (const QList<QByteArray>& bad :
         {values({"41", "27.5", "17.3", "9"}), values({"36", "27.3", "17.3", "9"}),
          values({"36", "27.5", "", "9"})}) {
        JudgeMark command{{}, {}, 3, bad};
        EXPECT_FALSE(h.engine->sheetMarkRefusal(command).isEmpty());
        h.padMarks(3, bad);
        EXPECT_EQ(h.changes(), before);
        EXPECT_EQ(h.engine->state().cell(2, 3).text, "90.15");
        EXPECT_EQ(h.engine->criterionMarks(2, 3), values({"36", "27.5", "17.3", "9"}));
    }
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 3)), file);
    // Values for a board without a sheet are no mark either.
    SheetHall plain;
    plain.padMarks(3, values({"5"}));
    EXPECT_EQ(plain.engine->state().cell(2, 3).text, "");
    EXPECT_FALSE(plain.engine->sheetMarkRefusal(JudgeMark{{}, {}, 3, values({"5"})}).isEmpty());
}

// A round closed by 答题初始化 keeps its marks in the record, and its values in the changes:
// its breakdown is exported with the sheet it was marked on, whatever the sheet is now.
TEST(CriteriaEngine, AClosedRoundIsExportedWithTheSheetItWasMarkedOn) {
    SheetHall h;
    ASSERT_EQ(h.engine->storeCriteria(speechSheet(), false), QString());
    h.padMarks(3, values({"36", "27.5", "17.3", "9"}));
    h.receive("评委:得分:乙:80");
    h.engine->initialiseAnswers();
    CriteriaSheet singing{{{g("音准"), 5000, 100, 100}, {g("台风"), 5000, 100, 100}}};
    ASSERT_EQ(h.engine->storeCriteria(singing, false), QString());
    h.receive("主持人:序号:2");
    h.padMarks(4, values({"40", "45"}));
    h.engine->flushMirror();

    QTemporaryDir out;
    QString error;
    ASSERT_TRUE(runExports(h.dir.path(), {}, {}, &error, {}, out.filePath("s.csv")))
        << error.toStdString();
    const QString written = QString::fromUtf8(sbtest::readFile(out.filePath("s.csv")));
    for (const char* line :
         {"1,1,A,甲,内容,36,90.15\r\n", "1,1,A,甲,时间,9,90.15\r\n", "1,1,A,乙,,,80\r\n",
          "2,2,B,乙,音准,40,85\r\n", "2,2,B,乙,台风,45,85\r\n"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(line))) << line << written.toStdString();
}

TEST(CriteriaEngine, AnUndoBringsTheWholeSheetBack) {
    SheetHall h;
    ASSERT_EQ(h.engine->storeCriteria(speechSheet(), false), QString());
    h.padMarks(3, values({"36", "27.5", "17.3", "9"}));
    h.padMarks(3, values({"20", "10", "5", "1"})); // a correction
    const qint64 correction = h.record->changesNewestFirst().front().id;
    EXPECT_EQ(h.engine->undo(correction), QString());
    EXPECT_EQ(h.engine->state().cell(2, 3).text, "90.15");
    EXPECT_EQ(h.engine->criterionMarks(2, 3), values({"36", "27.5", "17.3", "9"}));
    EXPECT_EQ(h.onDisk(keys::criterionMarks(2, 3)), "36,27.5,17.3,9");

    // A UDP total over the sheet, undone: the sheet comes back with it.
    h.receive("评委:得分:甲:70");
    EXPECT_EQ(h.engine->undo(h.record->changesNewestFirst().front().id), QString());
    EXPECT_EQ(h.engine->criterionMarks(2, 3), values({"36", "27.5", "17.3", "9"}));
}

TEST(CriteriaEngine, ASheetChangedMidRoundNeedsAConfirmationThatNamesTheMarksAffected) {
    SheetHall h;
    ASSERT_EQ(h.engine->storeCriteria(speechSheet(), false), QString());
    h.padMarks(3, values({"36", "27.5", "17.3", "9"}));
    h.receive("评委:得分:乙:80");

    CriteriaSheet other = speechSheet();
    other.criteria[0].name = g("内容与主题");
    // The same highest mark: only the mark given on the sheet loses its breakdown.
    EXPECT_EQ(h.engine->marksAffectedBy(other), QList<QByteArray>{g("1号选手 甲")});
    const size_t before = h.changes();
    const QString refusal = h.engine->storeCriteria(other, false);
    EXPECT_TRUE(refusal.contains(QStringLiteral("1号选手 甲"))) << refusal.toStdString();
    EXPECT_EQ(h.changes(), before) << "nothing recorded without the confirmation";
    EXPECT_EQ(h.engine->criteria(), speechSheet());
    EXPECT_EQ(h.onDisk(keys::criteriaSheet()), sheetText(speechSheet()));

    // Another highest mark concerns every mark given.
    CriteriaSheet bigger = speechSheet();
    bigger.criteria[0].maxHundredths = 5000;
    EXPECT_EQ(h.engine->marksAffectedBy(bigger),
              (QList<QByteArray>{g("1号选手 甲"), g("1号选手 乙")}));

    // A sheet that does not fit is refused even when confirmed.
    CriteriaSheet odd = speechSheet();
    odd.criteria[0].maxHundredths = 3950;
    odd.criteria[0].stepHundredths = 50;
    EXPECT_FALSE(h.engine->storeCriteria(odd, true).isEmpty());
    EXPECT_EQ(h.changes(), before);

    ASSERT_EQ(h.engine->storeCriteria(other, true), QString());
    EXPECT_EQ(h.engine->criteria(), other);
    EXPECT_EQ(h.engine->state().cell(2, 3).text, "90.15") << "the totals stay";
    EXPECT_TRUE(h.engine->criterionMarks(2, 3).isEmpty());
    EXPECT_EQ(h.record->changesNewestFirst().front().kind, "settings");
    EXPECT_EQ(h.record->changesNewestFirst().front().command, g("评分细则：") + sheetText(other));
    EXPECT_EQ(h.onDisk(keys::criteriaSheet()), sheetText(other));

    // Without marks in the round (after 答题初始化), no confirmation is asked.
    h.engine->initialiseAnswers();
    EXPECT_TRUE(h.engine->marksAffectedBy(bigger).isEmpty());
    EXPECT_EQ(h.engine->storeCriteria(bigger, false), QString());
    EXPECT_EQ(h.engine->state().settings.maxMark, 110);
}

TEST(CriteriaEngine, WithASheetTheHighestMarkTypedGivesWayToTheSheets) {
    SheetHall h;
    ASSERT_EQ(h.engine->storeCriteria(speechSheet(), false), QString());
    CompetitionSettings typed = h.engine->storedSettings();
    typed.maxMark = 10;
    typed.judgeCount = 2;
    h.engine->storeSettings(typed);
    EXPECT_EQ(h.engine->storedSettings().maxMark, 100);
    EXPECT_EQ(h.engine->storedSettings().judgeCount, 2);
    // A file whose highest mark was edited by hand still has the sheet's.
    h.engine->flushMirror();
    h.dir.write(h.dir.read().replace(g("全最高分值=100"), g("全最高分值=10")));
    h.open();
    EXPECT_EQ(h.engine->state().settings.maxMark, 100);
}

} // namespace

// A tie broken at the host's compute by a criterion's weighted total, read from the values the
// pads gave; the UDP judge's total has no breakdown and counts not at all. The results, the
// host console and the standings name the rule with the sheet's name of its criterion.
TEST(CriteriaEngine, ATieIsBrokenByACriterionsWeightedTotalAtTheHostsCompute) {
    SheetHall h;
    const CriteriaSheet sheet{{{g("表现"), 600, 100, 100}, {g("技巧"), 200, 50, 200}}};
    ASSERT_EQ(h.engine->storeCriteria(sheet, false), QString());
    int choice = 0;
    for (int i = 0; i < kTieBreakRuleCount; ++i)
        if (std::string_view(kTieBreakRules[i].name) == "评分细则第2项")
            choice = i + 1;
    ASSERT_NE(choice, 0);
    h.engine->storeBoardValue(BoardSettingName::TieBreak1, choice);
    h.engine->layout();
    h.padMarks(3, values({"6", "1"})); // 8, of which 技巧 2
    h.padMarks(4, values({"6", "1"}));
    h.receive("评委:得分:丙:8");
    h.receive("主持人:序号:2");
    h.padMarks(3, values({"4", "2"})); // 8, of which 技巧 4
    h.padMarks(4, values({"4", "2"}));
    h.receive("评委:得分:丙:8");
    h.receive("主持人:计算得分");
    const ContestState& s = h.engine->state();
    EXPECT_EQ(s.cell(2, 1).score, s.cell(3, 1).score);
    EXPECT_EQ(s.cell(2, 1).rank, "2");
    EXPECT_EQ(s.cell(3, 1).rank, "1");
    const RoundResult round = h.engine->currentRound();
    EXPECT_EQ(round.contestants[0].rankBasis, g("评分细则第2项（技巧）"));
    EXPECT_EQ(round.contestants[1].rankBasis, g("评分细则第2项（技巧）"));
    EXPECT_EQ(tieBreakRuleText(s, choice), QString::fromUtf8("评分细则第2项（技巧）"));

    // After a restart the chain reads the kept values again: the ranks stand.
    h.open();
    EXPECT_EQ(h.engine->state().cell(2, 1).rank, "2");
    EXPECT_EQ(h.engine->state().cell(3, 1).rank, "1");
}
