#include "exportcommand.h"

#include "contest/closedclocktimes.h"
#include "contest/closeddeductions.h"
#include "contest/closedsheets.h"
#include "contest/engine.h"
#include "core/durablefile.h"
#include "core/filelock.h"
#include "export/exportformats.h"
#include "export/exports.h"
#include "record/contestrecord.h"
#include "terminals/web/linkstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>

namespace sb {
namespace {

enum class Stage { Reading, Results, History, Judges, Scoresheets };
std::atomic<Stage> stage{Stage::Reading};

// A path the command line should have refused.
bool unknownFormat(QString* error, const QString& path) {
    *error = QStringLiteral("no export writes a file like %1").arg(path);
    return false;
}

} // namespace

QString exportStage() {
    switch (stage.load()) {
    case Stage::Reading:
        return QStringLiteral("reading the settings file and the contest record");
    case Stage::Results:
        return QStringLiteral("writing the results");
    case Stage::History:
        return QStringLiteral("writing the history");
    case Stage::Judges:
        return QStringLiteral("writing the judges' report");
    case Stage::Scoresheets:
        return QStringLiteral("writing the scoring sheets' breakdown");
    }
    return {};
}

ExportWatchdog::ExportWatchdog(std::chrono::milliseconds limit,
                               std::function<void(const QString&)> expired)
    : thread_([this, limit, expired = std::move(expired)] {
          std::unique_lock lock(mutex_);
          if (!finished_.wait_for(lock, limit, [this] { return done_; }))
              expired(exportStage());
      }) {}

ExportWatchdog::~ExportWatchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    thread_.join();
}

std::optional<QList<RoundResult>> everyRound(const QString& settingsPath,
                                             const QByteArray& settings, ContestRecord& record,
                                             QString* why) {
    // The round in progress is worked out on a copy of the settings file, brought up to date
    // from the record as a board would do at its start; the file itself is only read. A copy
    // cut short would be read as another board (a new one's blank rows): it must be whole.
    const auto fail = [why](const QString& what) -> std::optional<QList<RoundResult>> {
        *why = QStringLiteral("the copy of the settings file in the temporary folder %1 could "
                              "not be written: %2")
                   .arg(QDir::toNativeSeparators(QDir::tempPath()), what);
        return std::nullopt;
    };
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString());
    const QString copy = scratch.filePath(QFileInfo(settingsPath).fileName());
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(settings) != settings.size() || !out.flush())
        return fail(out.errorString());
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    SettingsStore store(copy);
    if (!store.load() || store.fingerprint() != SettingsStore::fingerprintOf(settings))
        return fail(QStringLiteral("it reads back otherwise"));
    ContestEngine engine(store);
    engine.setJournal(&record, {});
    engine.start();
    engine.layout();
    // The record's newer changes are saved into the copy as the board saves them.
    if (store.failing())
        return fail(QStringLiteral("the record's newer changes could not be saved into it"));
    QList<RoundResult> rounds = record.closedRounds();
    rounds.append(engine.currentRound());
    return rounds;
}

QString refusedExportPaths(const QString& settingsPath, const QStringList& paths) {
    // Each of the contest's files, by the names the record, the links and the lock give them.
    struct ContestFile {
        QString path;
        QString what;
    };
    QList<ContestFile> contest{{settingsPath, QStringLiteral("the contest's settings file")}};
    for (const QString& file : ContestRecord::filesFor(settingsPath))
        contest.append({file, QStringLiteral("a file of the contest record")});
    contest.append({LinkStore::pathFor(settingsPath), QStringLiteral("the terminals' links")});
    contest.append({SettingsLock::lockPathFor(settingsPath), QStringLiteral("the contest's lock")});
    const auto shown = [](const QString& path) { return QDir::toNativeSeparators(path); };
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (path.isEmpty())
            continue;
        for (const ContestFile& file : contest)
            if (durable::sameFile(path, file.path))
                return QStringLiteral("%1 is %2 (%3): an export never writes over the contest")
                    .arg(shown(path), file.what, shown(file.path));
        for (qsizetype j = 0; j < i; ++j)
            if (!paths[j].isEmpty() && durable::sameFile(path, paths[j]))
                return QStringLiteral("%1 and %2 are one file: each export needs a file of its own")
                    .arg(shown(paths[j]), shown(path));
        if (durable::writeProtected(path))
            return QStringLiteral("%1 is write-protected: it is not replaced").arg(shown(path));
    }
    return {};
}

bool runExports(const QString& settingsPath, const QString& resultsPath, const QString& historyPath,
                QString* error, const QString& judgesPath, const QString& scoresheetsPath) {
    // Every path is judged before anything is read or written.
    const QString refused =
        refusedExportPaths(settingsPath, {resultsPath, historyPath, judgesPath, scoresheetsPath});
    if (!refused.isEmpty()) {
        *error = refused;
        return false;
    }
    ContestRecord record(settingsPath, ContestRecord::Access::ReadOnly);
    std::optional<QList<RoundResult>> rounds;
    QList<RecordedChange> changes;
    QString why;
    stage = Stage::Reading;
    const bool read = record.readWithSettings(
        settingsPath,
        [&](const QByteArray& settings) {
            rounds = everyRound(settingsPath, settings, record, &why);
            changes = record.changesNewestFirst();
        },
        &why);
    // What was read is the contest only when every step of it succeeded.
    for (const QString& failure : {record.notice(), record.readError(), why}) {
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
    }
    if (!read || !rounds) {
        *error = QStringLiteral("the contest could not be read");
        return false;
    }
    // A closed round's values on the scoring sheet and its deductions are in the changes.
    addClosedSheets(*rounds, changes);
    addClosedDeductions(*rounds, changes);
    addClosedClockTimes(*rounds, changes);
    // The history is written oldest first; a results workbook's history sheet sorts itself.
    std::reverse(changes.begin(), changes.end());
    const ExportContent content{*rounds, changes};
    // Each file asked for, in the kind its name gives.
    const auto write = [&](Stage now, const auto& formats, const QString& path) {
        if (path.isEmpty())
            return true;
        stage = now;
        const ExportFormat* format = formatOf(formats, path);
        if (!format)
            return unknownFormat(error, path);
        return format->write(content, path, error);
    };
    return write(Stage::Results, resultsFormats(), resultsPath) &&
           write(Stage::History, historyFormats(), historyPath) &&
           write(Stage::Judges, judgesFormats(), judgesPath) &&
           write(Stage::Scoresheets, scoresheetsFormats(), scoresheetsPath);
}

} // namespace sb
