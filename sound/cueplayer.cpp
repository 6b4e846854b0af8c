#include "sound/cueplayer.h"

namespace sb {

QString cueSoundResource(ClockCue cue, int32_t choice) {
    return QStringLiteral(":/sounds/%1-%2.wav")
        .arg(cue == ClockCue::Warning ? QStringLiteral("warning") : QStringLiteral("zero"))
        .arg(choice);
}

} // namespace sb
