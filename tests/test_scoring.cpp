#include "contest/results.h"
#include "contest/scoring.h"
#include "core/convert.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <map>

using namespace sb;

namespace {

// The team count includes row 1: boardWith(2, 4) in the summary test gives three contestants, in
// rows 2 to 4. The switches all start at 1, both drops and the support votes among them, so a test
// that wants a plain sum or average has to turn these off.
ContestState boardWith(int judges, int teams) {
    ContestState s;
    CompetitionSettings& c = s.settings;
    c.judgeCount = judges;
    c.teamCount = teams;
    c.supportWeight = 0.01f;
    c.showScore = c.showRank = c.dropHighest = c.dropLowest = c.showSupport = c.supportCounts =
        c.showUnit = c.showAverage = 1;
    return s;
}

// Fills the row from column 3 on without checking the judge count, so a mark beyond the last judge
// lands in the columns after the marks.
void setMarks(ContestState& s, int row, std::initializer_list<const char*> marks) {
    int c = 3;
    for (const char* m : marks)
        s.cell(row, c++).text = m;
}

// recomputeBoard sets the request back to 0, so it has to be raised again before each computation.
void compute(ContestState& s) {
    s.computeRequested = 1;
    recomputeBoard(s);
}

} // namespace

// The score is the sum of the marks less the designated marks whose drop switch is on. An average
// divides this by the judge count less one per drop switch, and counted votes are added last. The
// first case is (24 - 9 - 7) / (3 - 2) = 8; the 150 votes give 24 / 3 + 150 * 0.01 = 9.5.
// Designated values are not looked up among the marks, so a 5 gives 24 - 5 = 19.
TEST(Scoring, ScoreCases) {
    const struct {
        const char* name;
        std::initializer_list<const char*> marks;
        int dropHighest, dropLowest, average, supportCounts;
        float designatedHighest, designatedLowest;
        const char* votes;
        const char* score;
    } cases[] = {
        // clang-format off
        {"drops and average",                                             {"9", "8", "7"},      1, 1, 1, 0, 9, 7, "",    "8.0000"},
        {"drops, total",                                                  {"9", "8", "7"},      1, 1, 0, 0, 9, 7, "",    "8.0000"},
        {"no drops, average",                                             {"9", "8", "7"},      0, 0, 1, 0, 9, 7, "",    "8.0000"},
        {"no drops, total",                                               {"9", "8", "7"},      0, 0, 0, 0, 9, 7, "",    "24.0000"},
        {"150 votes at 0.01 on an average of 8",                          {"9", "8", "7"},      0, 0, 1, 1, 0, 0, "150", "9.5000"},
        {"votes do not count when switched off",                          {"9", "8", "7"},      0, 0, 1, 0, 0, 0, "150", "8.0000"},
        {"drop switch with no designated mark still divides by one less", {"9", "8", "7"},      1, 0, 1, 0, 0, 0, "",    "12.0000"},
        {"designated mark nobody gave is subtracted anyway",              {"9", "8", "7"},      1, 0, 0, 0, 5, 0, "",    "19.0000"},
        {"non-numeric mark counts as 0",                                  {"abc", "8", "7"},    0, 0, 0, 0, 0, 0, "",    "15.0000"},
        {"rounding to four decimals",                                     {"9.33", "8.1", "7"}, 0, 0, 1, 0, 0, 0, "",    "8.1433"},
        // clang-format on
    };
    for (const auto& c : cases) {
        ContestState s = boardWith(3, 3);
        setMarks(s, 2, c.marks);
        s.settings.dropHighest = c.dropHighest;
        s.settings.dropLowest = c.dropLowest;
        s.settings.showAverage = c.average;
        s.settings.supportCounts = c.supportCounts;
        // Set even where the switches are off: 9 and 7 must then leave the total at 24.
        s.droppedHighest[2] = c.designatedHighest;
        s.droppedLowest[2] = c.designatedLowest;
        s.cell(2, 6).text = c.votes;
        compute(s);
        // The score is kept twice, in the contestant's cell in column 1 and as the text of the
        // score column.
        EXPECT_EQ(s.cell(2, 1).score, c.score) << c.name;
        EXPECT_EQ(s.cell(2, 7).text, c.score) << c.name << ": the score column shows it";
    }
}

// Marks are added up in single precision, one at a time. For these marks a sum in double
// precision prints differently in the fourth decimal (541.9900, 77.4271 and 79.6327).
TEST(Scoring, MarksAreSummedInSinglePrecision) {
    // The order of the marks belongs to the case: single-precision rounding depends on it, so
    // sorting them could change the last digit.
    const std::vector<const char*> seven = {"75.45", "70.07", "64.60", "78.90",
                                            "89.32", "76.22", "87.43"};
    const std::vector<const char*> fifteen = {"90.00", "68.87", "66.22", "64.56", "61.55",
                                              "99.63", "82.57", "69.93", "84.60", "77.17",
                                              "96.19", "92.99", "99.94", "74.94", "65.33"};
    const struct {
        const std::vector<const char*>& marks;
        int average;
        const char* score;
    } cases[] = {{seven, 0, "541.9901"}, {seven, 1, "77.4272"}, {fifteen, 1, "79.6326"}};
    for (const auto& c : cases) {
        const int judges = static_cast<int>(c.marks.size());
        ContestState s = boardWith(judges, 3);
        s.settings.dropHighest = s.settings.dropLowest = s.settings.supportCounts = 0;
        s.settings.showAverage = c.average;
        for (int j = 0; j < judges; ++j)
            s.cell(2, 3 + j).text = c.marks[static_cast<size_t>(j)];
        compute(s);
        EXPECT_EQ(s.cell(2, 1).score, QByteArray(c.score))
            << judges << " judges, average " << c.average;
    }
}

// When the drops leave no judge to divide by, the division is skipped. One judge with the highest
// dropped gives 9 - 5 = 4 over 1 - 1 = 0, so 4; two judges with both dropped give 16 - 9 - 5 = 2.
TEST(Scoring, NothingLeftToDivideByGivesTheUndividedTotal) {
    const struct {
        int judges, dropLowest;
        float designatedHighest, designatedLowest;
        const char* score;
    } cases[] = {{1, 0, 5, 0, "4.0000"}, {2, 1, 9, 5, "2.0000"}};
    for (const auto& c : cases) {
        ContestState s = boardWith(c.judges, 3);
        s.settings.dropLowest = c.dropLowest;
        s.settings.supportCounts = 0;
        // With one judge the 7 falls outside the marks and must not be added; support votes are
        // off, so it cannot count as votes either.
        setMarks(s, 2, {"9", "7"});
        s.droppedHighest[2] = c.designatedHighest;
        s.droppedLowest[2] = c.designatedLowest;
        compute(s);
        EXPECT_EQ(s.cell(2, 1).score, c.score) << c.judges << " judges";
    }
}

// An empty mark counts as 0, so 9.5, empty and 7 have a lowest of 0. Both drop switches are on
// here and do not affect these values.
TEST(Scoring, HighestAndLowestMarks) {
    const struct {
        std::initializer_list<const char*> marks;
        const char* highest;
        const char* lowest;
    } cases[] = {
        {{"9.5", "9.5", "7"}, "9.5", "7"},     {{"9.5", "", "7"}, "9.5", "0"},
        {{"8", "8", "8"}, "8", "8"},           {{"-1", "3", "2"}, "3", "-1"},
        {{"0.1", "0.2", "0.3"}, "0.3", "0.1"},
    };
    for (const auto& c : cases) {
        ContestState s = boardWith(3, 2);
        setMarks(s, 2, c.marks);
        recomputeBoard(s);
        EXPECT_EQ(s.cell(2, 1).highest, c.highest);
        EXPECT_EQ(s.cell(2, 1).lowest, c.lowest);
    }
    // With no marks to compare, the starting values show through, so a reader of these fields can
    // meet a lowest mark that nobody gave.
    ContestState none = boardWith(0, 2);
    recomputeBoard(none);
    EXPECT_EQ(none.cell(2, 1).highest, "0");
    EXPECT_EQ(none.cell(2, 1).lowest, "10000") << "with no judges the lowest stays 10000";
}

// Equal scores share a rank and the next lower score takes the next number without a gap.
// Contestants without a score rank after those with one.
TEST(Scoring, DenseRanksShareEqualScores) {
    const struct {
        std::vector<const char*> scores;
        std::vector<const char*> ranks;
    } cases[] = {
        {{"9.2500", "9.2500", "8.5000", "7.0000"}, {"1", "1", "2", "3"}},
        {{"9.0000", "", "", "8.0000"}, {"1", "3", "3", "2"}},
        {{"", "", "", ""}, {"1", "1", "1", "1"}},
        {{"8.0000", "9.0000", "8.0000", "9.0000"}, {"2", "1", "2", "1"}},
    };
    for (const auto& c : cases) {
        // Scores are put in directly and no computation is requested, so recomputeBoard ranks
        // these values instead of replacing them.
        ContestState s = boardWith(3, 5);
        for (int i = 0; i < 4; ++i)
            s.cell(i + 2, 1).score = c.scores[static_cast<size_t>(i)];
        recomputeBoard(s);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.cell(i + 2, 1).rank, c.ranks[static_cast<size_t>(i)]) << "row " << i + 2;
            EXPECT_EQ(s.cell(i + 2, 8).text, c.ranks[static_cast<size_t>(i)]);
        }
    }
}

TEST(Scoring, ScoresAreComputedOnlyOnRequest) {
    ContestState s = boardWith(3, 3);
    s.settings.dropHighest = s.settings.dropLowest = 0;
    setMarks(s, 2, {"9", "8", "7"});
    recomputeBoard(s);
    EXPECT_EQ(s.cell(2, 1).score, "");
    compute(s);
    EXPECT_EQ(s.computeRequested, 0);
    EXPECT_EQ(s.cell(2, 1).score, "8.0000");
    // These marks would average 10, yet the score stays at 8 until the next request.
    setMarks(s, 2, {"10", "10", "10"});
    recomputeBoard(s);
    EXPECT_EQ(s.cell(2, 1).score, "8.0000") << "a new mark alone does not recompute the score";
    EXPECT_EQ(s.cell(2, 1).highest, "10") << "but the highest mark follows at once";
}

TEST(Scoring, SummaryBeforeAnyComputation) {
    ContestState s = boardWith(2, 4);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        s.cell(i + 2, 1).text = names[i];
    setMarks(s, 2, {"9.5", "7"});
    setMarks(s, 3, {"8", "6.5"});
    recomputeBoard(s);
    // Each contestant adds six fields, each led by a colon: number, name, highest, lowest, score
    // and rank. The score is still empty, hence the double colon, and equal empty scores give
    // everyone rank 1. C has no marks, so both extremes are 0.
    EXPECT_EQ(s.contestantSummary, ":1:A:9.5:7::1:2:B:8:6.5::1:3:C:0:0::1");
    EXPECT_EQ(s.cell(3, 1).name, "B");
}

namespace {

// The stored choice of the rule of that name.
int32_t ruleNamed(const char* name) {
    for (int i = 0; i < kTieBreakRuleCount; ++i)
        if (std::string_view(kTieBreakRules[i].name) == name)
            return i + 1;
    ADD_FAILURE() << "no rule " << name;
    return 0;
}

} // namespace

// Equal scores (to four decimals) ordered by the chain's rules in turn, higher first; rows the
// chain leaves equal share their rank, and every rank below a broken tie moves down. Three
// judges, both drops named (the highest and the lowest mark) and averaged, so the score is the
// middle mark; the support does not count towards the score.
TEST(Scoring, TieBreakChainCases) {
    struct Row {
        // A vector, not an initializer_list: the rows outlive the lists they are written with.
        std::vector<const char*> marks;
        const char* support;
    };
    const struct {
        const char* name;
        std::vector<const char*> chain;
        std::vector<Row> rows; // four contestants
        std::vector<const char*> ranks;
        std::vector<const char*> basis; // 名次依据 of each
    } cases[] = {
        {"an empty chain is the shared rank it always was",
         {},
         {{{"9", "8", "7"}, ""},
          {{"10", "8", "6"}, ""},
          {{"8", "7", "6"}, ""},
          {{"6", "5", "4"}, ""}},
         {"1", "1", "2", "3"},
         {"", "", "", ""}},
        {"two-way: the highest single mark",
         {"最高单项分"},
         {{{"9", "8", "7"}, ""},
          {{"10", "8", "6"}, ""},
          {{"8", "7", "6"}, ""},
          {{"6", "5", "4"}, ""}},
         {"2", "1", "3", "4"},
         {"最高单项分", "最高单项分", "", ""}},
        {"two-way: the average of every mark before the drops",
         {"去分前得分"},
         {{{"9", "8", "7"}, ""},
          {{"10", "8", "5"}, ""},
          {{"8", "7", "6"}, ""},
          {{"6", "5", "4"}, ""}},
         {"1", "2", "3", "4"},
         {"去分前得分", "去分前得分", "", ""}},
        {"two-way below a tie: the ranks above stay",
         {"观众支持"},
         {{{"9", "9", "9"}, "3"},
          {{"7", "7", "7"}, "3"},
          {{"7", "7", "7"}, "5"},
          {{"6", "5", "4"}, ""}},
         {"1", "3", "2", "4"},
         {"", "观众支持", "观众支持", ""}},
        {"three-way, one rule",
         {"最高单项分"},
         {{{"9", "8", "7"}, ""},
          {{"10", "8", "6"}, ""},
          {{"9.5", "8", "5"}, ""},
          {{"6", "5", "4"}, ""}},
         {"3", "1", "2", "4"},
         {"最高单项分", "最高单项分", "最高单项分", ""}},
        {"three-way, two of them equal after the chain",
         {"最高单项分"},
         {{{"9", "8", "7"}, ""},
          {{"9", "8", "7"}, ""},
          {{"10", "8", "6"}, ""},
          {{"6", "5", "4"}, ""}},
         {"2", "2", "1", "3"},
         {"最高单项分", "最高单项分", "最高单项分", ""}},
        {"a chain of two deciding at the second rule",
         {"最高单项分", "去分前得分"},
         {{{"9", "8", "7"}, ""},
          {{"9", "8", "6"}, ""},
          {{"10", "8", "4"}, ""},
          {{"6", "5", "4"}, ""}},
         {"2", "3", "1", "4"},
         {"去分前得分", "去分前得分", "最高单项分", ""}},
        {"all equal after a chain of three",
         {"最高单项分", "中位分", "观众支持"},
         {{{"9", "8", "7"}, "2"},
          {{"9", "8", "7"}, "2"},
          {{"8", "7", "6"}, ""},
          {{"6", "5", "4"}, ""}},
         {"1", "1", "2", "3"},
         {"", "", "", ""}},
        {"the median, with no drops named",
         {"中位分"},
         {{{"9", "8", "7"}, ""},
          {{"9.5", "8.5", "6"}, ""},
          {{"8", "7", "6"}, ""},
          {{"6", "5", "4"}, ""}},
         {"2", "1", "3", "4"},
         {"中位分", "中位分", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContestState s = boardWith(3, 5);
        s.settings.supportCounts = 0;
        const bool median = std::string_view(c.name).starts_with("the median");
        s.settings.dropHighest = s.settings.dropLowest = median ? 0 : 1;
        for (size_t i = 0; i < c.chain.size(); ++i)
            s.tieBreaks[i] = ruleNamed(c.chain[i]);
        for (int i = 0; i < 4; ++i) {
            const Row& row = c.rows[static_cast<size_t>(i)];
            int column = 3;
            for (const char* m : row.marks)
                s.cell(i + 2, column++).text = m;
            s.cell(i + 2, 6).text = row.support;
            float high = 0, low = 100;
            for (const char* m : row.marks) {
                high = std::max(high, convert::toFloat(m));
                low = std::min(low, convert::toFloat(m));
            }
            s.droppedHighest[static_cast<size_t>(i + 2)] = high;
            s.droppedLowest[static_cast<size_t>(i + 2)] = low;
        }
        compute(s);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("contestant " + std::to_string(i + 1) + " scored " +
                         s.cell(i + 2, 1).score.toStdString());
            EXPECT_EQ(s.cell(i + 2, 1).rank, c.ranks[static_cast<size_t>(i)]);
            EXPECT_EQ(s.cell(i + 2, 8).text, c.ranks[static_cast<size_t>(i)]);
            const TieBreakRule* rule = tieBreakRule(s.rankBasis[static_cast<size_t>(i + 2)]);
            EXPECT_EQ(std::string(rule ? rule->name : ""), c.basis[static_cast<size_t>(i)]);
        }
    }
}

// The rules "评分细则第k项" rank equal scores by criterion k's weighted total over the judges
// whose mark has a breakdown on the sheet, averaged or summed as the score is; a judge who sent
// only a total (a UDP judge) counts not at all. Three judges, no drops, a sheet of 表现 (up to
// 6) and 技巧 (up to 2, weight 2): a mark is 表现 + 2 × 技巧. The results' 名次依据 names the
// rule with the sheet's name of its criterion.
TEST(Scoring, CriterionTieBreakCases) {
    using Breakdown = std::vector<const char*>; // empty: a total without a breakdown
    struct Row {
        // A vector, not an initializer_list: the rows outlive the lists they are written with.
        std::vector<const char*> marks;
        std::vector<Breakdown> breakdowns; // one per judge
    };
    const Breakdown none;
    const struct {
        const char* name;
        bool sheet;
        int average;
        std::vector<const char*> chain;
        std::vector<Row> rows; // three contestants
        std::vector<const char*> ranks;
        std::vector<const char*> basis; // 名次依据 of each
    } cases[] = {
        {"criterion 2's weighted total breaks the tie",
         true,
         1,
         {"评分细则第2项"},
         {{{"8", "8", "8"}, {{"6", "1"}, {"6", "1"}, {"6", "1"}}},
          {{"8", "8", "8"}, {{"4", "2"}, {"4", "2"}, {"4", "2"}}},
          {{"5", "5", "5"}, {{"3", "1"}, {"3", "1"}, {"3", "1"}}}},
         {"2", "1", "3"},
         {"评分细则第2项（技巧）", "评分细则第2项（技巧）", ""}},
        {"criterion 1, where criterion 2 would decide the other way",
         true,
         1,
         {"评分细则第1项"},
         {{{"8", "8", "8"}, {{"6", "1"}, {"6", "1"}, {"6", "1"}}},
          {{"8", "8", "8"}, {{"4", "2"}, {"4", "2"}, {"4", "2"}}},
          {{"5", "5", "5"}, {{"3", "1"}, {"3", "1"}, {"3", "1"}}}},
         {"1", "2", "3"},
         {"评分细则第1项（表现）", "评分细则第1项（表现）", ""}},
        {"a judge without a breakdown counts not at all in the average",
         true,
         1,
         {"评分细则第2项"},
         // 2 × 2 over two judges is 4; counted as nothing over three it would be 2.67 < 3.
         {{{"8", "8", "8"}, {{"4", "2"}, {"4", "2"}, none}},
          {{"8", "8", "8"}, {{"5", "1.5"}, {"5", "1.5"}, {"5", "1.5"}}},
          {{"5", "5", "5"}, {{"3", "1"}, {"3", "1"}, {"3", "1"}}}},
         {"1", "2", "3"},
         {"评分细则第2项（技巧）", "评分细则第2项（技巧）", ""}},
        {"summed, a judge without a breakdown adds nothing",
         true,
         0,
         {"评分细则第2项"},
         {{{"8", "8", "8"}, {{"4", "2"}, {"4", "2"}, none}},
          {{"8", "8", "8"}, {{"5", "1.5"}, {"5", "1.5"}, {"5", "1.5"}}},
          {{"5", "5", "5"}, {{"3", "1"}, {"3", "1"}, {"3", "1"}}}},
         {"2", "1", "3"},
         {"评分细则第2项（技巧）", "评分细则第2项（技巧）", ""}},
        {"no judge with a breakdown: the rule decides nothing, the next one does",
         true,
         1,
         {"评分细则第2项", "最高单项分"},
         {{{"9", "8", "7"}, {none, none, none}},
          {{"10", "8", "6"}, {none, none, none}},
          {{"5", "5", "5"}, {none, none, none}}},
         {"2", "1", "3"},
         {"最高单项分", "最高单项分", ""}},
        {"no sheet set: the rule decides nothing, the next one does",
         false,
         1,
         {"评分细则第1项", "最高单项分"},
         {{{"9", "8", "7"}, {{"6", "1"}, {"6", "1"}, {"6", "1"}}},
          {{"10", "8", "6"}, {{"4", "2"}, {"4", "2"}, {"4", "2"}}},
          {{"5", "5", "5"}, {none, none, none}}},
         {"2", "1", "3"},
         {"最高单项分", "最高单项分", ""}},
        {"no sheet set and no other rule: the tie stands",
         false,
         1,
         {"评分细则第1项"},
         {{{"8", "8", "8"}, {{"6", "1"}, {"6", "1"}, {"6", "1"}}},
          {{"8", "8", "8"}, {{"4", "2"}, {"4", "2"}, {"4", "2"}}},
          {{"5", "5", "5"}, {none, none, none}}},
         {"1", "1", "2"},
         {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContestState s = boardWith(3, 4);
        s.settings.supportCounts = 0;
        s.settings.dropHighest = s.settings.dropLowest = 0;
        s.settings.showAverage = c.average;
        if (c.sheet)
            s.criteria = sheetFromText(sbtest::g("表现:6:1:1,技巧:2:0.5:2"));
        std::map<std::pair<int, int>, QList<QByteArray>> kept;
        for (int i = 0; i < 3; ++i) {
            const Row& row = c.rows[static_cast<size_t>(i)];
            int column = 3;
            for (const char* m : row.marks)
                s.cell(i + 2, column++).text = m;
            for (int j = 0; j < 3; ++j)
                for (const char* v : row.breakdowns[static_cast<size_t>(j)])
                    kept[{i + 2, j + 1}].append(v);
        }
        s.criterionMarksOf = [&kept](int row, int judge) { return kept[{row, judge}]; };
        for (size_t i = 0; i < c.chain.size(); ++i)
            s.tieBreaks[i] = ruleNamed(c.chain[i]);
        compute(s);
        const RoundResult results = resultsOf(s, 1, "第一轮");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("contestant " + std::to_string(i + 1) + " scored " +
                         s.cell(i + 2, 1).score.toStdString());
            EXPECT_EQ(s.cell(i + 2, 1).rank, c.ranks[static_cast<size_t>(i)]);
            EXPECT_EQ(results.contestants[i].rankBasis, sbtest::g(c.basis[static_cast<size_t>(i)]));
        }
    }
}

// The chain reads the marks of the last compute, as the score does: a mark corrected since, or
// given to a contestant not yet computed, moves no rank until the host computes again; and
// before the first compute nobody is ranked apart.
TEST(Scoring, TheTieBreakChainCountsOnlyComputedMarks) {
    ContestState s = boardWith(3, 4);
    s.settings.dropHighest = s.settings.dropLowest = 0;
    s.tieBreaks[0] = ruleNamed("最高单项分");
    setMarks(s, 2, {"9", "8", "7"});
    setMarks(s, 3, {"10", "8", "6"});
    recomputeBoard(s);
    for (int r = 2; r <= 4; ++r)
        EXPECT_EQ(s.cell(r, 1).rank, "1") << "row " << r << ": no compute yet";
    compute(s);
    EXPECT_EQ(s.cell(2, 1).rank, "2");
    EXPECT_EQ(s.cell(3, 1).rank, "1");
    EXPECT_EQ(s.cell(4, 1).rank, "3");
    setMarks(s, 2, {"11", "8", "5"}); // still 8, now the higher mark
    setMarks(s, 4, {"1", "0", "0"});  // contestant 3 performs
    recomputeBoard(s);
    EXPECT_EQ(s.cell(2, 1).rank, "2") << "until the next compute";
    EXPECT_EQ(s.cell(3, 1).rank, "1");
    compute(s);
    EXPECT_EQ(s.cell(2, 1).rank, "1");
    EXPECT_EQ(s.cell(3, 1).rank, "2");
    EXPECT_EQ(s.cell(4, 1).rank, "3");
}
