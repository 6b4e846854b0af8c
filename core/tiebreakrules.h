#pragma once
// The rules that break a tie of equal scores, one row each, in the order the operator's lists
// offer them after "无". A board setting names up to three of them (TieBreak1..3 in
// core/boardsettings.h); the ranking applies them in turn to the rows whose scores are equal
// (contest/scoring.cpp). A rule is one row: its name, which the lists and the results'
// 名次依据 show, and the value it ranks by, higher first.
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
} // namespace tie_break_values

// A stored choice is 1 + the row's index; 0 is no rule. A new rule goes at the end, so that a
// stored choice keeps its rule.
inline constexpr TieBreakRule kTieBreakRules[] = {
    {"去分前得分", tie_break_values::allMarks},
    {"最高单项分", tie_break_values::highestMark},
    {"观众支持", tie_break_values::support},
    {"中位分", tie_break_values::medianMark},
};
inline constexpr int kTieBreakRuleCount = static_cast<int>(std::size(kTieBreakRules));
// How many rules a chain holds.
inline constexpr int kTieBreakSlots = 3;

// The texts of a choice of rule: "无", then each rule's name.
inline constexpr auto kTieBreakChoices = [] {
    std::array<const char*, std::size(kTieBreakRules) + 1> choices{"无"};
    for (size_t i = 0; i < std::size(kTieBreakRules); ++i)
        choices[i + 1] = kTieBreakRules[i].name;
    return choices;
}();

// The rule a stored choice names, or nullptr for none (or one this board does not know).
inline const TieBreakRule* tieBreakRule(int choice) {
    return choice >= 1 && choice <= kTieBreakRuleCount ? &kTieBreakRules[choice - 1] : nullptr;
}

} // namespace sb
