// Reading the contest record back: for the undo, the replay after a crash, the history
// window and the exports.
#include "contestrecord.h"

#include "core/convert.h"
#include "core/settingkeys.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <unordered_map>

namespace sb {
namespace {

constexpr int kSchemaWithJudgeColumn = 3;
constexpr int kSchemaWithRankBasis = 4;

// A query run, and then read to its end: false when SQLite could not do either, with the
// first such failure in *failure.
bool ran(const QSqlQuery& q, bool executed, QString* failure) {
    if (executed && !q.lastError().isValid())
        return true;
    if (failure->isEmpty())
        *failure = q.lastError().text();
    return false;
}

// Keeps SQL NULL apart from an empty blob: NULL becomes nullopt, meaning the key had no value,
// while a stored zero-length value stays an empty QByteArray.
std::optional<QByteArray> optionalBlob(const QVariant& value) {
    return value.isNull() ? std::nullopt : std::optional(value.toByteArray());
}

// The changes a query selects (every column of changes, in order), with their effects. A
// record of an earlier schema is read as it is: a reader never brings it up to date.
std::vector<RecordedChange> readChanges(QSqlDatabase db, int schema, const QString& where,
                                        const QVariantList& values, QString* failure) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString column =
        schema >= kSchemaWithJudgeColumn ? QStringLiteral("judge_column") : QStringLiteral("NULL");
    q.prepare(QStringLiteral("SELECT id, time_ms, round, source, kind, command, contestant, "
                             "judge, undoes, %1 FROM changes ")
                  .arg(column) +
              where);
    for (const QVariant& v : values)
        q.addBindValue(v);
    std::vector<RecordedChange> out;
    if (!ran(q, q.exec(), failure))
        return out;
    while (q.next()) {
        RecordedChange c;
        c.id = q.value(0).toLongLong();
        c.timeMs = q.value(1).toLongLong();
        c.round = q.value(2).toInt();
        c.source = q.value(3).toString();
        c.kind = q.value(4).toString();
        c.command = q.value(5).toByteArray();
        c.contestant = q.value(6).toInt();
        c.judge = q.value(7).toByteArray();
        c.undoes = q.value(8).toLongLong();
        c.column = q.value(9).toInt();
        out.push_back(std::move(c));
    }
    if (!ran(q, true, failure) || out.empty())
        return out;
    // The effects of the changes read, in one pass.
    QSqlQuery e(db);
    e.setForwardOnly(true);
    e.prepare(QStringLiteral("SELECT change, section, name, before, after FROM effects "
                             "WHERE change BETWEEN ? AND ? ORDER BY change, seq"));
    qint64 low = out.front().id, high = out.front().id;
    for (const RecordedChange& c : out) {
        low = std::min(low, c.id);
        high = std::max(high, c.id);
    }
    e.addBindValue(low);
    e.addBindValue(high);
    if (!ran(e, e.exec(), failure))
        return out;
    std::unordered_map<qint64, RecordedChange*> byId;
    for (RecordedChange& c : out)
        byId[c.id] = &c;
    while (e.next()) {
        const auto it = byId.find(e.value(0).toLongLong());
        if (it != byId.end())
            it->second->effects.append({e.value(1).toByteArray(), e.value(2).toByteArray(),
                                        optionalBlob(e.value(3)), optionalBlob(e.value(4))});
    }
    ran(e, true, failure);
    return out;
}

} // namespace

std::optional<RecordedChange> ContestRecord::change(qint64 id) {
    if (!ensureOpen(false))
        return std::nullopt;
    QString failure;
    auto found = readChanges(database(), schema_, QStringLiteral("WHERE id = ?"), {id}, &failure);
    if (!failure.isEmpty())
        noteReadError(failure);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

// A change carries no mark of its own undoing: it counts as undone once another row names its id
// in undoes. A query that fails also answers false.
bool ContestRecord::undone(qint64 id) {
    if (!ensureOpen(false))
        return false;
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT 1 FROM changes WHERE undoes = ? LIMIT 1"));
    q.addBindValue(id);
    return q.exec() && q.next();
}

std::vector<RecordedChange> ContestRecord::changesAfter(qint64 id) {
    if (!ensureOpen(false))
        return {};
    QString failure;
    auto after = readChanges(database(), schema_, QStringLiteral("WHERE id > ? ORDER BY id"), {id},
                             &failure);
    if (!failure.isEmpty())
        noteReadError(failure);
    return after;
}

QList<RecordedChange> ContestRecord::changesNewestFirst() {
    if (!ensureOpen(false))
        return {};
    QString failure;
    const auto all =
        readChanges(database(), schema_, QStringLiteral("ORDER BY id DESC"), {}, &failure);
    if (!failure.isEmpty())
        noteReadError(failure);
    return QList<RecordedChange>(all.begin(), all.end());
}

QList<RoundResult> ContestRecord::closedRounds() {
    QList<RoundResult> rounds;
    if (!ensureOpen(false))
        return rounds;
    QSqlDatabase db = database();
    QSqlQuery q(db);
    QString failure;
    const bool listed =
        q.exec(QStringLiteral("SELECT round, closed_ms, title FROM rounds ORDER BY round"));
    while (q.next())
        rounds.append(
            {q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toByteArray(), {}, {}});
    ran(q, listed, &failure);
    for (RoundResult& r : rounds) {
        q.prepare(QStringLiteral("SELECT heading FROM round_judges WHERE round = ? "
                                 "ORDER BY position"));
        q.addBindValue(r.round);
        bool executed = q.exec();
        while (q.next())
            r.judges.append(q.value(0).toByteArray());
        ran(q, executed, &failure);
        // A record of an earlier schema is read as it is: its rounds name no rule.
        const QString basis =
            schema_ >= kSchemaWithRankBasis ? QStringLiteral("rank_basis") : QStringLiteral("NULL");
        q.prepare(QStringLiteral("SELECT number, name, unit, votes, score, rank, %1 FROM "
                                 "round_contestants WHERE round = ? ORDER BY number")
                      .arg(basis));
        q.addBindValue(r.round);
        executed = q.exec();
        while (q.next()) {
            // By name: a field added to ContestantResult must not shift the columns read.
            ContestantResult c;
            c.number = q.value(0).toInt();
            c.name = q.value(1).toByteArray();
            c.unit = q.value(2).toByteArray();
            c.votes = q.value(3).toByteArray();
            c.score = q.value(4).toByteArray();
            c.rank = q.value(5).toByteArray();
            c.rankBasis = q.value(6).toByteArray();
            r.contestants.append(std::move(c));
        }
        ran(q, executed, &failure);
        r.computed = std::any_of(r.contestants.cbegin(), r.contestants.cend(),
                                 [](const ContestantResult& c) { return !c.score.isEmpty(); });
        q.prepare(QStringLiteral("SELECT number, mark, dropped FROM round_marks WHERE round = ? "
                                 "ORDER BY number, position"));
        q.addBindValue(r.round);
        executed = q.exec();
        while (q.next())
            for (ContestantResult& c : r.contestants)
                if (c.number == q.value(0).toInt()) {
                    const QString dropped = q.value(2).toString();
                    c.marks.append({q.value(1).toByteArray(), dropped == QLatin1String("highest"),
                                    dropped == QLatin1String("lowest")});
                }
        ran(q, executed, &failure);
    }
    // The highest allowed mark of each round: the value after the last change to it up to the
    // round, else the value before the first one after. A record that never saw it change
    // does not know it.
    const SettingKey highest = keys::maxMark();
    q.prepare(QStringLiteral("SELECT c.round, e.before, e.after FROM effects e JOIN changes c "
                             "ON c.id = e.change WHERE e.section = ? AND e.name = ? "
                             "ORDER BY e.change, e.seq"));
    q.addBindValue(highest.section);
    q.addBindValue(highest.name);
    const bool executed = q.exec();
    const auto valueOf = [&highest](const QVariant& v) {
        return convert::toInt(v.isNull() ? highest.fallback : v.toByteArray());
    };
    QList<std::pair<int, QVariant>> afters;
    std::optional<int> first;
    while (q.next()) {
        if (!first)
            first = valueOf(q.value(1));
        afters.append({q.value(0).toInt(), q.value(2)});
    }
    ran(q, executed, &failure);
    if (!failure.isEmpty())
        noteReadError(failure);
    for (RoundResult& r : rounds) {
        r.highestMark = first;
        for (const auto& [round, after] : afters)
            if (round <= r.round)
                r.highestMark = valueOf(after);
    }
    return rounds;
}

// Matches rows by the stored name, not by number. A reason missing from the table stays at 0, and
// a name this program does not know is passed over.
IgnoredCounts ContestRecord::ignored() {
    IgnoredCounts counts{};
    if (!ensureOpen(false))
        return counts;
    QSqlQuery q(database());
    q.exec(QStringLiteral("SELECT reason, count FROM ignored"));
    while (q.next())
        for (int i = 0; i < kIgnoredReasons; ++i)
            if (q.value(0).toString() == QLatin1String(kIgnoredReasonNames[i]))
                counts[static_cast<size_t>(i)] = q.value(1).toLongLong();
    return counts;
}

} // namespace sb
