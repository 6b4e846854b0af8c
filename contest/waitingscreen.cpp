#include "contest/waitingscreen.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

namespace sb {

std::variant<int, QString> parseTimeOfDay(QByteArrayView typed) {
    const QByteArray text = typed.trimmed().toByteArray();
    const qsizetype colon = text.indexOf(':');
    bool hoursOk = false, minutesOk = false;
    const int hours = colon > 0 && colon <= 2 ? text.left(colon).toInt(&hoursOk) : -1;
    const QByteArray minutesText = colon > 0 ? text.mid(colon + 1) : QByteArray();
    const int minutes = minutesText.size() == 2 ? minutesText.toInt(&minutesOk) : -1;
    // toInt takes a sign or spaces; a time of day is digits only.
    const bool digits = std::all_of(text.begin(), text.end(),
                                    [](char c) { return (c >= '0' && c <= '9') || c == ':'; });
    if (!digits || !hoursOk || !minutesOk || hours > 23 || minutes > 59)
        return QCoreApplication::translate("WaitingScreen",
                                           "时间请写成 时:分，例如 19:30（0:00 到 23:59）");
    return hours * 60 + minutes;
}

int64_t timeOfDayToday(int minutes, int64_t nowMs) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const QDateTime at(now.date(), QTime(minutes / 60, minutes % 60));
    return at.toMSecsSinceEpoch();
}

WaitingScreen waitingScreen(const QByteArray& message, const QByteArray& at, int64_t nowMs) {
    WaitingScreen screen;
    if (message.trimmed().isEmpty())
        return screen;
    screen.message = message;
    if (!at.trimmed().isEmpty()) {
        const auto minutes = parseTimeOfDay(at);
        // A time the board cannot read shows the message alone, as without one.
        if (const int* m = std::get_if<int>(&minutes)) {
            screen.atMs = timeOfDayToday(*m, nowMs);
            if (screen.atMs <= nowMs)
                return {}; // the time has come
        }
    }
    screen.shown = true;
    return screen;
}

QByteArray countdownText(int64_t remainingMs) {
    const int64_t seconds = std::max<int64_t>(0, (remainingMs + 999) / 1000);
    const QByteArray mmss = QByteArray::number(seconds / 60 % 60) + ':' +
                            QByteArray::number(seconds % 60).rightJustified(2, '0');
    if (seconds < 3600)
        return QByteArray::number(seconds / 60) + ':' +
               QByteArray::number(seconds % 60).rightJustified(2, '0');
    return QByteArray::number(seconds / 3600) + ':' + mmss.rightJustified(5, '0');
}

} // namespace sb
