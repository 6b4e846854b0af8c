#include "exportcommand.h"

#include "contest/engine.h"
#include "export/exportformats.h"
#include "export/exports.h"
#include "record/contestrecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>

namespace sb {
namespace {

enum class Stage { Reading, Results, History, Judges };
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

QList<RoundResult> everyRound(const QString& settingsPath, const QByteArray& settings,
                              ContestRecord& record) {
    // The round in progress is worked out on a copy of the settings file, brought up to date
    // from the record as a board would do at its start; the file itself is only read.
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
                QString* error, const QString& judgesPath) {
    ContestRecord record(settingsPath, ContestRecord::Access::ReadOnly);
    QList<RoundResult> rounds;
    QList<RecordedChange> changes;
    stage = Stage::Reading;
    record.readWithSettings(settingsPath, [&](const QByteArray& settings) {
        rounds = everyRound(settingsPath, settings, record);
        changes = record.changesNewestFirst();
    });
    if (!record.notice().isEmpty()) {
        *error = record.notice();
        return false;
    }
    // The history is written oldest first; a results workbook's history sheet sorts itself.
    std::reverse(changes.begin(), changes.end());
    const ExportContent content{rounds, changes};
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
           write(Stage::Judges, judgesFormats(), judgesPath);
}

} // namespace sb
