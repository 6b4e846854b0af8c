#include "exportcommand.h"

#include "contest/engine.h"
#include "export/exportformats.h"
#include "record/contestrecord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

namespace sb {
namespace {

enum class Stage { Reading, Results, History };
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

QList<RoundResult> everyRound(const QString& settingsPath, ContestRecord& record) {
    // The round in progress is worked out on a copy of the settings file, brought up to date
    // from the record as a board would do at its start; the file itself is only read.
    QByteArray settings;
    QFile file(settingsPath);
    if (file.open(QIODevice::ReadOnly))
        settings = file.readAll();
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QFileInfo(settingsPath).fileName());
    QFile out(copy);
    if (out.open(QIODevice::WriteOnly))
        out.write(settings);
    out.close();
    SettingsStore store(copy);
    store.load();
    ContestEngine engine(store);
    engine.setJournal(&record, {});
    engine.start();
    engine.layout();
    QList<RoundResult> rounds = record.closedRounds();
    rounds.append(engine.currentRound());
    return rounds;
}

bool runExports(const QString& settingsPath, const QString& resultsPath, const QString& historyPath,
                QString* error) {
    ContestRecord record(settingsPath, ContestRecord::Access::ReadOnly);
    QList<RoundResult> rounds;
    QList<RecordedChange> changes;
    // A board on the same file may be replacing it this very moment: the settings file and
    // the record are taken together only when the record knows the file it reads. A board
    // replaces it in milliseconds; past a second, the file as it is is taken.
    stage = Stage::Reading;
    QElapsedTimer trying;
    trying.start();
    for (int attempt = 0; attempt < 50; ++attempt) {
        QFile file(settingsPath);
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        record.beginSnapshot();
        const std::optional<MirrorMark> mark = record.mirror();
        const bool known = !mark || mark->fingerprint == SettingsStore::fingerprintOf(before) ||
                           record.changesAfter(mark->lastChange).empty();
        if (known || attempt == 49 || trying.elapsed() > 1000) {
            rounds = everyRound(settingsPath, record);
            changes = record.changesNewestFirst();
            record.endSnapshot();
            break;
        }
        record.endSnapshot();
        QThread::msleep(20);
    }
    if (!record.notice().isEmpty()) {
        *error = record.notice();
        return false;
    }
    // The history is written oldest first; a results workbook's history sheet sorts itself.
    std::reverse(changes.begin(), changes.end());
    const ExportContent content{rounds, changes};
    if (!resultsPath.isEmpty()) {
        stage = Stage::Results;
        const ExportFormat* format = formatOf(resultsFormats(), resultsPath);
        if (!format)
            return unknownFormat(error, resultsPath);
        if (!format->write(content, resultsPath, error))
            return false;
    }
    if (!historyPath.isEmpty()) {
        stage = Stage::History;
        const ExportFormat* format = formatOf(historyFormats(), historyPath);
        if (!format)
            return unknownFormat(error, historyPath);
        if (!format->write(content, historyPath, error))
            return false;
    }
    return true;
}

} // namespace sb
