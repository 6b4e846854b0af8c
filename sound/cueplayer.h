#pragma once
// The seam between the clock's cues and the speakers: the app asks a player for a cue's sound,
// the real one plays it (sound/sdlcueplayer.h), a test's records when it was asked.
#include "contest/clockcues.h"

#include <QString>
#include <cstdint>

namespace sb {

// How many sounds each cue may choose from (its setting's choices less 无).
inline constexpr int32_t kCueSoundChoices = 3;

// The resource that holds sound choice (1 to kCueSoundChoices) of a cue, as
// tools/cuesounds.py names it.
QString cueSoundResource(ClockCue cue, int32_t choice);

class CuePlayer {
  public:
    virtual ~CuePlayer() = default;
    // Starts sound choice of cue, cutting off one still playing; false, with why in
    // error(), when it cannot (no sound device, no such choice).
    virtual bool play(ClockCue cue, int32_t choice) = 0;
    virtual QString error() const { return {}; }
    // Whether a sound is still to be heard.
    virtual bool playing() const { return false; }
};

} // namespace sb
