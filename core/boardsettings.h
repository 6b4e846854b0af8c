#pragma once
// The board's own settings, one row each, in section [scoreboard], which the earlier board
// ignores: the key and its default, what its value is, how a value the board cannot use is
// taken, and where it is changed. keys:: names each for code that reads or writes one; the typed
// reads here apply the row's check, so that every reader takes a bad value the same way. A new
// setting is a row and its name below, plus the widget that edits it, if any.
#include "core/settingkeys.h"

#include <cstdint>
#include <limits>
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
};

struct BoardSetting {
    enum class Type {
        Text,   // GBK, as stored
        Number, // the whole number at the start of the text (convert::toInt), 0 without one
        Switch, // on only when the number is 1
        List,   // texts separated by commas
    };
    struct Range {
        int32_t low, high;
    };
    // Where an operator changes it: a widget (by object name) of a window (by object name), or
    // how, when it is not a widget's.
    struct Editor {
        const char* window = nullptr;
        const char* widget = nullptr;
        const char* how = nullptr;
    };

    BoardSettingName name;
    const char* key;      // in section scoreboard, ASCII
    const char* fallback; // in effect while the file lacks the key
    Type type;
    std::optional<Range> clamp; // a number outside is taken as the nearer end
    Editor editor;

    SettingKey settingKey() const;
};

inline constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();

// In the order they were added to the board.
inline constexpr BoardSetting kBoardSettings[] = {
    // clang-format off
    {BoardSettingName::Screen,            "screen",            "",     BoardSetting::Type::Text,
     {},            {nullptr, nullptr, "--screen, or the board moved to the next screen (Ctrl+Shift+S)"}},
    {BoardSettingName::VoteInterval,      "voteInterval",      "1000", BoardSetting::Type::Number,
     {{0, kNoLimit}}, {"终端链接窗口", "观众投票间隔", nullptr}},
    {BoardSettingName::AudienceQr,        "audienceQr",        "0",    BoardSetting::Type::Switch,
     {},            {"终端链接窗口", "显示观众二维码", nullptr}},
    // Not edited: the engine keeps them as the contest goes, and checks them against the
    // contest when it resumes (a contestant the list holds, scores its marks could give).
    {BoardSettingName::CurrentContestant, "currentContestant", "1",    BoardSetting::Type::Number,
     {},            {nullptr, nullptr, "the host selects a contestant"}},
    {BoardSettingName::MarkingClosed,     "markingClosed",     "0",    BoardSetting::Type::Switch,
     {},            {nullptr, nullptr, "the host computes the scores"}},
    {BoardSettingName::Scores,            "scores",            "",     BoardSetting::Type::List,
     {},            {nullptr, nullptr, "the host computes the scores"}},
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

} // namespace sb
