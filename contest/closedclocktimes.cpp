#include "closedclocktimes.h"

#include "contest/clocktimes.h"
#include "core/boardsettings.h"

namespace sb {

void addClosedClockTimes(QList<RoundResult>& rounds,
                         const QList<RecordedChange>& changesNewestFirst) {
    const SettingKey key = boardSetting(BoardSettingName::ClockTimes).settingKey();
    for (RoundResult& round : rounds) {
        const RecordedChange* closing = closingChange(changesNewestFirst, round.round);
        if (!closing)
            continue;
        for (const KeyEffect& e : closing->effects) {
            if (e.section != key.section || e.name != key.name || !e.before)
                continue;
            const ContestantTimes times = readContestantTimes(*e.before);
            for (ContestantResult& c : round.contestants)
                if (c.number > 0 && c.number < int(times.size()))
                    if (const auto& time = times[static_cast<size_t>(c.number)])
                        c.timeUsed = timeUsedText(*time);
        }
    }
}

} // namespace sb
