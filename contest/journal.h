#pragma once
// Where the engine keeps every accepted change before it acknowledges it: the contest record.
// The settings file then follows behind as a mirror, and the record knows which state of the
// file it last saw, so that after a crash only its own file is brought up to date.
#include "contest/change.h"
#include "contest/results.h"

#include <array>
#include <optional>
#include <vector>

namespace sb {

// Datagrams the board ignored, counted rather than kept.
enum class IgnoredReason { UnknownCommand, OutsideSubnet, NoContestant };
inline constexpr int kIgnoredReasons = 3;
using IgnoredCounts = std::array<qint64, kIgnoredReasons>;

// The settings file as last replaced: its fingerprint, and the last change it holds.
struct MirrorMark {
    QByteArray fingerprint;
    qint64 lastChange = 0;
    bool operator==(const MirrorMark&) const = default;
};

struct JournalBatch {
    std::vector<RecordedChange> changes; // their ids are filled in by commit
    std::vector<RoundResult> closedRounds;
    IgnoredCounts ignored{};
    std::optional<MirrorMark> mirror;
    bool empty() const {
        return changes.empty() && closedRounds.empty() && !mirror && ignored == IgnoredCounts{};
    }
};

class ContestJournal {
  public:
    virtual ~ContestJournal() = default;
    // False while nothing can be written: a record of a newer board, or none can be made.
    virtual bool writable() const = 0;
    // The round in progress (1 for a new record).
    virtual int round() = 0;
    // Stores the batch durably, as one transaction. False when that failed.
    virtual bool commit(JournalBatch& batch) = 0;
    virtual std::optional<RecordedChange> change(qint64 id) = 0;
    // Whether a later change undoes this one.
    virtual bool undone(qint64 id) = 0;
    // What the record knows of the settings file; nullopt for a record with none.
    virtual std::optional<MirrorMark> mirror() = 0;
    // Whether a change with this client id is stored.
    virtual bool knowsClientId(const QByteArray& /*clientId*/) { return false; }
    // The changes after a given one, oldest first.
    virtual std::vector<RecordedChange> changesAfter(qint64 id) = 0;
};

} // namespace sb
