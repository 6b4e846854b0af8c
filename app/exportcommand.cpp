#include "exportcommand.h"

#include "contest/engine.h"
#include "export/exports.h"
#include "record/contestrecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace sb {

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
    // the record are taken together only when the record knows the file it reads.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QFile file(settingsPath);
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        record.beginSnapshot();
        const std::optional<MirrorMark> mark = record.mirror();
        const bool known = !mark || mark->fingerprint == SettingsStore::fingerprintOf(before) ||
                           record.changesAfter(mark->lastChange).empty();
        if (known || attempt == 49) {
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
    if (!resultsPath.isEmpty()) {
        const bool pdf = resultsPath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
        if (!(pdf ? writeResultsPdf(rounds, resultsPath, error)
                  : writeResultsCsv(rounds, resultsPath, error)))
            return false;
    }
    if (!historyPath.isEmpty()) {
        std::reverse(changes.begin(), changes.end());
        if (!writeHistoryCsv(changes, historyPath, error))
            return false;
    }
    return true;
}

} // namespace sb
