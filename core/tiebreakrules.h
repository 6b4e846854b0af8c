#pragma once
// The rules that break a tie of equal scores, one row each, in the order the operator's lists
// offer them after "无". A board setting names up to three of them (TieBreak1..3 in
// core/boardsettings.h); the ranking applies them in turn to the rows whose scores are equal
// (contest/scoring.cpp). A rule is one row: its name, which the lists and the results'
// 名次依据 show, and the value it ranks by, higher first.
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace sb {

// What a rule may rank a row by, read once per ranking.
struct TieBreakMarks {
    std::span<const double> marks; // each judge's mark as it stands, before any drop
    double support = 0.0;          // the audience's support, as counted
    bool average = false;          // 是否显示平均分: marks are averaged, not summed
    // Each criterion's weighted total over the judges whose mark has a breakdown on the
    // scoring sheet, averaged over those judges or summed as 是否显示平均分 says; empty without a
    // sheet (the criterion rules then decide nothing).
    std::span<const double> criterionTotals;
};

struct TieBreakRule {
    const char* name; // UTF-8
    double (*value)(const TieBreakMarks&);
};

namespace tie_break_values {
inline double allMarks(const TieBreakMarks& m) {
    double total = 0.0;
    for (const double mark : m.marks)
        total += mark;
    return m.average && !m.marks.empty() ? total / static_cast<double>(m.marks.size()) : total;
}
inline double highestMark(const TieBreakMarks& m) {
    return m.marks.empty() ? 0.0 : *std::max_element(m.marks.begin(), m.marks.end());
}
inline double support(const TieBreakMarks& m) {
    return m.support;
}
inline double medianMark(const TieBreakMarks& m) {
    if (m.marks.empty())
        return 0.0;
    std::array<double, 64> sorted{};
    const size_t n = std::min(m.marks.size(), sorted.size());
    std::copy_n(m.marks.begin(), n, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}
template <size_t criterion> double criterionTotal(const TieBreakMarks& m) {
    return criterion < m.criterionTotals.size() ? m.criterionTotals[criterion] : 0.0;
}
} // namespace tie_break_values

// How many criteria a scoring sheet holds at most; one rule for each.
inline constexpr int kTieBreakCriteria = 8;

// A stored choice is 1 + the row's index; 0 is no rule. A new rule goes at the end, so that a
// stored choice keeps its rule.
inline constexpr TieBreakRule kTieBreakRules[] = {
    {QT_TRANSLATE_NOOP("SettingRows", "去分前得分"), tie_break_values::allMarks},
    {QT_TRANSLATE_NOOP("SettingRows", "最高单项分"), tie_break_values::highestMark},
    {QT_TRANSLATE_NOOP("SettingRows", "观众支持"), tie_break_values::support},
    {QT_TRANSLATE_NOOP("SettingRows", "中位分"), tie_break_values::medianMark},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第1项"), tie_break_values::criterionTotal<0>},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第2项"), tie_break_values::criterionTotal<1>},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第3项"), tie_break_values::criterionTotal<2>},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第4项"), tie_break_values::criterionTotal<3>},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第5项"), tie_break_values::criterionTotal<4>},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第6项"), tie_break_values::criterionTotal<5>},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第7项"), tie_break_values::criterionTotal<6>},
    {QT_TRANSLATE_NOOP("SettingRows", "评分细则第8项"), tie_break_values::criterionTotal<7>},
};
// The rule of the first criterion: the sheet's criterion k is this rule's row + k.
inline constexpr int kFirstCriterionRule = 4;
inline constexpr int kTieBreakRuleCount = static_cast<int>(std::size(kTieBreakRules));
static_assert(kFirstCriterionRule + kTieBreakCriteria == kTieBreakRuleCount);
// How many rules a chain holds.
inline constexpr int kTieBreakSlots = 3;

// The texts of a choice of rule: "无", then each rule's name.
inline constexpr auto kTieBreakChoices = [] {
    std::array<const char*, std::size(kTieBreakRules) + 1> choices{
        QT_TRANSLATE_NOOP("SettingRows", "无")};
    for (size_t i = 0; i < std::size(kTieBreakRules); ++i)
        choices[i + 1] = kTieBreakRules[i].name;
    return choices;
}();

// The rule a stored choice names, or nullptr for none (or one this board does not know).
inline const TieBreakRule* tieBreakRule(int choice) {
    return choice >= 1 && choice <= kTieBreakRuleCount ? &kTieBreakRules[choice - 1] : nullptr;
}

} // namespace sb
