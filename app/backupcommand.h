#pragma once
// scoreboard --backup FOLDER and the panel's "备份比赛": a copy of the contest to take away
// between rounds, made while a board runs on it.
#include "core/boardtypes.h"

#include <QString>

namespace sb {

// Writes a consistent copy of the contest (the settings file, its contest record and the
// terminals' links, as they stood at one moment) into a new folder inside `folder`, named after
// the settings file and the time. The originals are only read. Returns the new folder, or an
// empty string with what went wrong. A board started on the copied settings file
// (--settings) goes on from there. What went wrong is said in `language` (a reason from the
// system as it came).
QString writeBackup(const QString& settingsPath, const QString& folder, QString* error,
                    BoardLanguage language);

} // namespace sb
