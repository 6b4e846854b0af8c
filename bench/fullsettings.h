#pragma once
// A settings file with every key present: 19 contestants, 15 judges, every column shown,
// every cell styled and marked. The benchmarks measure the board at its largest.
#include <QByteArray>

namespace sbbench {

inline constexpr int kTeams = 20; // table rows: heading + 19 contestants
inline constexpr int kJudges = 15;

// Judge j's heading (1 to 15), GBK; a judge terminal names its column with it.
QByteArray judgeHeading(int j);
// The whole file, GBK.
QByteArray fullSettingsFile();

} // namespace sbbench
