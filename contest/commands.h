#pragma once
// The commands of the host, judge and audience terminals, as the engine takes them.
#include "contest/clock.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>
#include <variant>

namespace sb {

// The host asks to join; with a row, that contestant becomes current too.
struct HostJoin {
    std::optional<int> row;
};
struct JudgeJoin {};
struct AudienceJoin {};
// The host chooses the current contestant (row 0 is the heading row: nobody).
struct SelectContestant {
    int row = 0;
};
enum class DropKind { Highest, Lowest };
// The host names the current contestant's highest (or lowest) mark to drop.
struct DropMark {
    DropKind kind = DropKind::Highest;
    float value = 0.0f;
};
struct Initialise {};
struct Compute {};
// A judge's mark for the current contestant. A UDP judge names its column by its heading; a
// browser pad's link names the column itself, so judges with empty or equal headings (a new
// board has nothing but) never write into each other's column.
// On a board with a scoring sheet a pad sends one value per criterion instead: the engine
// checks them against the sheet and takes their weighted total as the mark.
struct JudgeMark {
    QByteArray heading;
    QByteArray mark;
    int column = 0; // board column, 0 to look the heading up
    QList<QByteArray> criteria = {};
};
// An audience vote for the current contestant; a vote with an echo is confirmed with it.
struct Vote {
    std::optional<QByteArray> echo;
};

// The host sets when the audience's pages show the standings (an AudienceStandings); a change
// of the competition settings like the operator's.
struct SetAudienceStandings {
    int32_t mode = 0;
};

// Points taken off a contestant, by the host, the operator or a rule of the board's; the
// amount and reason as contest/deductions.h checks them (a bad one changes nothing).
struct Deduct {
    int contestant = 0; // contestant n is table row n
    double amount = 0.0;
    QByteArray reason; // GBK
};

using Command =
    std::variant<HostJoin, JudgeJoin, AudienceJoin, SelectContestant, DropMark, Initialise, Compute,
                 JudgeMark, Vote, SetAudienceStandings, Deduct, ClockCommand>;

} // namespace sb
