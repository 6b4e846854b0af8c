#pragma once
// The points taken off in rounds the record closed. The record keeps a closed round's scores
// (net of them) but not the deductions; the round's initialisation cleared the round's list,
// and its effect keeps what it cleared.
#include "contest/change.h"
#include "contest/results.h"

namespace sb {

// Fills in each closed round's 扣分 from the record's changes (newest first, as the record
// lists them). The round in progress, and a round whose initialisation is not recorded, keep
// what they have.
void addClosedDeductions(QList<RoundResult>& rounds,
                         const QList<RecordedChange>& changesNewestFirst);

} // namespace sb
