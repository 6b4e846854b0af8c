#pragma once
// The scoring sheets of rounds the record closed. The record keeps a closed round's marks, not
// the values they were given on the sheet; those are in its changes: the round's
// initialisation cleared each value, and its effect keeps what it cleared. The sheet in effect
// then is the one the last earlier change of the sheet set.
#include "contest/change.h"
#include "contest/results.h"

namespace sb {

// Fills in each closed round's criteria and each mark's values, from the record's changes
// (newest first, as the record lists them). rounds: the closed rounds, then the round in
// progress, as the results list them; a round closed with no change of the sheet recorded has
// the sheet of the round in progress.
void addClosedSheets(QList<RoundResult>& rounds, const QList<RecordedChange>& changesNewestFirst);

} // namespace sb
