#pragma once
// The contest record: an SQLite database beside the settings file that keeps every accepted
// change (who, when, what arrived, each key before and after), the counts of ignored
// datagrams, and the final board of every round. The engine commits to it before anything
// is acknowledged; the settings file follows as the mirror.
#include "contest/journal.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSqlDatabase;

namespace sb {

inline constexpr int kRecordSchema = 4;
// How the record names each IgnoredReason.
inline constexpr const char* kIgnoredReasonNames[kIgnoredReasons] = {
    "unknown command", "outside the subnet", "no contestant row"};

class ContestRecord : public ContestJournal {
  public:
    enum class Access { ReadWrite, ReadOnly };
    // Opens nothing yet: a start alone creates no record. A read-only record is never
    // created, moved, brought up to date or written.
    explicit ContestRecord(const QString& settingsPath, Access access = Access::ReadWrite);
    ~ContestRecord() override;
    ContestRecord(const ContestRecord&) = delete;
    ContestRecord& operator=(const ContestRecord&) = delete;

    // The record of a settings file: 决赛.ini keeps 决赛.record.db beside it.
    static QString pathFor(const QString& settingsPath);
    // Every file of that record: the database and those SQLite keeps beside it (its
    // write-ahead log, the log's shared memory, a rollback journal).
    static QStringList filesFor(const QString& settingsPath);
    QString path() const { return path_; }

    // Opens a record left by an earlier run. A damaged one (not SQLite, truncated, a schema
    // of someone else's) is moved aside under a timestamped name and a new one is begun at
    // the first change; a record of a newer board is read but never written.
    void openExisting();
    // What the operator should be told about the record; empty when all is well.
    QString notice() const { return notice_; }

    bool writable() const override;
    int round() override;
    bool commit(JournalBatch& batch) override;
    std::optional<RecordedChange> change(qint64 id) override;
    bool undone(qint64 id) override;
    std::optional<MirrorMark> mirror() override;
    std::vector<RecordedChange> changesAfter(qint64 id) override;
    bool knowsClientId(const QByteArray& clientId) override;

    // Reads between these see one state of the record, whatever a board commits meanwhile.
    void beginSnapshot();
    void endSnapshot();
    // Calls `read` inside a snapshot, with the settings file's bytes as the record knows them:
    // a board on the same file may be replacing it this very moment, and does so in
    // milliseconds; past a second, the file as it is is taken. No file is a new board's empty
    // one; a file that is there but cannot be read whole, or a snapshot that cannot begin, is
    // not read as one: false, `read` not called, and *why says what went wrong.
    bool readWithSettings(const QString& settingsPath,
                          const std::function<void(const QByteArray& settings)>& read,
                          QString* why);
    // The first read of the record that failed (a query SQLite could not run or finish), so
    // that what was read is known to be whole; empty when every read succeeded.
    QString readError() const { return readError_; }
    // Writes the record as it is now (within a snapshot, as it was then) into a new database
    // at `path`, through SQLite's backup, never a copy of the files: the log's changes are in
    // it and the record is not disturbed. True with nothing written when there is no record.
    bool backUpTo(const QString& path, QString* why);

    // For the history window and the exports.
    QList<RecordedChange> changesNewestFirst();
    QList<RoundResult> closedRounds();
    IgnoredCounts ignored();

  private:
    class Connection;
    bool ensureOpen(bool create);
    bool bringUpToDate();
    // Gives a new write-ahead log its full size at open, so that early commits do not grow it.
    void presizeWriteAheadLog();
    QSqlDatabase database() const;
    void moveAside(const QString& why);
    // Keeps the first failure of a read for readError().
    void noteReadError(const QString& why);

    QString path_;
    std::unique_ptr<Connection> db_;
    std::optional<MirrorMark> mirrorWritten_; // what the record says of the file already
    int schema_ = 0;                          // of the file as opened
    bool readOnly_ = false;
    bool newer_ = false;
    bool failed_ = false;
    QString notice_;
    QString readError_;
};

} // namespace sb
