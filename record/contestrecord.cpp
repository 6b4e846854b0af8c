#include "contestrecord.h"

#include "core/settingsstore.h"
#include "openfilelocks.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <sqlite3.h>
#include <utility>

namespace sb {
namespace {

// The schema, by version: each step brings a record from the version before it up.
const char* const kSchemaSteps[kRecordSchema] = {
    R"(CREATE TABLE meta(key TEXT PRIMARY KEY, value);
       CREATE TABLE changes(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,
         round INTEGER NOT NULL, source TEXT NOT NULL, kind TEXT NOT NULL, command BLOB,
         contestant INTEGER NOT NULL, judge BLOB, undoes INTEGER);
       CREATE INDEX changes_undoes ON changes(undoes);
       CREATE TABLE effects(change INTEGER NOT NULL, seq INTEGER NOT NULL, section BLOB NOT NULL,
         name BLOB NOT NULL, before BLOB, after BLOB, PRIMARY KEY(change, seq));
       CREATE TABLE rounds(round INTEGER PRIMARY KEY, closed_ms INTEGER NOT NULL, title BLOB);
       CREATE TABLE round_judges(round INTEGER NOT NULL, position INTEGER NOT NULL,
         heading BLOB, PRIMARY KEY(round, position));
       CREATE TABLE round_contestants(round INTEGER NOT NULL, number INTEGER NOT NULL,
         name BLOB, unit BLOB, votes BLOB, score BLOB, rank BLOB, PRIMARY KEY(round, number));
       CREATE TABLE round_marks(round INTEGER NOT NULL, number INTEGER NOT NULL,
         position INTEGER NOT NULL, mark BLOB, dropped TEXT,
         PRIMARY KEY(round, number, position));
       CREATE TABLE ignored(reason TEXT PRIMARY KEY, count INTEGER NOT NULL))",
    // Browser terminals name their commands, so a resend after a restart is applied once.
    R"(CREATE TABLE client_ids(id BLOB PRIMARY KEY, change INTEGER NOT NULL) WITHOUT ROWID)",
    // A mark names its column: judges' headings may be empty or equal.
    R"(ALTER TABLE changes ADD COLUMN judge_column INTEGER)",
    // A closed round keeps the rule that decided each rank among equal scores.
    R"(ALTER TABLE round_contestants ADD COLUMN rank_basis BLOB)",
};

// The size the write-ahead log is given at open: its checkpoint comes at 1,000 pages, and a
// batch of votes adds some more.
constexpr qint64 kPresizedLogBytes = 1100 * 4096;

} // namespace

// One named connection of Qt SQL, removed with the record. Everything goes through QSqlQuery
// except the inserts of a change (a row per vote on a busy evening): they are statements
// prepared once on the driver's own handle, because through QSqlQuery a batch of a thousand
// votes takes about twice the CPU (BM_RecordVotes in bench/micro.cpp).
class ContestRecord::Connection {
  public:
    Connection(const QString& path, bool readOnly) {
        static std::atomic<int> next{0};
        name_ = QStringLiteral("record-%1").arg(next++);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        // A reader beside a running board opens the file read-only: it can never checkpoint,
        // truncate or delete the board's log, whatever the board's locks say.
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    ~Connection() {
        for (sqlite3_stmt* statement : {change_, effect_, clientId_, begin_, commit_})
            sqlite3_finalize(statement);
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    sqlite3* handle() const {
        const QVariant handle = db().driver()->handle();
        return qstrcmp(handle.typeName(), "sqlite3*") == 0
                   ? *static_cast<sqlite3* const*>(handle.constData())
                   : nullptr;
    }

    // The statements of a change and of its transaction; false when they cannot be prepared.
    bool prepare() {
        if (commit_)
            return true;
        sqlite3* native = handle();
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {"INSERT INTO changes(time_ms, round, source, kind, command, contestant, judge, "
             "undoes, judge_column) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
             &change_},
            {"INSERT INTO effects VALUES(?, ?, ?, ?, ?, ?)", &effect_},
            {"INSERT OR IGNORE INTO client_ids VALUES(?, ?)", &clientId_},
            {"BEGIN", &begin_},
            {"COMMIT", &commit_}, // last: once it is there, all are
        };
        for (const auto& [sql, statement] : statements) {
            if (native && sqlite3_prepare_v3(native, sql, -1, SQLITE_PREPARE_PERSISTENT, statement,
                                             nullptr) == SQLITE_OK)
                continue;
            for (const auto& [unused, prepared] : statements) {
                sqlite3_finalize(*prepared);
                *prepared = nullptr;
            }
            return false;
        }
        return true;
    }

    // Prepared once too: through Qt SQL each would be compiled again for every mark, on the
    // way to the judge's confirmation. A failed COMMIT leaves the transaction open, for the
    // caller's rollback.
    bool begin() { return run(begin_); }
    bool commit() { return run(commit_); }

    bool insert(RecordedChange& c) {
        const QByteArray source = c.source.toUtf8();
        const QByteArray kind = c.kind.toLatin1();
        sqlite3_reset(change_);
        sqlite3_bind_int64(change_, 1, c.timeMs);
        sqlite3_bind_int(change_, 2, c.round);
        sqlite3_bind_text(change_, 3, source.constData(), static_cast<int>(source.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(change_, 4, kind.constData(), static_cast<int>(kind.size()),
                          SQLITE_STATIC);
        bindBlob(change_, 5, c.command);
        sqlite3_bind_int(change_, 6, c.contestant);
        bindBlob(change_, 7, c.judge.isEmpty() ? std::nullopt : std::optional(c.judge));
        if (c.undoes)
            sqlite3_bind_int64(change_, 8, c.undoes);
        else
            sqlite3_bind_null(change_, 8);
        if (c.column)
            sqlite3_bind_int(change_, 9, c.column);
        else
            sqlite3_bind_null(change_, 9);
        if (sqlite3_step(change_) != SQLITE_DONE)
            return false;
        c.id = sqlite3_last_insert_rowid(sqlite3_db_handle(change_));
        for (qsizetype i = 0; i < c.effects.size(); ++i) {
            const KeyEffect& e = c.effects[i];
            sqlite3_reset(effect_);
            sqlite3_bind_int64(effect_, 1, c.id);
            sqlite3_bind_int64(effect_, 2, i);
            bindBlob(effect_, 3, e.section);
            bindBlob(effect_, 4, e.name);
            bindBlob(effect_, 5, e.before);
            bindBlob(effect_, 6, e.after);
            if (sqlite3_step(effect_) != SQLITE_DONE)
                return false;
        }
        if (c.clientId.isEmpty())
            return true;
        sqlite3_reset(clientId_);
        bindBlob(clientId_, 1, c.clientId);
        sqlite3_bind_int64(clientId_, 2, c.id);
        return sqlite3_step(clientId_) == SQLITE_DONE;
    }

  private:
    static void bindBlob(sqlite3_stmt* s, int i, const std::optional<QByteArray>& value) {
        if (value)
            sqlite3_bind_blob(s, i, value->constData(), static_cast<int>(value->size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_null(s, i);
    }

    static bool run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    QString name_;
    sqlite3_stmt* change_ = nullptr;
    sqlite3_stmt* effect_ = nullptr;
    sqlite3_stmt* clientId_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

ContestRecord::ContestRecord(const QString& settingsPath, Access access)
    : path_(pathFor(settingsPath)), readOnly_(access == Access::ReadOnly) {
    useOpenFileLocks();
}

void ContestRecord::beginSnapshot() {
    if (ensureOpen(false) && !db_->db().transaction())
        noteReadError(db_->db().lastError().text());
}

void ContestRecord::endSnapshot() {
    if (db_)
        db_->db().commit();
}

void ContestRecord::noteReadError(const QString& why) {
    if (readError_.isEmpty())
        readError_ = QStringLiteral("the contest record could not be read: ") + why;
}

bool ContestRecord::readWithSettings(const QString& settingsPath,
                                     const std::function<void(const QByteArray&)>& read,
                                     QString* why) {
    QElapsedTimer trying;
    trying.start();
    for (int attempt = 0;; ++attempt) {
        const FileBytes file = readSettingsFile(settingsPath);
        const QByteArray& settings = file.bytes;
        const QString& unreadable = file.unreadable;
        beginSnapshot();
        const std::optional<MirrorMark> mark = mirror();
        const bool known = !mark || mark->fingerprint == SettingsStore::fingerprintOf(settings) ||
                           changesAfter(mark->lastChange).empty();
        const bool last = attempt == 49 || trying.elapsed() > 1000;
        if (unreadable.isEmpty() && (known || last)) {
            read(settings);
            endSnapshot();
            return true;
        }
        endSnapshot();
        if (last) {
            if (why)
                *why = QStringLiteral("the settings file %1 cannot be read: %2")
                           .arg(QDir::toNativeSeparators(settingsPath), unreadable);
            return false;
        }
        QThread::msleep(20);
    }
}

bool ContestRecord::backUpTo(const QString& path, QString* why) {
    if (!ensureOpen(false)) {
        if (why)
            *why = notice_;
        return notice_.isEmpty(); // no record yet, or one that cannot be read
    }
    sqlite3* source = db_->handle();
    sqlite3* copy = nullptr;
    const QByteArray name = path.toUtf8(); // SQLite's file names are UTF-8, Windows' too
    int rc = sqlite3_open_v2(name.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK && source) {
        if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main")) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_errcode(copy);
    }
    const QString error = !source ? QStringLiteral("no SQLite handle")
                          : copy  ? QString::fromUtf8(sqlite3_errmsg(copy))
                                  : QStringLiteral("out of memory");
    sqlite3_close(copy);
    if (rc != SQLITE_OK || !source) {
        QFile::remove(path);
        if (why)
            *why = error;
        return false;
    }
    return true;
}

ContestRecord::~ContestRecord() = default;

QString ContestRecord::pathFor(const QString& settingsPath) {
    const QFileInfo file(settingsPath);
    const QString base = file.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0
                             ? file.completeBaseName()
                             : file.fileName();
    return file.dir().filePath(base + QStringLiteral(".record.db"));
}

namespace {
constexpr const char* kSqliteCompanions[] = {"-wal", "-shm", "-journal"};
} // namespace

QStringList ContestRecord::filesFor(const QString& settingsPath) {
    const QString database = pathFor(settingsPath);
    QStringList files{database};
    for (const char* suffix : kSqliteCompanions)
        files << database + QLatin1String(suffix);
    return files;
}

void ContestRecord::moveAside(const QString& why) {
    db_.reset();
    if (readOnly_) {
        notice_ = QStringLiteral("the contest record cannot be read: ") + why;
        return;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = path_ + QStringLiteral(".damaged-") + stamp;
    QFile::rename(path_, aside);
    // Nothing of the damaged file may be read into the new one.
    for (const char* suffix : kSqliteCompanions)
        QFile::remove(path_ + QLatin1String(suffix));
    notice_ = QStringLiteral("比赛记录已损坏,已移到 %1,新记录从下一次更改开始 (the contest record "
                             "was damaged (%2); it was moved aside and a new one begins)")
                  .arg(QFileInfo(aside).fileName(), why);
}

bool ContestRecord::ensureOpen(bool create) {
    if (db_)
        return true;
    if ((!create || readOnly_) && !QFileInfo::exists(path_))
        return false;
    db_ = std::make_unique<Connection>(path_, readOnly_);
    QSqlDatabase db = db_->db();
    if (!db.open()) {
        moveAside(db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    // A check that reads every page finds a truncated or foreign file at once.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() ||
        q.value(0).toString() != QLatin1String("ok")) {
        moveAside(q.lastError().isValid() ? q.lastError().text() : q.value(0).toString());
        return false;
    }
    q.exec(QStringLiteral("PRAGMA user_version"));
    schema_ = q.next() ? q.value(0).toInt() : 0;
    if (readOnly_) {
        // A database with no tables yet holds nothing to read: no record.
        if (schema_ == 0 && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) &&
            q.next() && q.value(0).toInt() == 0) {
            db_.reset();
            return false;
        }
        if (sqlite3* native = db_->handle())
            sqlite3_db_config(native, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return true;
    }
    if (schema_ > kRecordSchema) {
        newer_ = true;
        notice_ = QStringLiteral("比赛记录来自更新版本的记分板,不会写入 (the contest record is "
                                 "of a newer board: it is not written)");
        return true;
    }
    if (schema_ == 0) {
        q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (q.next() && q.value(0).toInt() > 0) {
            moveAside(QStringLiteral("not a contest record"));
            return false;
        }
    }
    // Durable before acknowledged: every commit is synced, and readers never block it.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    if (schema_ < kRecordSchema && !bringUpToDate()) {
        // Not brought up to date (a read-only file, a full disk): the record is still read
        // as the schema it has, for the replay, and is not written again in this run; the
        // board saves the settings file before it acknowledges anything, as without one.
        failed_ = true;
        return schema_ > 0;
    }
    presizeWriteAheadLog();
    return true;
}

bool ContestRecord::bringUpToDate() {
    QSqlDatabase db = db_->db();
    QSqlQuery q(db);
    const auto refuse = [&](const QString& why) {
        db.rollback();
        notice_ = QStringLiteral("比赛记录无法写入 (the contest record cannot be written): ") + why;
        return false;
    };
    if (!db.transaction())
        return refuse(db.lastError().text());
    for (int v = schema_; v < kRecordSchema; ++v)
        for (const QString& statement : QString::fromLatin1(kSchemaSteps[v]).split(u';'))
            if (!statement.trimmed().isEmpty() && !q.exec(statement))
                return refuse(q.lastError().text());
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kRecordSchema)))
        return refuse(q.lastError().text());
    if (!db.commit())
        return refuse(db.lastError().text());
    schema_ = kRecordSchema;
    return true;
}

void ContestRecord::presizeWriteAheadLog() {
    // A new write-ahead log grows with every commit until its first checkpoint, and syncing a
    // file that grew writes its size as well: a second write to the disk for each commit.
    // The log is given its room at once instead, by a transaction that spills the pages to it
    // through a small cache and is rolled back. Commits then write over those pages, as they
    // do once a checkpoint has started the log again. Nothing is committed, so nothing of it
    // survives a crash. It costs a few milliseconds here, and 4.5 MB that the system writes
    // out at leisure, or the first commit's sync does.
    if (QFileInfo(path_ + QLatin1String("-wal")).size() >= kPresizedLogBytes)
        return;
    QSqlDatabase db = db_->db();
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size"));
    const QString cacheSize = q.next() ? q.value(0).toString() : QStringLiteral("-2000");
    q.exec(QStringLiteral("PRAGMA cache_size=16"));
    if (db.transaction()) {
        q.exec(QStringLiteral("INSERT INTO meta VALUES('log room', zeroblob(%1))")
                   .arg(kPresizedLogBytes));
        db.rollback();
    }
    q.exec(QStringLiteral("PRAGMA cache_size=") + cacheSize);
}

QSqlDatabase ContestRecord::database() const {
    return db_->db();
}

void ContestRecord::openExisting() {
    ensureOpen(false);
}

bool ContestRecord::writable() const {
    return !newer_ && !readOnly_ && !failed_;
}

int ContestRecord::round() {
    if (!ensureOpen(false))
        return 1;
    QSqlQuery q(db_->db());
    q.exec(QStringLiteral("SELECT coalesce(max(round), 0) + 1 FROM rounds"));
    return q.next() ? q.value(0).toInt() : 1;
}

bool ContestRecord::knowsClientId(const QByteArray& clientId) {
    if (!ensureOpen(false))
        return false;
    QSqlQuery q(db_->db());
    q.prepare(QStringLiteral("SELECT 1 FROM client_ids WHERE id = ?"));
    q.addBindValue(clientId);
    return q.exec() && q.next();
}

std::optional<MirrorMark> ContestRecord::mirror() {
    if (!ensureOpen(false))
        return std::nullopt;
    QSqlQuery q(db_->db());
    if (!q.exec(QStringLiteral("SELECT (SELECT value FROM meta WHERE key = 'mirror'), "
                               "(SELECT value FROM meta WHERE key = 'mirror_change')")))
        noteReadError(q.lastError().text());
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return MirrorMark{q.value(0).toByteArray(), q.value(1).toLongLong()};
}

namespace {

bool insertRound(QSqlDatabase& db, const RoundResult& r) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO rounds VALUES(?, ?, ?)"));
    q.addBindValue(r.round);
    q.addBindValue(r.closedMs);
    q.addBindValue(r.title);
    if (!q.exec())
        return false;
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO round_judges VALUES(?, ?, ?)"));
    for (qsizetype j = 0; j < r.judges.size(); ++j) {
        q.addBindValue(r.round);
        q.addBindValue(j + 1);
        q.addBindValue(r.judges[j]);
        if (!q.exec())
            return false;
    }
    QSqlQuery marks(db);
    marks.prepare(QStringLiteral("INSERT OR REPLACE INTO round_marks VALUES(?, ?, ?, ?, ?)"));
    q.prepare(
        QStringLiteral("INSERT OR REPLACE INTO round_contestants VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const ContestantResult& c : r.contestants) {
        for (const QVariant& v :
             {QVariant(r.round), QVariant(c.number), QVariant(c.name), QVariant(c.unit),
              QVariant(c.votes), QVariant(c.score), QVariant(c.rank), QVariant(c.rankBasis)})
            q.addBindValue(v);
        if (!q.exec())
            return false;
        for (qsizetype j = 0; j < c.marks.size(); ++j) {
            const ContestantResult::Mark& m = c.marks[j];
            const char* dropped = m.droppedHighest ? "highest" : m.droppedLowest ? "lowest" : "";
            for (const QVariant& v : {QVariant(r.round), QVariant(c.number), QVariant(j + 1),
                                      QVariant(m.text), QVariant(QString::fromLatin1(dropped))})
                marks.addBindValue(v);
            if (!marks.exec())
                return false;
        }
    }
    return true;
}

} // namespace

bool ContestRecord::commit(JournalBatch& batch) {
    if (!writable() || !ensureOpen(true) || !writable())
        return false;
    QSqlDatabase db = db_->db();
    if (!db_->prepare() || !db_->begin())
        return false;
    bool ok = true;
    for (RecordedChange& c : batch.changes)
        ok = ok && db_->insert(c);
    for (const RoundResult& r : batch.closedRounds)
        ok = ok && insertRound(db, r);
    QSqlQuery q(db);
    for (int i = 0; ok && i < kIgnoredReasons; ++i) {
        if (batch.ignored[static_cast<size_t>(i)] == 0)
            continue;
        q.prepare(QStringLiteral("INSERT INTO ignored VALUES(?, ?) ON CONFLICT(reason) "
                                 "DO UPDATE SET count = count + excluded.count"));
        q.addBindValue(QString::fromLatin1(kIgnoredReasonNames[i]));
        q.addBindValue(batch.ignored[static_cast<size_t>(i)]);
        ok = q.exec();
    }
    if (ok && batch.mirror && batch.mirror != mirrorWritten_) {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta VALUES('mirror', ?), "
                                 "('mirror_change', ?)"));
        q.addBindValue(batch.mirror->fingerprint);
        q.addBindValue(batch.mirror->lastChange);
        ok = q.exec();
    }
    if (!ok || !db_->commit()) {
        db.rollback();
        for (RecordedChange& c : batch.changes)
            c.id = 0;
        return false;
    }
    if (batch.mirror)
        mirrorWritten_ = batch.mirror;
    return true;
}

} // namespace sb
