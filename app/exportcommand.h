#pragma once
// scoreboard --results PATH and --history PATH: the record's rounds and changes as files,
// read from a consistent snapshot without stopping or disturbing a board on the same file.
#include "contest/results.h"

#include <QString>

namespace sb {

class ContestRecord;

// Every round: the closed ones from the record, and the one in progress as the settings file
// and the record's newer changes make it.
QList<RoundResult> everyRound(const QString& settingsPath, ContestRecord& record);

// Writes the files asked for (results as .csv or .pdf, history as .csv). Returns false with
// what went wrong.
bool runExports(const QString& settingsPath, const QString& resultsPath, const QString& historyPath,
                QString* error);

} // namespace sb
