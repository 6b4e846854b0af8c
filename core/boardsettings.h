#pragma once
// The board's own settings, one row each, in section [scoreboard], which the earlier board
// ignores: the key and its default, what its value is, how a value the board cannot use is
// taken, and where it is changed (the widget the operator's window builds from the row, or how).
// keys:: names each for code that reads or writes one; the typed reads here apply the row's
// check, so that every reader takes a bad value the same way. A new setting is its name and a
// row below, plus the code that uses its value (docs/ARCHITECTURE.md, "A board setting").
#include "core/settingkeys.h"
#include "core/settingwidget.h"
#include "core/tiebreakrules.h"

#include <QtGlobal>
#include <cstdint>
#include <iterator>
#include <optional>

namespace sb {

class SettingsStore;

enum class BoardSettingName {
    Screen,
    VoteInterval,
    AudienceQr,
    // Where the contest stands, so that a board started again resumes it.
    CurrentContestant,
    MarkingClosed,
    Scores,
    BoardDrops,
    Deductions,
    // The rules that break a tie of equal scores, in the order they are tried.
    TieBreak1,
    TieBreak2,
    TieBreak3,
    Criteria,
    // The language of the board's windows, pages and files (a BoardLanguage).
    Language,
    // The performance clock (contest/clock.h): the round's duration, its warning, what
    // happens at zero, its running state for a restart, and overtime taken off as points.
    ClockDuration,
    ClockWarning,
    ClockAtZero,
    ClockRun,
    OvertimeDeduction,
    OvertimeStep,
    // Each contestant's time on the clock, for the results.
    ClockTimes,
    // Whether the audience's page shows the performance clock.
    AudienceClock,
    // The sounds the hall hears at the clock's warning and at zero (0 none).
    WarningCue,
    ZeroCue,
    // Whether the board and /board show each contestant's total taken off, in a 扣分 column.
    DeductionColumn,
    // The waiting screen before the contest: its message (GBK) and the time of day it counts
    // down to ("19:30", empty for none).
    WaitingMessage,
    WaitingAt,
};

struct BoardSetting {
    enum class Type {
        Text,   // GBK, as stored
        Number, // the whole number at the start of the text (convert::toInt), 0 without one
        Switch, // on only when the number is 1
        List,   // texts separated by commas
    };
    using Range = SettingRange;

    BoardSettingName name;
    const char* key;      // in section scoreboard, ASCII
    const char* fallback; // in effect while the file lacks the key
    Type type;
    std::optional<Range> clamp; // a number outside is taken as the nearer end
    SettingWidget widget;       // where the operator changes it: a window's widget, or how
    // The field of a browser page's state that shows it, or what it shapes (the settings'
    // test checks that a change reaches it); none when no page shows it.
    const char* page = nullptr;

    SettingKey settingKey() const;
};

// A rule of the tie-break chain, chosen from a list at line y of the competition settings.
constexpr SettingWidget tieBreakChoice(const char* name, const char* caption, int32_t y) {
    return {.window = SettingWindow::Competition,
            .kind = SettingWidget::Kind::Choice,
            .name = name,
            .caption = caption,
            .choices = kTieBreakChoices,
            .captionRect = {24, y, 88, 24},
            .rect = {114, y, 168, 24}};
}

// In the order of BoardLanguage, each in its own language.
inline constexpr const char* kLanguageChoices[] = {"简体中文", "繁體中文", "English"};

// In the order of ClockAtZero.
inline constexpr const char* kClockAtZeroChoices[] = {
    QT_TRANSLATE_NOOP("SettingRows", "继续计为超时"), QT_TRANSLATE_NOOP("SettingRows", "停在零")};

// The clock's band in the competition settings, below the scoring sheet's: a caption at the
// left, the widget at the right, line by line from y.
constexpr SettingRect clockCaptionRect(int32_t y) {
    return {24, y, 150, 24};
}
constexpr SettingRect clockWidgetRect(int32_t y) {
    return {176, y, 106, 24};
}
// The clock's sounds, none first; then in the order tools/cuesounds.py numbers them.
inline constexpr const char* kWarningCueChoices[] = {
    QT_TRANSLATE_NOOP("SettingRows", "无"), QT_TRANSLATE_NOOP("SettingRows", "短音"),
    QT_TRANSLATE_NOOP("SettingRows", "双短音"), QT_TRANSLATE_NOOP("SettingRows", "高音")};
inline constexpr const char* kZeroCueChoices[] = {
    QT_TRANSLATE_NOOP("SettingRows", "无"), QT_TRANSLATE_NOOP("SettingRows", "铃声"),
    QT_TRANSLATE_NOOP("SettingRows", "双响铃"), QT_TRANSLATE_NOOP("SettingRows", "蜂鸣")};

// In the order they were added to the board.
inline constexpr BoardSetting kBoardSettings[] = {
    // clang-format off
    {BoardSettingName::Screen,            "screen",            "",     BoardSetting::Type::Text,
     {},            {.how = "--screen, or the board moved to the next screen (Ctrl+Shift+S)"}},
    // The terminals' window shows it in seconds, as the audience's pages do.
    {BoardSettingName::VoteInterval,      "voteInterval",      "1000", BoardSetting::Type::Number,
     {{0, 60000}},  {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Number,
                     .name = "观众投票间隔", .caption = QT_TRANSLATE_NOOP("SettingRows", "同一设备两次观众支持至少间隔"),
                     .unit = SettingUnit::Milliseconds, .step = 500, .lowestText = QT_TRANSLATE_NOOP("SettingRows", "不限")},
     "voteIntervalMs"},
    {BoardSettingName::AudienceQr,        "audienceQr",        "0",    BoardSetting::Type::Switch,
     {},            {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Switch,
                     .name = "显示观众二维码", .caption = QT_TRANSLATE_NOOP("SettingRows", "在记分板角落显示观众二维码")},
     "code"},
    // Not edited: the engine keeps them as the contest goes, and checks them against the
    // contest when it resumes (a contestant the list holds, scores its marks could give).
    {BoardSettingName::CurrentContestant, "currentContestant", "1",    BoardSetting::Type::Number,
     {},            {.how = "the host selects a contestant"}},
    {BoardSettingName::MarkingClosed,     "markingClosed",     "0",    BoardSetting::Type::Switch,
     {},            {.how = "the host computes the scores"}},
    {BoardSettingName::Scores,            "scores",            "",     BoardSetting::Type::List,
     {},            {.how = "the host computes the scores"}},
    // By contestant, "highest/lowest" as masks of the judges (bit 0 for judge 1).
    {BoardSettingName::BoardDrops,        "boardDrops",        "",     BoardSetting::Type::List,
     {},            {.how = "the host computes the scores, with 去分方式 自动"}},
    // The round's points taken off (contest/deductions.h), outside the earlier board's keys.
    {BoardSettingName::Deductions,        "deductions",        "",     BoardSetting::Type::List,
     {},            {.how = "the host or the operator takes points off a contestant"}},
    // In the competition settings, in their own band below the earlier board's settings.
    {BoardSettingName::TieBreak1,         "tieBreak1",         "0",    BoardSetting::Type::Number,
     {{0, kTieBreakRuleCount}}, tieBreakChoice("并列依据1", QT_TRANSLATE_NOOP("SettingRows", "第一依据"), 300), "tieBreaks"},
    {BoardSettingName::TieBreak2,         "tieBreak2",         "0",    BoardSetting::Type::Number,
     {{0, kTieBreakRuleCount}}, tieBreakChoice("并列依据2", QT_TRANSLATE_NOOP("SettingRows", "第二依据"), 330), "tieBreaks"},
    {BoardSettingName::TieBreak3,         "tieBreak3",         "0",    BoardSetting::Type::Number,
     {{0, kTieBreakRuleCount}}, tieBreakChoice("并列依据3", QT_TRANSLATE_NOOP("SettingRows", "第三依据"), 360), "tieBreaks"},
    // The scoring sheet, name:highest:step:weight by criterion; empty for one mark per judge.
    // Each judge's values on it are kept beside the mark (keys::criterionMarks), whose total
    // stays in the earlier board's key.
    {BoardSettingName::Criteria,          "criteria",          "",     BoardSetting::Type::List,
     {},            {.how = "the competition settings' 评分细则 (ContestEngine::storeCriteria)"},
     "criteria"},
    // A file without it is 简体中文, as the earlier board was; a new board's greeting asks.
    {BoardSettingName::Language,          "language",          "0",    BoardSetting::Type::Number,
     {{0, 2}},      {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Choice,
                     .name = "界面语言", .caption = QT_TRANSLATE_NOOP("SettingRows", "界面语言"), .choices = kLanguageChoices,
                     .line = 2},   "language"},
    // In seconds, typed as m:ss ("5:00"); a contestant's clock starts from it when selected.
    {BoardSettingName::ClockDuration,     "clockDuration",     "300",  BoardSetting::Type::Number,
     {{1, 5999}},   {.window = SettingWindow::Competition, .kind = SettingWidget::Kind::Duration,
                     .name = "计时时长", .caption = QT_TRANSLATE_NOOP("SettingRows", "每位选手计时"),
                     .captionRect = clockCaptionRect(470), .rect = clockWidgetRect(470)}},
    // The remaining time from which the clock shows the warning; 0 for none.
    {BoardSettingName::ClockWarning,      "clockWarning",      "60",   BoardSetting::Type::Number,
     {{0, 5999}},   {.window = SettingWindow::Competition, .kind = SettingWidget::Kind::Duration,
                     .name = "计时提醒", .caption = QT_TRANSLATE_NOOP("SettingRows", "剩余多少时提醒"),
                     .captionRect = clockCaptionRect(500), .rect = clockWidgetRect(500)}},
    {BoardSettingName::ClockAtZero,       "clockAtZero",       "0",    BoardSetting::Type::Number,
     {{0, 1}},      {.window = SettingWindow::Competition, .kind = SettingWidget::Kind::Choice,
                     .name = "计时到零", .caption = QT_TRANSLATE_NOOP("SettingRows", "计时到零时"),
                     .choices = kClockAtZeroChoices,
                     .captionRect = clockCaptionRect(530), .rect = clockWidgetRect(530)}},
    // Not edited: the clock of the current contestant as it runs (contest/clock.h,
    // clockRunText), so that a board started again goes on from the start time recorded.
    {BoardSettingName::ClockRun,          "clockRun",          "",     BoardSetting::Type::Text,
     {},            {.how = "the host or the operator runs the clock"}},
    // Hundredths of a point taken off for every OvertimeStep seconds of overtime started.
    {BoardSettingName::OvertimeDeduction, "overtimeDeduction", "0",    BoardSetting::Type::Number,
     {{0, 10000}},  {.window = SettingWindow::Competition, .kind = SettingWidget::Kind::Number,
                     .name = "超时扣分", .caption = QT_TRANSLATE_NOOP("SettingRows", "超时扣分（百分之一分）"), .step = 5,
                     .lowestText = QT_TRANSLATE_NOOP("SettingRows", "不扣分"),
                     .captionRect = clockCaptionRect(560), .rect = clockWidgetRect(560)}},
    {BoardSettingName::OvertimeStep,      "overtimeStep",      "30",   BoardSetting::Type::Number,
     {{1, 5999}},   {.window = SettingWindow::Competition, .kind = SettingWidget::Kind::Number,
                     .name = "超时扣分间隔", .caption = QT_TRANSLATE_NOOP("SettingRows", "每超时（不足也算）"),
                     .unit = SettingUnit::Seconds, .step = 5,
                     .captionRect = clockCaptionRect(590), .rect = clockWidgetRect(590)}},
    // Not edited: by contestant, "used/overtime" in milliseconds, empty for one never timed.
    {BoardSettingName::ClockTimes,        "clockTimes",        "",     BoardSetting::Type::List,
     {},            {.how = "the clock, as the host selects the next contestant or pauses it"}},
    {BoardSettingName::AudienceClock,     "audienceClock",     "0",    BoardSetting::Type::Switch,
     {},            {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Switch,
                     .name = "观众页显示计时", .caption = QT_TRANSLATE_NOOP("SettingRows", "在观众页显示计时器"), .line = 2},
     "clock"},
    // A short tone when the clock reaches its warning and a bell at zero, on the hall's
    // computer; each rings once a run (contest/clockcues.h).
    {BoardSettingName::WarningCue,        "warningCue",        "1",    BoardSetting::Type::Number,
     {{0, std::ssize(kWarningCueChoices) - 1}},      {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Choice,
                     .name = "警告提示音", .caption = QT_TRANSLATE_NOOP("SettingRows", "计时警告提示音"),
                     .choices = kWarningCueChoices, .line = 3}},
    {BoardSettingName::ZeroCue,           "zeroCue",           "1",    BoardSetting::Type::Number,
     {{0, std::ssize(kZeroCueChoices) - 1}},      {.window = SettingWindow::Terminals, .kind = SettingWidget::Kind::Choice,
                     .name = "归零铃声", .caption = QT_TRANSLATE_NOOP("SettingRows", "计时归零铃声"), .choices = kZeroCueChoices,
                     .line = 3}},
    // The column's values are the deductions' totals, worked out as the board shows them:
    // they live in no cell of the earlier board's file, whose keys stay as they are.
    {BoardSettingName::DeductionColumn,   "deductionColumn",   "0",    BoardSetting::Type::Switch,
     {},            {.window = SettingWindow::Competition, .kind = SettingWidget::Kind::Switch,
                     .name = "显示扣分", .caption = QT_TRANSLATE_NOOP("SettingRows", "在记分板上显示扣分列"),
                     .rect = {24, 392, 258, 24}},
     "columns"},
    // The board and /board show the message, counting down to the time, until the time comes
    // or the operator clears it (contest/waitingscreen.h).
    {BoardSettingName::WaitingMessage,    "waitingMessage",    "",     BoardSetting::Type::Text,
     {},            {.how = "the operator's key F4 on the board (等候画面)"}, "waiting"},
    {BoardSettingName::WaitingAt,         "waitingAt",         "",     BoardSetting::Type::Text,
     {},            {.how = "the operator's key F4 on the board (等候画面)"}, "waiting"},
    // clang-format on
};

constexpr const BoardSetting& boardSetting(BoardSettingName name) {
    for (const BoardSetting& row : kBoardSettings)
        if (row.name == name)
            return row;
    throw "a board setting without a row"; // at compile time: does not compile
}

// The value in effect, read as its row says.
QByteArray readBoardText(const SettingsStore& store, BoardSettingName name);
int32_t readBoardNumber(const SettingsStore& store, BoardSettingName name);
bool readBoardSwitch(const SettingsStore& store, BoardSettingName name);
void writeBoardNumber(SettingsStore& store, BoardSettingName name, int32_t value);
void writeBoardSwitch(SettingsStore& store, BoardSettingName name, bool on);
// A number or a switch (0 or 1) as a widget shows it, read and written as its type says. The
// write takes a number outside the range as the nearer end, and leaves a value the board takes
// as this one already as it is stored (another spelling stays); it says whether the value in
// effect changed.
int32_t readBoardValue(const SettingsStore& store, BoardSettingName name);
bool writeBoardValue(SettingsStore& store, BoardSettingName name, int32_t value);

} // namespace sb
