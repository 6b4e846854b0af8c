#pragma once
// Highest and lowest marks, scores, dense ranks and the contestant summary. The mix of 32-bit
// and 64-bit arithmetic is deliberate: it decides ties and the printed digits.
#include "contest/state.h"

namespace sb {

void recomputeBoard(ContestState& state);
void updateHighestMark(ContestState& state, int row);
void updateLowestMark(ContestState& state, int row);
void computeRowScore(ContestState& state, int row);
void rankContestants(ContestState& state);

// A 64-bit value stored as a 32-bit float, saturating instead of overflowing (NaN is 0).
float saturatedFloat(double value);

} // namespace sb
