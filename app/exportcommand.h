#pragma once
// scoreboard --results, --history and --judges PATH: the record's rounds and changes as files,
// read from a consistent snapshot without stopping or disturbing a board on the same file.
#include "contest/results.h"
#include "core/boardtypes.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace sb {

class ContestRecord;

// Every round: the closed ones from the record, and the one in progress as the settings file's
// bytes and the record's newer changes make it. Nullopt, with *why, when the copy it is worked
// out on cannot be written whole (a full or missing temporary folder): never another board's.
// With language given, the board's language as the file and the record leave it.
std::optional<QList<RoundResult>> everyRound(const QString& settingsPath,
                                             const QByteArray& settings, ContestRecord& record,
                                             QString* why, BoardLanguage* language = nullptr);

// Why an export may not write these files, or empty when it may. Refused: any of the
// contest's own files (the settings file, every file of its record, its links, its lock),
// whatever name, link or folder spelling leads there; one file asked for twice; an existing
// file that is write-protected, as `cp` refuses it. Said in `language`: the command line's, or
// the board's where its history window exports.
QString refusedExportPaths(const QString& settingsPath, const QStringList& paths,
                           BoardLanguage language);

// Writes the files asked for, each in the kind of its table (export/exportformats.h) that its
// suffix names. Returns false with what went wrong, in the command line's language (a reason
// from the system as it came); nothing is written when a path is refused.
bool runExports(const QString& settingsPath, const QString& resultsPath, const QString& historyPath,
                QString* error, const QString& judgesPath = {},
                const QString& scoresheetsPath = {});

// What runExports is doing now, in a language, for a report when it takes too long.
QString exportStage(BoardLanguage language);

// An export must end: past the limit, `expired` is called (from another thread) with what the
// export was doing, and is expected to end the process.
class ExportWatchdog {
  public:
    ExportWatchdog(std::chrono::milliseconds limit, std::function<void(const QString&)> expired);
    ~ExportWatchdog();

  private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace sb
