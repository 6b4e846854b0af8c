#pragma once
// A round's results as the board shows them: what the record keeps when a round closes and
// what the results sheets print.
#include "contest/state.h"

#include <QList>
#include <optional>

namespace sb {

struct ContestantResult {
    int number = 0; // contestant n is table row n
    QByteArray name;
    QByteArray unit;
    struct Mark {
        QByteArray text; // as the judge sent it
        bool droppedHighest = false;
        bool droppedLowest = false;
        // The judge's values on the scoring sheet, one per criterion; empty for a mark given
        // whole (a UDP judge's, or a board without a sheet).
        QList<QByteArray> values = {};

        bool operator==(const Mark&) const = default;
    };
    QList<Mark> marks; // one per judge, in the judges' order
    QByteArray votes;
    QByteArray score; // as shown: four decimals, or empty before a computation
    QByteArray rank;
    QByteArray deducted = {}; // the points taken off in all ("1.5"), empty for none
    // The rule of the tie-break chain that decided the rank among equal scores (GBK, its
    // name), empty where no tie was broken.
    QByteArray rankBasis = {};
    // 用时 on the performance clock ("4:37", "5:12 (+0:12)"), empty for one never timed.
    QByteArray timeUsed = {};

    bool operator==(const ContestantResult&) const = default;
};

struct RoundResult {
    int round = 1;
    qint64 closedMs = 0; // UTC milliseconds; 0 while the round is open
    QByteArray title;
    QList<QByteArray> judges; // the judges' headings
    QList<ContestantResult> contestants;
    bool computed = true; // false for a round whose scores the host has not computed yet
    // The highest mark allowed in the round; nullopt when the record does not say.
    std::optional<int> highestMark = std::nullopt;
    // The scoring sheet's criteria (GBK names, in order); none without a sheet, and none for a
    // round the record closed (it keeps the values in its changes, not with the round).
    QList<QByteArray> criteria = {};

    bool operator==(const RoundResult&) const = default;
};

// The results of the board as it stands.
RoundResult resultsOf(const ContestState& state, int round, const QByteArray& title);

// The round's standings: the contestants a computation scored, by the board's rank, equal
// ranks by number. Nobody before the first computation of the round.
QList<ContestantResult> standingsOf(const RoundResult& round);
// The standings the audience sees: the contestants with at least one mark, ranked among
// themselves (dense, in the board's order), and the others, by number, waiting for their marks.
struct AudienceStandingsList {
    QList<ContestantResult> ranked;  // rank renumbered among the marked
    QList<ContestantResult> pending; // no score, no rank
};
AudienceStandingsList audienceStandingsOf(const RoundResult& round);
// The round is over once the host computed for the last contestant on the list; it stays over
// until another contestant is chosen or the round is initialised.
bool roundComplete(const ContestState& state);
// Whether the audience's pages show the standings now ("观众端显示排名").
bool standingsShown(const ContestState& state);

} // namespace sb
