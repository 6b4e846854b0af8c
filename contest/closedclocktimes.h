#pragma once
// The times on the clock in rounds the record closed: the round's initialisation cleared the
// round's times, and its effect keeps what it cleared.
#include "contest/change.h"
#include "contest/results.h"

namespace sb {

// Fills in each closed round's 用时 from the record's changes (newest first, as the record
// lists them). The round in progress keeps what it has.
void addClosedClockTimes(QList<RoundResult>& rounds,
                         const QList<RecordedChange>& changesNewestFirst);

} // namespace sb
