#pragma once
// How many files (sockets included) the board may hold open. A desktop's default soft limit
// (1024 on Linux) is far below what a hall of phones needs; its hard limit usually is not.
#include <QtGlobal>

namespace sb {

// The soft limit raised to the hard limit; returns the limit in force after, -1 where the
// system sets none (Windows).
qint64 raiseOpenFileLimit();
// The limit in force, -1 for none.
qint64 openFileLimit();

} // namespace sb
