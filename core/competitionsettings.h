#pragma once
// The competition settings, one row each: the key in the settings file and its default, the
// field that holds it (and so its type), the range it is clamped to where it is used, and the
// widget that edits it, in the window the row names. The engine reads and stores them through
// this table and the windows build and bind their widgets from it: a new setting is a field and
// a row here, plus the code that uses its value (docs/ARCHITECTURE.md, "A competition setting").
#include "core/boardtypes.h"
#include "core/settingkeys.h"
#include "core/settingwidget.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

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
    int32_t dropMode = 0;          // a DropMode
    int32_t dropCount = 0;         // marks the board drops at each end (DropMode::Board)
    // The board's own switch BoardSettingName::DeductionColumn, read with these at each
    // layout: no key of the earlier board's 表头参数.
    int32_t showDeductions = 0;

    bool operator==(const CompetitionSettings&) const = default;
};

struct CompetitionSetting {
    using IntField = int32_t CompetitionSettings::*;
    using FloatField = float CompetitionSettings::*;
    using Range = SettingRange;

    const char* name;     // in section 表头参数, UTF-8 here and GBK in the file
    const char* fallback; // in effect while the file lacks the key
    std::variant<IntField, FloatField> field;
    std::optional<Range> clamp; // stored as typed, clamped wherever it is used
    SettingWidget widget;       // where the operator changes it
    // Takes effect as soon as it is stored, not at the next layout: it shapes no column.
    bool atOnce = false;
    // The field of a browser page's state that shows it, or what it shapes (the settings'
    // test checks that a change reaches it); none when no page shows it.
    const char* page = nullptr;
    // A new board's value (one that starts without a settings file), where it is not the
    // fallback: a file that exists without the key keeps the fallback, as an earlier board had.
    const char* newBoard = nullptr;

    SettingKey key() const;
};

namespace competition_widgets {
using Kind = SettingWidget::Kind;
constexpr SettingWindow kWindow = SettingWindow::Competition;
// A box with its caption before it, and a switch, at their places in the window.
constexpr SettingWidget box(const char* name, const char* caption, SettingRect captionRect,
                            SettingRect rect, int32_t shownLess = 0) {
    return {.window = kWindow,
            .kind = Kind::Box,
            .name = name,
            .caption = caption,
            .shownLess = shownLess,
            .captionRect = captionRect,
            .rect = rect};
}
constexpr SettingWidget tick(const char* name, const char* caption, SettingRect rect) {
    return {
        .window = kWindow, .kind = Kind::Switch, .name = name, .caption = caption, .rect = rect};
}
// In the order of AudienceStandings.
inline constexpr const char* kStandingsChoices[] = {
    QT_TRANSLATE_NOOP("SettingRows", "不显示"), QT_TRANSLATE_NOOP("SettingRows", "每次计算得分后"),
    QT_TRANSLATE_NOOP("SettingRows", "仅在本轮结束时")};
// In the order of DropMode.
inline constexpr const char* kDropModeChoices[] = {QT_TRANSLATE_NOOP("SettingRows", "主持人指定"),
                                                   QT_TRANSLATE_NOOP("SettingRows", "自动")};
} // namespace competition_widgets

// In the order the settings are stored (and recorded) when several change at once.
inline constexpr CompetitionSetting kCompetitionSettings[] = {
    // clang-format off
    {"全最高分值",           "10",   &CompetitionSettings::maxMark,       {},
     competition_widgets::box("编辑框4", QT_TRANSLATE_NOOP("SettingRows", "最高分值"), {27, 38, 81, 40}, {113, 43, 88, 32}),
     false, "maxMark"},
    {"全参赛队数",           "10",   &CompetitionSettings::teamCount,     {{1, kBoardSize}},
     competition_widgets::box("编辑框1", QT_TRANSLATE_NOOP("SettingRows", "参赛队伍数量"), {24, 71, 96, 40}, {114, 77, 84, 32}, 1),
     false, "rows"},
    {"全评委数",             "15",   &CompetitionSettings::judgeCount,    {{0, kMaxJudges}},
     competition_widgets::box("编辑框2", QT_TRANSLATE_NOOP("SettingRows", "评委数量"), {25, 103, 96, 40}, {114, 111, 84, 32}),
     false, "judges"},
    {"全观众权重",           "0.01", &CompetitionSettings::supportWeight, {},
     competition_widgets::box("编辑框3", QT_TRANSLATE_NOOP("SettingRows", "观众支持评分权重"), {16, 141, 96, 40}, {114, 144, 84, 32})},
    {"全显示得分",           "1",    &CompetitionSettings::showScore,     {},
     competition_widgets::tick("选择框1", QT_TRANSLATE_NOOP("SettingRows", "显示得分"), {248, 47, 128, 24}),
     false, "columns"},
    {"全显示排名",           "1",    &CompetitionSettings::showRank,      {},
     competition_widgets::tick("选择框2", QT_TRANSLATE_NOOP("SettingRows", "显示排名"), {248, 71, 128, 24}),
     false, "columns"},
    {"全去最高分",           "1",    &CompetitionSettings::dropHighest,   {},
     competition_widgets::tick("选择框3", QT_TRANSLATE_NOOP("SettingRows", "去掉一个最高分"), {248, 95, 128, 24}),
     false, "dropHighest"},
    {"全去最低分",           "1",    &CompetitionSettings::dropLowest,    {},
     competition_widgets::tick("选择框4", QT_TRANSLATE_NOOP("SettingRows", "去掉一个最低分"), {248, 116, 128, 24}),
     false, "dropLowest"},
    {"全是否显示观众支持",   "1",    &CompetitionSettings::showSupport,   {},
     competition_widgets::tick("选择框5", QT_TRANSLATE_NOOP("SettingRows", "是否显示观众支持"), {248, 138, 128, 24}),
     false, "columns"},
    {"全是否观众支持计入分", "1",    &CompetitionSettings::supportCounts, {},
     competition_widgets::tick("选择框6", QT_TRANSLATE_NOOP("SettingRows", "是否观众支持计入评分"), {248, 161, 152, 24})},
    {"全是显示参赛单位",     "1",    &CompetitionSettings::showUnit,      {},
     competition_widgets::tick("选择框7", QT_TRANSLATE_NOOP("SettingRows", "是否显示参赛单位"), {248, 28, 128, 24}),
     false, "columns"},
    {"全显示平均分",         "1",    &CompetitionSettings::showAverage,   {},
     competition_widgets::tick("选择框8", QT_TRANSLATE_NOOP("SettingRows", "是否显示平均分"), {248, 183, 152, 24})},
    // Shown in the terminals' window, beside the audience's other settings.
    {"观众端显示排名",       "0",    &CompetitionSettings::audienceStandings, {{0, 2}},
     {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Choice, .name = "观众端显示排名",
      .caption = QT_TRANSLATE_NOOP("SettingRows", "观众端显示排名"), .choices = competition_widgets::kStandingsChoices, .line = 1},
     true, "audienceStandings"},
    {"叠加层揭晓秒数",       "8",    &CompetitionSettings::revealSeconds, {{0, 60}},
     {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Number, .name = "揭晓显示秒数",
      .caption = QT_TRANSLATE_NOOP("SettingRows", "直播字幕条揭晓得分显示"), .unit = SettingUnit::Seconds, .lowestText = QT_TRANSLATE_NOOP("SettingRows", "不揭晓"), .line = 1},
     true, "revealMs"},
    // How the dropped marks are chosen; the switches above still say whether the highest and
    // the lowest are dropped at all. A new board drops by itself.
    {"去分方式",             "0",    &CompetitionSettings::dropMode,      {{0, 1}},
     {.window = competition_widgets::kWindow, .kind = SettingWidget::Kind::Choice, .name = "去分方式",
      .caption = QT_TRANSLATE_NOOP("SettingRows", "去分方式"), .choices = competition_widgets::kDropModeChoices,
      .captionRect = {16, 240, 96, 24}, .rect = {114, 240, 120, 24}},
     true, "dropMode", "1"},
    {"自动去分个数",         "1",    &CompetitionSettings::dropCount,     {{1, 3}},
     {.window = competition_widgets::kWindow, .kind = SettingWidget::Kind::Number, .name = "自动去分个数",
      .caption = QT_TRANSLATE_NOOP("SettingRows", "最高最低各去个数"), .captionRect = {16, 264, 96, 24}, .rect = {114, 264, 60, 24}},
     true, "dropCount"},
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

// How the marks a compute drops are chosen ("去分方式").
enum class DropMode : int32_t {
    Host = 0,  // the host names them one by one; a row without a named one subtracts nothing
    Board = 1, // the board drops the dropCount highest and lowest of each row itself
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
inline DropMode dropModeOf(const CompetitionSettings& s) {
    return DropMode{clamped<&CompetitionSettings::dropMode>(s)};
}
inline int dropCountOf(const CompetitionSettings& s) {
    return clamped<&CompetitionSettings::dropCount>(s);
}

// The values a new board starts with where they differ from the fallbacks (the rows' newBoard),
// for SettingsStore::setNewFileValues.
std::vector<std::pair<SettingKey, QByteArray>> newBoardCompetitionSettings();

} // namespace sb
