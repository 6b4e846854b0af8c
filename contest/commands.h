#pragma once
// The commands of the host, judge and audience terminals, as the engine takes them.
#include <QByteArray>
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
// A judge's mark for the current contestant, addressed by the judge's column heading.
struct JudgeMark {
    QByteArray heading;
    QByteArray mark;
};
// An audience vote for the current contestant; a vote with an echo is confirmed with it.
struct Vote {
    std::optional<QByteArray> echo;
};

using Command = std::variant<HostJoin, JudgeJoin, AudienceJoin, SelectContestant, DropMark,
                             Initialise, Compute, JudgeMark, Vote>;

} // namespace sb
