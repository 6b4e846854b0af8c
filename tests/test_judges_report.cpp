// The judges' report: its figures against a table worked out by hand over a round played on a
// new board (ties, a missing mark, an undone mark, an outlier), its edge cases, and where the
// organiser finds it: the history window, scoreboard --judges and the results PDF.
#include "app/exportcommand.h"
#include "boardfixture.h"
#include "contest/judgesreport.h"
#include "operator/competitionsettingswindow.h"
#include "operator/historywindow.h"
#include "operator/operatordesk.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace sb;
using sbtest::g;

namespace {

// ---- The figures worked out by hand ----------------------------------------------------
//
// The round (a new board: 15 unnamed judges, highest mark 10; judges 1 to 6 are 甲 to 己):
//
//   contestant  甲  乙   丙  丁  戊   drops named      sum less drops
//   1           8   7    9   8   8.5  highest 9, low 7  24.5
//   2           6   6    7   –   –    none              19
//   3           9   8    9   2   –    highest 9, low 2  17
//   4           7   (3)  8   4   –    none              19    乙's 3 undone by the operator
//   5           5   6    –   –   –    none              11    two marks: no reference
//
// 己 marks nobody. Every score is the sum less the drops over the same divisor, so the
// scores' order is that of the sums, with 2 and 4 tied.
// References (medians): 1 → 8, 2 → 6, 3 → 8.5, 4 → 7.
// Deviations: 1: 0 −1 1 0 0.5; 2: 0 0 1; 3: 0.5 −0.5 0.5 −6.5; 4: 0 1 −3.
// |deviations| sorted (14): 0 0 0 0 0 0.5 0.5 | 0.5 0.5 1 1 1 3 6.5 → median 0.5,
// s = 1.4826 × 0.5 = 0.7413, threshold = max(3s = 2.2239, 5% of 10 = 0.5) = 2.2239.
// Per judge: bias = mean deviation, spread = sqrt(mean of squares); agreement = Pearson of
// the average ranks of (mark, sum) over the judge's contestants 1–4, e.g. 甲: marks 8 6 9 7
// → ranks 3 1 4 2, sums 24.5 19 17 19 → ranks 4 2.5 1 2.5 → r = −0.3162.
// Worked out again with a few lines of python3 (statistics.median, its own rank loop).
struct HandRow {
    const char* judge;
    const char* marks;
    const char* bias;
    const char* spread;
    const char* agreement;
};
const HandRow kHandTable[] = {
    {"评委1", "4", "0.1250", "0.2500", "-0.3162"}, {"评委2", "3", "-0.5000", "0.6455", "-0.5000"},
    {"评委3", "4", "0.8750", "0.9014", "0.0000"},  {"评委4", "3", "-3.1667", "4.1332", "1.0000"},
    {"评委5", "1", "0.5000", "0.5000", ""},        {"评委6", "0", "", "", ""},
};
// Contestant, judge, mark, reference, deviation.
const char* const kHandFlagged[][5] = {
    {"3", "评委4", "2", "8.5000", "-6.5000"},
    {"4", "评委4", "4", "7.0000", "-3.0000"},
};

class Judges : public sbtest::BoardFixture {
  protected:
    void host(const char* utf8) {
        app->terminals().beginBatch();
        app->terminals().datagram(g(utf8));
        app->terminals().endBatch();
    }
    // A judge's pad marks the current contestant in its column (judge 1 is column 3).
    void pad(int judge, const char* mark) {
        app->engine().apply(JudgeMark{{}, QByteArray(mark), judge + 2});
    }

    HistoryWindow* openHistory() {
        rightPress(window, background());
        auto* button = onPanel<QPushButton>("按钮_历史记录");
        EXPECT_TRUE(button && button->isEnabled());
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        return desk().historyWindow();
    }
    template <typename T = QWidget> T* inHistory(const char* name) const {
        HistoryWindow* w = desk().historyWindow();
        return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
    void clickInHistory(const char* button) {
        QTest::mouseClick(inHistory<QPushButton>(button), Qt::LeftButton);
    }

    // The round of the hand table, judge 乙's mark for contestant 4 undone in the history
    // window; the round stays open.
    void playTheRound() {
        // The host names the drops, as the hand table has them (a new board drops by itself).
        CompetitionSettings byHost = app->engine().storedSettings();
        byHost.dropMode = static_cast<int32_t>(DropMode::Host);
        app->engine().storeSettings(byHost);
        host("主持人:序号:1");
        pad(1, "8");
        pad(2, "7");
        pad(3, "9");
        pad(4, "8");
        pad(5, "8.5");
        host("主持人:去除最高分:9");
        host("主持人:去除最低分:7");
        host("主持人:计算得分");
        host("主持人:序号:2");
        pad(1, "6");
        pad(2, "6");
        pad(3, "7");
        host("主持人:计算得分");
        host("主持人:序号:3");
        pad(1, "9");
        pad(2, "8");
        pad(3, "9");
        pad(4, "2");
        host("主持人:去除最高分:9");
        host("主持人:去除最低分:2");
        host("主持人:计算得分");
        host("主持人:序号:4");
        pad(1, "7");
        pad(2, "3");
        pad(3, "8");
        pad(4, "4");

        ASSERT_NE(openHistory(), nullptr);
        auto* changes = inHistory<QTableWidget>("历史表格");
        changes->selectRow(2); // 乙's 3, under 丁's 4 and 丙's 8
        ASSERT_EQ(changes->item(2, HistoryWindow::Judge)->text(), QString::fromUtf8("评委2"));
        ASSERT_TRUE(changes->item(2, HistoryWindow::Effect)->text().endsWith("3"))
            << changes->item(2, HistoryWindow::Effect)->text().toStdString();
        clickInHistory("按钮_撤销");
        ASSERT_EQ(contest().cell(5, 4).text, "") << "the mark is undone";

        host("主持人:计算得分");
        host("主持人:序号:5");
        pad(1, "5");
        pad(2, "6");
        host("主持人:计算得分");
    }

    // The tab's rows of a round, as texts.
    std::vector<std::vector<std::string>> tabRows(const char* table, int round) {
        auto* t = inHistory<QTableWidget>(table);
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; t && r < t->rowCount(); ++r) {
            if (t->item(r, 0)->text().toInt() != round)
                continue;
            rows.emplace_back();
            for (int c = 1; c < t->columnCount(); ++c)
                rows.back().push_back(t->item(r, c)->text().toStdString());
        }
        return rows;
    }

    // What the tab must show for the hand table's round: judges 7 to 15 marked nobody.
    static std::vector<std::vector<std::string>> handJudges() {
        std::vector<std::vector<std::string>> rows;
        int position = 0;
        for (const HandRow& h : kHandTable)
            rows.push_back(
                {std::to_string(++position), h.judge, h.marks, h.bias, h.spread, h.agreement});
        while (position < 15) {
            ++position;
            rows.push_back(
                {std::to_string(position), "评委" + std::to_string(position), "0", "", "", ""});
        }
        return rows;
    }
    static std::vector<std::vector<std::string>> handFlagged() {
        std::vector<std::vector<std::string>> rows;
        for (const auto& f : kHandFlagged)
            rows.push_back({f[0], f[1], f[2], f[3], f[4]});
        return rows;
    }
};

TEST_F(Judges, TheHistoryWindowsTabShowsTheHandTableInProgressAndAfterTheRoundCloses) {
    ASSERT_FALSE(settings.exists()) << "a new board";
    playTheRound();
    clickInHistory("按钮_刷新");
    EXPECT_EQ(tabRows("评委报告表格", 1), handJudges()) << "the round in progress";
    EXPECT_EQ(tabRows("异常分数表格", 1), handFlagged());

    host("主持人:初始化");
    clickInHistory("按钮_刷新");
    EXPECT_EQ(tabRows("评委报告表格", 1), handJudges()) << "the closed round, from the record";
    EXPECT_EQ(tabRows("异常分数表格", 1), handFlagged());
    const auto next = tabRows("评委报告表格", 2);
    ASSERT_EQ(next.size(), 15u) << "the new round: every judge, none with a mark";
    for (const auto& row : next)
        EXPECT_EQ(row[2], "0");

    // The operator raises the highest mark to 100 for the next round: 5% of it would be a
    // threshold of 5, which would no longer flag 丁's 4; the closed round keeps its 10.
    rightPress(window->titleBox());
    QTest::mouseClick(onPanel<QPushButton>("按钮_标题字体设置2"), Qt::LeftButton);
    ASSERT_NE(desk().competitionSettingsWindow(), nullptr);
    auto* highest = desk().competitionSettingsWindow()->findChild<QLineEdit*>("编辑框4");
    highest->selectAll();
    QTest::keyClick(highest, Qt::Key_Delete);
    QTest::keyClicks(highest, "100");
    desk().competitionSettingsWindow()->close();
    ASSERT_EQ(contest().settings.maxMark, 100);
    clickInHistory("按钮_刷新");
    EXPECT_EQ(tabRows("异常分数表格", 1), handFlagged());
}

// pdftotext -layout: the text of each page, in order.
std::optional<QStringList> pdfPages(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return std::nullopt;
    QProcess run;
    run.start(tool, {"-layout", "-enc", "UTF-8", pdf, "-"});
    run.waitForFinished(-1);
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.pop_back();
    return pages;
}

TEST_F(Judges, ExportsMidContestWriteTheReportOnlyWhereAsked) {
    playTheRound();
    QTemporaryDir out;
    const QString csv = out.filePath("评委.csv");
    const QString pdf = out.filePath("成绩.pdf");
    const QString results = out.filePath("成绩.csv");
    QString error;
    // As scoreboard --judges and --results do beside the running board.
    ASSERT_TRUE(runExports(settings.path(), results, {}, &error, csv)) << error.toStdString();
    ASSERT_TRUE(runExports(settings.path(), pdf, {}, &error)) << error.toStdString();

    const QStringList lines =
        QString::fromUtf8(sbtest::readFile(csv)).remove(QChar(0xFEFF)).split("\r\n");
    EXPECT_EQ(lines.value(0), QString::fromUtf8("轮次,评委序号,评委,评分数,平均偏差,均方根偏差,"
                                                "排名相关,异常分数"));
    ASSERT_EQ(lines.size(), 1 + 15 + 1) << "a row per judge, and the last line's end";
    for (int i = 0; i < 6; ++i) {
        const HandRow& h = kHandTable[i];
        EXPECT_EQ(lines[i + 1], QString::fromUtf8("1,%1,%2,%3,%4,%5,%6,%7")
                                    .arg(i + 1)
                                    .arg(h.judge, h.marks, h.bias, h.spread, h.agreement)
                                    .arg(i == 3 ? 2 : 0));
    }
    EXPECT_EQ(lines[15], QString::fromUtf8("1,15,评委15,0,,,,0"));
    EXPECT_FALSE(QString::fromUtf8(sbtest::readFile(results)).contains("偏差"))
        << "the results sheet for the hall has no report";

    const auto pages = pdfPages(pdf);
    if (!pages)
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(pages->size(), 2) << "the round's table, then its report";
    EXPECT_FALSE(pages->at(0).contains(QString::fromUtf8("评委报告")));
    const QString report = pages->at(1);
    EXPECT_TRUE(report.contains(QString::fromUtf8("评委报告"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("第 2 页，共 2 页")));
    EXPECT_TRUE(report.contains("0.7413")) << "s";
    QStringList words;
    for (const QString& line : report.split(u'\n'))
        words << line.simplified();
    for (const HandRow& h : kHandTable) {
        const QString row =
            QStringList{QString::fromUtf8(h.judge), h.marks, h.bias, h.spread, h.agreement}
                .join(u' ')
                .trimmed();
        EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                [&row](const QString& w) { return w.contains(row); }))
            << row.toStdString() << "\n"
            << report.toStdString();
    }
    for (const auto& f : kHandFlagged) {
        const QString row = QString::fromUtf8("%1 %2 %3 %4 %5").arg(f[0], f[1], f[2], f[3], f[4]);
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&row](const QString& w) {
            return w.contains(row);
        })) << row.toStdString();
    }
}

// ---- Edge cases, on rounds written out --------------------------------------------------

ContestantResult marked(int number, QList<const char*> marks, const char* score) {
    ContestantResult c;
    c.number = number;
    for (const char* m : marks)
        c.marks.append({QByteArray(m), false, false});
    c.score = score;
    return c;
}

TEST(JudgesReportOf, EdgeCases) {
    struct Case {
        const char* what;
        QList<const char*> headings;
        QList<ContestantResult> contestants;
        double highest;
        QList<const char*> names;
        QList<int> marks;
        QList<std::optional<double>> bias;
        QList<std::optional<double>> agreement;
        double s;
        double threshold;
        QList<std::pair<int, int>> flagged; // contestant, judge
    };
    const auto none = std::nullopt;
    const Case cases[] = {
        {"all marks equal: s is 0, the threshold 5% of the highest mark, nothing flagged; a judge "
         "whose marks are all equal has no agreement",
         {"甲", "乙", "丙"},
         {marked(1, {"8", "8", "8"}, "24.0000"), marked(2, {"8", "8", "8"}, "23.0000"),
          marked(3, {"8", "8", "8"}, "22.0000")},
         10,
         {"甲", "乙", "丙"},
         {3, 3, 3},
         {0.0, 0.0, 0.0},
         {none, none, none},
         0,
         0.5,
         {}},
        {"unnamed and equal headings are named by column; a judge with one mark and one with none",
         {"", "甲", "甲", "乙", "丁"},
         {marked(1, {"9", "9", "9", "", ""}, "9.0000"),
          marked(2, {"7", "8", "9", "6", ""}, "8.0000"),
          marked(3, {"6", "5", "4", "", ""}, "7.0000")},
         10,
         {"评委1", "评委2", "评委3", "乙", "丁"},
         {3, 3, 3, 1, 0},
         // references 9, 7.5, 5; deviations 0 0 0; −0.5 0.5 1.5 −1.5; 1 0 −1 → median of
         // |d| over 10 marks (0 0 0 0 .5 .5 1 1 1.5 1.5) = 0.5, s = 0.7413
         {1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0, -1.5, none},
         // 评委1: 9 7 6 vs 9 8 7 → 1; 评委2: 9 8 5 → 1; 评委3: 9 9 4 → ranks 2.5 2.5 1 vs 3 2 1
         {1.0, 1.0, 0.8660254037844387, none, none},
         0.7413,
         2.2239,
         {}},
        {"fewer than 3 marks: no reference, the marks left out; an uncomputed round has no "
         "agreement; the 5% rule flags when s is small",
         {"甲", "乙", "丙"},
         {marked(1, {"80", "80", "86"}, ""), marked(2, {"70", "70", "70"}, ""),
          marked(3, {"60", "60", "60"}, ""), marked(4, {"", "50", "99"}, "")},
         100,
         {"甲", "乙", "丙"},
         {3, 3, 3},
         {0.0, 0.0, 2.0},
         {none, none, none},
         0,
         5,
         {{1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoundResult round;
        for (const char* h : c.headings)
            round.judges.append(g(h));
        round.contestants = c.contestants;
        const JudgesReport r = judgesReportOf(round, c.highest);
        ASSERT_EQ(r.judges.size(), c.names.size());
        for (qsizetype j = 0; j < c.names.size(); ++j) {
            SCOPED_TRACE(c.names[j]);
            const JudgeFigures& f = r.judges[j];
            EXPECT_EQ(f.position, j + 1);
            EXPECT_EQ(f.name, g(c.names[j]));
            EXPECT_EQ(f.marks, c.marks[j]);
            ASSERT_EQ(f.bias.has_value(), c.bias[j].has_value());
            EXPECT_EQ(f.spread.has_value(), f.bias.has_value());
            if (f.bias) {
                EXPECT_NEAR(*f.bias, *c.bias[j], 5e-5);
            }
            ASSERT_EQ(f.agreement.has_value(), c.agreement[j].has_value());
            if (f.agreement) {
                EXPECT_NEAR(*f.agreement, *c.agreement[j], 5e-5);
            }
        }
        EXPECT_NEAR(r.robustSpread, c.s, 5e-5);
        EXPECT_NEAR(r.flagThreshold, c.threshold, 5e-5);
        QList<std::pair<int, int>> flagged;
        for (const FlaggedMark& f : r.flagged)
            flagged.append({f.contestant, f.judge});
        EXPECT_EQ(flagged, c.flagged);
    }
}

TEST(JudgesReportOf, ARoundTheRecordDoesNotDateTakesTheHighestMarkOfTheNextThatDoes) {
    RoundResult first, second, open;
    first.highestMark = 20;
    open.highestMark = 100;
    const QList<JudgesReport> reports = judgesReportsOf({first, second, open});
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0].highestAllowedMark, 20);
    EXPECT_EQ(reports[1].highestAllowedMark, 100);
    EXPECT_EQ(reports[2].highestAllowedMark, 100);
    EXPECT_EQ(judgesReportsOf({RoundResult{}})[0].highestAllowedMark, 10) << "the default";
}

} // namespace
