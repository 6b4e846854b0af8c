#pragma once
// Rings the clock's cues on the hall's computer: on every change of the clock it asks
// nextClockCue when the next one is, waits for it with a timer, and at that moment asks the
// player for the sound its setting chooses (WarningCue, ZeroCue; 无 rings nothing).
#include "contest/clockcues.h"
#include "contest/engine.h"

#include <QTimer>
#include <optional>

namespace sb {

class CuePlayer;

class ClockCueScheduler : public ContestObserver {
  public:
    ClockCueScheduler(ContestEngine& engine, CuePlayer& player);
    ~ClockCueScheduler() override;
    ClockCueScheduler(const ClockCueScheduler&) = delete;
    ClockCueScheduler& operator=(const ClockCueScheduler&) = delete;

    // Looks again for the next cue from the engine's clock and time: called on every change of
    // the clock, and once when the board starts with a clock restored.
    void reschedule();
    // The timer's end: rings the cue if its moment has come on the board's time, then waits for
    // the next. Tests call it after moving their time source, as the timer would.
    void ringDue();

    // The cue being waited for, and the timer that waits (for tests and the log).
    std::optional<ClockCueMoment> due() const { return due_; }
    const QTimer& timer() const { return timer_; }
    void setPlayer(CuePlayer& player) { player_ = &player; }

    void clockChanged() override { reschedule(); }
    // The clock's own settings (its warning time) may move the next cue.
    void boardSettingStored(BoardSettingName /*name*/) override { reschedule(); }

  private:
    void waitFor(const std::optional<ClockCueMoment>& next, int64_t nowMs);

    ContestEngine& engine_;
    CuePlayer* player_;
    QTimer timer_;
    std::optional<ClockCueMoment> due_;
};

} // namespace sb
