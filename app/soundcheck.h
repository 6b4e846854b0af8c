#pragma once
// scoreboard --sound-check: the clock's cues as the settings file chooses them, one after the
// other, on the hall's speakers, so that the operator hears them before the contest.
#include "core/language.h"

#include <QString>

namespace sb {

class CuePlayer;

struct SoundCheckOutcome {
    int code = 0;    // 0 when every chosen sound was played
    QString report;  // a line a cue: its setting's caption and the sound played, or none
    QString problem; // why one could not be
};

// Plays each cue whose setting is not 无, waiting for one to end before the next. The report
// is in `language`, in the settings window's own words.
SoundCheckOutcome runSoundCheck(const QString& settingsPath, CuePlayer& player,
                                BoardLanguage language);

} // namespace sb
