#pragma once
// The competition settings, one row each: the key in the settings file and its default, the
// field that holds it (and so its type), the range it is clamped to where it is used, and the
// box or switch of the competition settings window that edits it. The engine reads and stores
// them through this table and the window binds its widgets by it: a new setting is a field and
// a row here, plus the window's widget if it has one.
#include "core/boardtypes.h"
#include "core/settingkeys.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <variant>

namespace sb {

struct CompetitionSettings {
    int32_t maxMark = 0;
    int32_t teamCount = 0;
    int32_t judgeCount = 0;
    float supportWeight = 0.0f;
    int32_t showScore = 0;
    int32_t showRank = 0;
    int32_t dropHighest = 0;
    int32_t dropLowest = 0;
    int32_t showSupport = 0;
    int32_t supportCounts = 0;
    int32_t showUnit = 0;
    int32_t showAverage = 0;
    int32_t audienceStandings = 0; // an AudienceStandings
    int32_t revealSeconds = 0;     // the overlay's reveal of a computation; 0 for none

    bool operator==(const CompetitionSettings&) const = default;
};

struct CompetitionSetting {
    using IntField = int32_t CompetitionSettings::*;
    using FloatField = float CompetitionSettings::*;
    struct Range {
        int32_t low, high;
    };
    // The window's widget: a box (QLineEdit) or a switch (QCheckBox), by object name.
    struct Widget {
        const char* name = nullptr;
        int32_t shownLess = 0; // a box shows the value less this (teams: rows less the headings)
    };

    const char* name;     // in section 表头参数, UTF-8 here and GBK in the file
    const char* fallback; // in effect while the file lacks the key
    std::variant<IntField, FloatField> field;
    std::optional<Range> clamp; // stored as typed, clamped wherever it is used
    Widget widget;              // none: edited elsewhere (the terminals window)
    // Takes effect as soon as it is stored, not at the next layout: it shapes no column.
    bool atOnce = false;

    SettingKey key() const;
};

// In the order the settings are stored (and recorded) when several change at once.
inline constexpr CompetitionSetting kCompetitionSettings[] = {
    // clang-format off
    {"全最高分值",           "10",   &CompetitionSettings::maxMark,       {},                 {"编辑框4", 0}},
    {"全参赛队数",           "10",   &CompetitionSettings::teamCount,     {{1, kBoardSize}},  {"编辑框1", 1}},
    {"全评委数",             "15",   &CompetitionSettings::judgeCount,    {{0, kMaxJudges}},  {"编辑框2", 0}},
    {"全观众权重",           "0.01", &CompetitionSettings::supportWeight, {},                 {"编辑框3", 0}},
    {"全显示得分",           "1",    &CompetitionSettings::showScore,     {},                 {"选择框1", 0}},
    {"全显示排名",           "1",    &CompetitionSettings::showRank,      {},                 {"选择框2", 0}},
    {"全去最高分",           "1",    &CompetitionSettings::dropHighest,   {},                 {"选择框3", 0}},
    {"全去最低分",           "1",    &CompetitionSettings::dropLowest,    {},                 {"选择框4", 0}},
    {"全是否显示观众支持",   "1",    &CompetitionSettings::showSupport,   {},                 {"选择框5", 0}},
    {"全是否观众支持计入分", "1",    &CompetitionSettings::supportCounts, {},                 {"选择框6", 0}},
    {"全是显示参赛单位",     "1",    &CompetitionSettings::showUnit,      {},                 {"选择框7", 0}},
    {"全显示平均分",         "1",    &CompetitionSettings::showAverage,   {},                 {"选择框8", 0}},
    {"观众端显示排名",       "0",    &CompetitionSettings::audienceStandings, {{0, 2}},       {},  true},
    {"叠加层揭晓秒数",       "8",    &CompetitionSettings::revealSeconds, {{0, 60}},          {},  true},
    // clang-format on
};

// The row of a field.
template <typename Field> constexpr const CompetitionSetting& competitionSetting(Field field) {
    for (const CompetitionSetting& row : kCompetitionSettings)
        // Not get_if: under UBSan its null check of a pointer into the table is not constant.
        if (std::holds_alternative<Field>(row.field) && std::get<Field>(row.field) == field)
            return row;
    throw "a competition setting without a row"; // at compile time: does not compile
}

// When the audience's pages show the standings ("观众端显示排名").
enum class AudienceStandings : int32_t {
    Off = 0,
    AfterEachCompute = 1,
    AtRoundEnd = 2, // once the host computed for the last contestant on the list
};

// A switch is on only when it equals 1.
inline bool isOn(int32_t value) {
    return value == 1;
}

// The stored counts are kept as typed; wherever they are used they are clamped to what the
// board arrays hold, so no index runs past them and no layout divides by zero.
template <CompetitionSetting::IntField field> int32_t clamped(const CompetitionSettings& s) {
    constexpr CompetitionSetting::Range range = competitionSetting(field).clamp.value();
    return std::clamp(s.*field, range.low, range.high);
}
inline int rowCountOf(const CompetitionSettings& s) {
    return clamped<&CompetitionSettings::teamCount>(s);
}
inline int judgesOf(const CompetitionSettings& s) {
    return clamped<&CompetitionSettings::judgeCount>(s);
}
inline AudienceStandings audienceStandingsOf(const CompetitionSettings& s) {
    return AudienceStandings{clamped<&CompetitionSettings::audienceStandings>(s)};
}
inline int revealSecondsOf(const CompetitionSettings& s) {
    return clamped<&CompetitionSettings::revealSeconds>(s);
}

} // namespace sb
