#include "clocktimes.h"

#include "contest/deductions.h"
#include "core/convert.h"
#include "core/gbk.h"

#include <QList>
#include <algorithm>

namespace sb {
namespace {

// A number of the board's digits, or nullopt for anything else.
std::optional<int64_t> wholeNumber(QByteArrayView text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok && value >= 0 ? std::optional<int64_t>(value) : std::nullopt;
}

// m:ss, whole seconds rounded down.
QByteArray minutesText(int64_t ms) {
    const int64_t seconds = std::max<int64_t>(0, ms) / 1000;
    return QByteArray::number(seconds / 60) + ':' +
           QByteArray::number(seconds % 60).rightJustified(2, '0');
}

} // namespace

QByteArray clockRunText(const ClockState& clock) {
    if (!clock.started)
        return QByteArray::number(clock.durationMs);
    return QByteArray::number(clock.durationMs) + ':' + (clock.started ? '1' : '0') + ':' +
           (clock.running ? '1' : '0') + ':' + QByteArray::number(clock.runningSinceMs) + ':' +
           QByteArray::number(clock.usedBeforeMs);
}

std::optional<ClockState> readClockRun(QByteArrayView stored, const ClockState& settings) {
    if (stored.isEmpty())
        return std::nullopt;
    const QList<QByteArray> parts = stored.toByteArray().split(':');
    if (parts.size() != 1 && parts.size() != 5)
        return std::nullopt;
    std::array<int64_t, 5> values{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<int64_t> value = wholeNumber(parts[i]);
        if (!value)
            return std::nullopt;
        values[static_cast<size_t>(i)] = *value;
    }
    // A duration the clock could not have been set to is no run of it.
    if (values[0] <= 0 || values[0] > kClockMostMs)
        return std::nullopt;
    ClockState clock = settings;
    clock.durationMs = values[0];
    clock.started = values[1] == 1;
    clock.running = clock.started && values[2] == 1;
    clock.runningSinceMs = clock.running ? values[3] : 0;
    clock.usedBeforeMs = clock.started ? values[4] : 0;
    return clock;
}

QByteArray contestantTimesText(const ContestantTimes& times) {
    size_t last = 0;
    for (size_t n = 1; n < times.size(); ++n)
        if (times[n])
            last = n;
    QByteArray text;
    for (size_t n = 1; n <= last; ++n) {
        if (n > 1)
            text += ',';
        if (times[n]) {
            text += QByteArray::number(times[n]->usedMs) + '/' +
                    QByteArray::number(times[n]->overtimeMs);
            if (times[n]->deductedHundredths > 0)
                text += '/' + QByteArray::number(times[n]->deductedHundredths);
        }
    }
    return text;
}

ContestantTimes readContestantTimes(QByteArrayView stored) {
    ContestantTimes times{};
    const QList<QByteArray> entries = stored.toByteArray().split(',');
    for (qsizetype i = 0; i < entries.size() && i + 1 < qsizetype(times.size()); ++i) {
        const QList<QByteArray> parts = entries[i].split('/');
        if (parts.size() != 2 && parts.size() != 3)
            continue;
        const std::optional<int64_t> used = wholeNumber(parts[0]);
        const std::optional<int64_t> over = wholeNumber(parts[1]);
        const std::optional<int64_t> deducted =
            parts.size() == 3 ? wholeNumber(parts[2]) : std::optional<int64_t>(0);
        if (used && over && deducted && *over <= *used)
            times[static_cast<size_t>(i + 1)] = ContestantTime{*used, *over, *deducted};
    }
    return times;
}

QByteArray timeUsedText(const ContestantTime& time) {
    QByteArray text = minutesText(time.usedMs);
    if (time.overtimeMs >= 1000)
        text += " (+" + minutesText(time.overtimeMs) + ')';
    return text;
}

int64_t overtimeHundredths(int64_t overtimeMs, int32_t hundredths, int32_t stepSeconds) {
    if (overtimeMs <= 0 || hundredths <= 0 || stepSeconds <= 0)
        return 0;
    const int64_t stepMs = int64_t{stepSeconds} * 1000;
    const int64_t steps = (overtimeMs + stepMs - 1) / stepMs;
    return std::min(steps * hundredths, static_cast<int64_t>(kMostDeducted * 100));
}

QByteArray overtimeReason() {
    return GBK("超时");
}

} // namespace sb
