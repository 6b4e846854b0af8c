#include "sound/cueplayer.h"

#include "core/boardsettings.h"

#include <iterator>

namespace sb {

// The settings offer what the resources hold.
static_assert(std::ssize(kWarningCueChoices) - 1 == kCueSoundChoices);
static_assert(std::ssize(kZeroCueChoices) - 1 == kCueSoundChoices);

QString cueSoundResource(ClockCue cue, int32_t choice) {
    return QStringLiteral(":/sounds/%1-%2.wav")
        .arg(cue == ClockCue::Warning ? QStringLiteral("warning") : QStringLiteral("zero"))
        .arg(choice);
}

} // namespace sb
