#pragma once
// scoreboard --import PATH: a contestant list into the settings file of a board that is not
// running, as the import window would apply it: one change in the contest record.
#include <QString>

namespace sb {

// What runImport ended with, as the process's exit code: 0 done, 1 the list or the file could
// not be used, 3 another board holds the settings file (as for a second board).
struct ImportOutcome {
    int code = 0;
    QString report;  // what changed, for stdout
    QString problem; // what went wrong, for stderr
};

ImportOutcome runImport(const QString& settingsPath, const QString& listPath);

} // namespace sb
