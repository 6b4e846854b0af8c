#pragma once
// scoreboard --results, --history and --judges PATH: the record's rounds and changes as files,
// read from a consistent snapshot without stopping or disturbing a board on the same file.
#include "contest/results.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sb {

class ContestRecord;

// Every round: the closed ones from the record, and the one in progress as the settings file's
// bytes and the record's newer changes make it.
QList<RoundResult> everyRound(const QString& settingsPath, const QByteArray& settings,
                              ContestRecord& record);

// Writes the files asked for, each in the kind of its table (export/exportformats.h) that its
// suffix names. Returns false with what went wrong.
bool runExports(const QString& settingsPath, const QString& resultsPath, const QString& historyPath,
                QString* error, const QString& judgesPath = {});

// What runExports is doing now, for a report when it takes too long.
QString exportStage();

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
