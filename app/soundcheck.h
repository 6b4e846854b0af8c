#pragma once
// scoreboard --sound-check: the clock's cues as the settings file chooses them, one after the
// other, on the hall's speakers, so that the operator hears them before the contest.
#include <QString>

namespace sb {

class CuePlayer;

struct SoundCheckOutcome {
    int code = 0;    // 0 when every chosen sound was played
    QString report;  // a line a cue: what was played
    QString problem; // why one could not be
};

// Plays each cue whose setting is not 无, waiting for one to end before the next.
SoundCheckOutcome runSoundCheck(const QString& settingsPath, CuePlayer& player);

} // namespace sb
