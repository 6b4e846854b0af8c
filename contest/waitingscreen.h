#pragma once
// The waiting screen before the contest: the operator's message ("比赛将于 19:30 开始") and,
// when a time of day is given, a countdown to it. The board and /board show it while the
// message is set and the time has not come; the time is the board's local time of day today.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace sb {

// "19:30" or "9:05" as minutes after midnight; anything else is refused with a message for
// the operator.
std::variant<int, QString> parseTimeOfDay(QByteArrayView typed);

// The board's time (ms since the epoch) at minutes after midnight on the local day of nowMs.
int64_t timeOfDayToday(int minutes, int64_t nowMs);

// What the waiting screen shows at nowMs, from its two stored texts (waitingAt may be empty:
// the message alone, until the operator clears it).
struct WaitingScreen {
    bool shown = false;
    QByteArray message; // GBK, as stored
    int64_t atMs = 0;   // the board's time it ends; 0 without a time
};
WaitingScreen waitingScreen(const QByteArray& message, const QByteArray& at, int64_t nowMs);

// The countdown, in whole seconds rounded up: "9:59", "1:00:00".
QByteArray countdownText(int64_t remainingMs);

} // namespace sb
