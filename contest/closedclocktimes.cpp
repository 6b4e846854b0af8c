#include "closedclocktimes.h"

#include "contest/clocktimes.h"
#include "core/boardsettings.h"

namespace sb {

void addClosedClockTimes(QList<RoundResult>& rounds,
                         const QList<RecordedChange>& changesNewestFirst) {
    const SettingKey key = boardSetting(BoardSettingName::ClockTimes).settingKey();
    for (RoundResult& round : rounds) {
        const QByteArray* cleared = clearedAtClose(changesNewestFirst, round.round, key);
        if (!cleared)
            continue;
        const ContestantTimes times = readContestantTimes(*cleared);
        for (ContestantResult& c : round.contestants)
            if (c.number > 0 && c.number < int(times.size()))
                if (const auto& time = times[static_cast<size_t>(c.number)])
                    c.timeUsed = timeUsedText(*time);
    }
}

} // namespace sb
