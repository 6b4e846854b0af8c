#include "app/clockcuescheduler.h"

#include "core/boardsettings.h"
#include "sound/cueplayer.h"

#include <QDebug>
#include <algorithm>
#include <limits>

namespace sb {

ClockCueScheduler::ClockCueScheduler(ContestEngine& engine, CuePlayer& player)
    : engine_(engine), player_(&player) {
    timer_.setSingleShot(true);
    // A bell a few milliseconds late is not heard as late; one early would ring a cue the
    // clock has not reached yet, so ringDue() checks the board's time and waits for the rest.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { ringDue(); });
    engine_.addObserver(this);
}

ClockCueScheduler::~ClockCueScheduler() {
    engine_.removeObserver(this);
}

void ClockCueScheduler::reschedule() {
    const int64_t now = engine_.boardTimeMs();
    waitFor(nextClockCue(engine_.state().clock, now), now);
}

void ClockCueScheduler::waitFor(const std::optional<ClockCueMoment>& next, int64_t nowMs) {
    due_ = next;
    if (!due_) {
        timer_.stop();
        return;
    }
    const int64_t wait =
        std::clamp<int64_t>(due_->atMs - nowMs, 0, std::numeric_limits<int>::max());
    timer_.start(static_cast<int>(wait));
}

void ClockCueScheduler::ringDue() {
    if (!due_)
        return;
    const int64_t now = engine_.boardTimeMs();
    if (now < due_->atMs) {
        waitFor(due_, now);
        return;
    }
    const ClockCueMoment rung = *due_;
    const int32_t choice = engine_.boardValue(
        rung.cue == ClockCue::Warning ? BoardSettingName::WarningCue : BoardSettingName::ZeroCue);
    if (choice > 0 && !player_->play(rung.cue, choice))
        qWarning().noquote() << "clock cue not played:" << player_->error();
    // The next after the one rung, from its moment: a timer that ended late does not skip it.
    waitFor(nextClockCue(engine_.state().clock, rung.atMs), now);
}

} // namespace sb
