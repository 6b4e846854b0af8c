#pragma once
// The event types the board posts to its own objects, named in one place so that no two share
// a number and a reader finds what each is for.
#include <QEvent>

namespace sb {

enum class BoardEvent : int {
    // The browser terminals' audience votes of this turn are applied together.
    WebVotesQueued = QEvent::User + 23,
    // The host's and the judges' pages are sent what changed, ahead of the board's repaint.
    UrgentSnapshots,
    // The next slice of the paced pages' round of snapshots.
    PacedSlice,
};

constexpr QEvent::Type eventType(BoardEvent event) {
    return QEvent::Type(static_cast<int>(event));
}

} // namespace sb
