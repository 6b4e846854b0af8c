// The engine's durability: each transaction's changes go to the contest record (or, without
// one, straight to the settings file) before anything is acknowledged, and the settings file
// follows the record as its mirror.
#include "engine.h"

#include "contest/deductions.h"
#include "contest/scoring.h"

#include <QDateTime>
#include <QHash>

namespace sb {

ContestEngine::~ContestEngine() {
    store_.setReplacedListener({});
}

void ContestEngine::setJournal(ContestJournal* journal, std::function<void()> schedule) {
    journal_ = journal;
    scheduleMirror_ = std::move(schedule);
    // Every replacement of the file, whoever makes it, holds every change committed so far.
    replaced_ = MirrorMark{store_.fingerprint(), 0};
    store_.setReplacedListener([this](const QByteArray& fingerprint) {
        std::lock_guard lock(mirrorMutex_);
        replaced_ = MirrorMark{fingerprint, lastCommitted_.load()};
    });
}

void ContestEngine::set(const SettingKey& key, QByteArrayView value) {
    std::optional<QByteArray> before;
    if (change_)
        before = store_.stored(key);
    store_.write(key, value);
    if (!change_)
        return;
    std::optional<QByteArray> after = store_.stored(key);
    if (after != before)
        change_->effects.append({key.section, key.name, std::move(before), std::move(after)});
}

namespace {

// The kinds are a handful of literals: one shared string each, not one per vote.
const QString& kindName(const char* kind) {
    static QHash<const char*, QString> names;
    auto it = names.constFind(kind);
    if (it == names.constEnd())
        it = names.insert(kind, QString::fromLatin1(kind));
    return *it;
}

// What was in effect for a key the file did not hold: its default. A new board's number of
// contestants, say, which an undone import must not make empty.
QByteArray fallbackOf(const KeyEffect& effect) {
    for (const CompetitionSetting& row : kCompetitionSettings)
        if (const SettingKey key = row.key();
            key.section == effect.section && key.name == effect.name)
            return key.fallback;
    return {};
}

} // namespace

void ContestEngine::beginChange(const char* kind, const Origin& origin, int contestant,
                                const QByteArray& judge, int column) {
    if (!journal_)
        return;
    RecordedChange c;
    // On the board's time, which the clock's commands run on too.
    c.timeMs = boardTimeMs();
    c.round = round_;
    c.source = origin.source;
    c.kind = kindName(kind);
    c.command = origin.command.toByteArray();
    c.clientId = origin.clientId.toByteArray();
    c.contestant = contestant;
    c.judge = judge;
    c.column = column;
    change_ = std::move(c);
}

void ContestEngine::endChange(bool always) {
    if (change_ && (always || !change_->effects.isEmpty()))
        batch_.changes.push_back(std::move(*change_));
    change_.reset();
}

void ContestEngine::countIgnored(IgnoredReason reason) {
    if (journal_)
        ++batch_.ignored[static_cast<size_t>(reason)];
}

bool ContestEngine::commitOrSave() {
    if (journal_ && journal_->writable() && !batch_.changes.empty()) {
        if (commitPending()) {
            store_.endBatchDeferred();
            if (scheduleMirror_)
                scheduleMirror_();
            return true;
        }
        // The record cannot be written (a full disk): the file is the last resort, and the
        // changes go to the record with its next commit that succeeds.
    }
    // Nothing for the record: the file is saved as it always was. Ignored datagrams' counts
    // wait for the next commit.
    store_.endBatch();
    return !store_.failing();
}

bool ContestEngine::commitPending() {
    {
        std::lock_guard lock(mirrorMutex_);
        batch_.mirror = replaced_;
    }
    if (!journal_->commit(batch_))
        return false;
    if (!batch_.changes.empty())
        lastCommitted_ = batch_.changes.back().id;
    batch_ = JournalBatch{};
    return true;
}

void ContestEngine::flushMirror() {
    if (!store_.pending())
        return;
    store_.flush();
    if (journal_ && journal_->writable()) {
        // The record learns which changes the file now holds; losing this is harmless.
        commitPending();
    }
}

void ContestEngine::replay() {
    if (!journal_)
        return;
    round_ = journal_->round();
    const std::optional<MirrorMark> mark = journal_->mirror();
    const std::vector<RecordedChange> newer = journal_->changesAfter(mark ? mark->lastChange : 0);
    if (newer.empty())
        return;
    if (!mark || mark->fingerprint != store_.fingerprint()) {
        // The file was replaced or edited since the record wrote it: the file wins.
        notReplayed_ = static_cast<int>(newer.size());
        return;
    }
    {
        WriteBatch batch(store_);
        for (const RecordedChange& change : newer)
            for (const KeyEffect& effect : change.effects)
                store_.write({effect.section, effect.name, {}}, effect.after.value_or(""));
    }
    replayed_ = static_cast<int>(newer.size());
    lastCommitted_ = newer.back().id;
}

QString ContestEngine::undo(qint64 id) {
    if (!journal_ || !journal_->writable())
        return QStringLiteral("没有比赛记录 (no contest record)");
    const std::optional<RecordedChange> target = journal_->change(id);
    if (!target)
        return QStringLiteral("没有这条记录 (no such change)");
    if (!undoableKind(target->kind))
        return QStringLiteral(
            "只能撤销评分、观众支持、去分、扣分、粘贴和导入名单 (only marks, votes, drops, "
            "deductions, pastes and imports)");
    if (journal_->undone(id))
        return QStringLiteral("已经撤销过了 (already undone)");
    if (target->kind == QLatin1String("deduct"))
        return undoDeduction(*target);
    Transaction transaction(*this);
    beginChange("undo", Origin{QStringLiteral("operator"), target->command, {}, false},
                target->contestant, target->judge, target->column);
    change_->undoes = id;
    for (const KeyEffect& effect : target->effects)
        set({effect.section, effect.name, {}}, effect.before.value_or(fallbackOf(effect)));
    endChange(true);
    // An import's number of contestants comes back too.
    readStoredSettings();
    reloadContest();
    return {};
}

QString ContestEngine::undoDeduction(const RecordedChange& target) {
    // The entry the change added: the last of its list, which held the others before. Later
    // deductions and computes stay; only these points come back.
    std::optional<Deduction> added;
    const SettingKey key = keys::deductions();
    for (const KeyEffect& effect : target.effects)
        if (effect.section == key.section && effect.name == key.name && effect.after) {
            const QList<Deduction> after = readDeductions(*effect.after);
            if (!after.isEmpty())
                added = after.back();
        }
    // Equal entries are interchangeable: taking any one of them back gives the same board.
    const qsizetype at = added ? state_.deductions.indexOf(*added) : -1;
    if (at < 0)
        return QStringLiteral("这次扣分已被清除 (the deduction is no longer on the board)");
    Transaction transaction(*this);
    beginChange("undo", Origin{QStringLiteral("operator"), target.command, {}, false},
                target.contestant);
    change_->undoes = target.id;
    state_.deductions.removeAt(at);
    keepDeductions();
    adjustShownScore(added->contestant, -added->amount);
    endChange(true);
    announceContestants();
    refresh();
    return {};
}

void ContestEngine::reloadContest() {
    // The values came from the file's keys: the board takes them from there again, and the
    // host hears of it as of a mark.
    readCells();
    report([](ContestObserver& o) { o.droppedMarksCleared(); });
    markStoredDrops();
    announceContestants();
    refresh();
}

} // namespace sb
