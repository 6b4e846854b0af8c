#include "contest/clock.h"

#include <QCoreApplication>
#include <algorithm>

namespace sb {

int64_t ClockState::usedMs(int64_t nowMs) const {
    int64_t used = usedBeforeMs + (running ? std::max<int64_t>(0, nowMs - runningSinceMs) : 0);
    if (atZero == ClockAtZero::Stop)
        used = std::min(used, durationMs);
    return used;
}

int64_t ClockState::overtimeMs(int64_t nowMs) const {
    return std::max<int64_t>(0, -remainingMs(nowMs));
}

ClockPhase ClockState::phase(int64_t nowMs) const {
    const int64_t remaining = remainingMs(nowMs);
    if (!started)
        return ClockPhase::Ready;
    if (remaining <= 0)
        return atZero == ClockAtZero::Stop || remaining == 0 ? ClockPhase::Zero
                                                             : ClockPhase::Overtime;
    if (!running)
        return ClockPhase::Paused;
    return remaining <= warningMs ? ClockPhase::Warning : ClockPhase::Running;
}

QByteArray clockText(int64_t remainingMs) {
    const bool over = remainingMs < 0;
    const int64_t seconds = over ? -remainingMs / 1000 : (remainingMs + 999) / 1000;
    return (over ? QByteArray("+") : QByteArray()) + QByteArray::number(seconds / 60) + ':' +
           QByteArray::number(seconds % 60).rightJustified(2, '0');
}

namespace {

// The digits of text as a number, or -1 when it is empty, holds anything else, or is too long
// to be a time.
int64_t digitsValue(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 6)
        return -1;
    int64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return -1;
        value = value * 10 + (ch - '0');
    }
    return value;
}

QString refusal(const char* text) {
    return QCoreApplication::translate("Clock", text);
}

} // namespace

std::variant<int64_t, QString> parseClockDuration(QByteArrayView typed) {
    QByteArrayView text = typed.trimmed();
    const bool negative = text.startsWith('-');
    if (negative)
        text = text.sliced(1).trimmed();
    int64_t seconds = -1;
    if (const qsizetype colon = text.indexOf(':'); colon >= 0) {
        const int64_t minutes = digitsValue(text.first(colon));
        const QByteArrayView rest = text.sliced(colon + 1);
        const int64_t secondsPart = rest.size() == 2 ? digitsValue(rest) : -1;
        if (minutes >= 0 && secondsPart >= 0 && secondsPart < 60)
            seconds = minutes * 60 + secondsPart;
    } else if (text.endsWith('s') || text.endsWith('S')) {
        seconds = digitsValue(text.chopped(1).trimmed());
    } else if (text.endsWith('m') || text.endsWith('M')) {
        const int64_t minutes = digitsValue(text.chopped(1).trimmed());
        seconds = minutes < 0 ? -1 : minutes * 60;
    } else {
        seconds = digitsValue(text);
    }
    if (seconds < 0)
        return refusal(QT_TRANSLATE_NOOP("Clock", "时长须写作分:秒（如 5:00）或秒数（如 300）"));
    if (negative && seconds > 0)
        return refusal(QT_TRANSLATE_NOOP("Clock", "时长不能为负"));
    if (seconds == 0)
        return refusal(QT_TRANSLATE_NOOP("Clock", "时长不能为零"));
    if (seconds * 1000 > kClockMostMs)
        return refusal(QT_TRANSLATE_NOOP("Clock", "时长最长为 99:59"));
    return seconds * 1000;
}

} // namespace sb
