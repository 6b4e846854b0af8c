#pragma once
// What each browser terminal shows, as the full snapshot a page replaces its view with: the
// board's texts (GBK) as UTF-8, exactly as the board shows them.
#include "contest/criteria.h"
#include "contest/state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

namespace sb {

struct BoardHeading {
    QByteArray title;
    int round = 1;
};

// A judge pad or UDP judge terminal, as the host console lists it.
struct TerminalSeen {
    QString kind; // "pad" or "udp"
    QString who;
    bool connected = false;
    qint64 lastHeardMs = 0;
};

QJsonObject audienceSnapshot(const ContestState& state, const BoardHeading& heading,
                             int voteIntervalMs);
// judge: the judge's column, from 1.
QJsonObject judgeSnapshot(const ContestState& state, const BoardHeading& heading, int judge);
QJsonObject hostSnapshot(const ContestState& state, const BoardHeading& heading,
                         const QList<TerminalSeen>& terminals);

// The scoring sheet on a judge's snapshot, when there is one: its criteria, and the values
// the judge gave on it for each contestant (valuesOf: a board row's values, empty for none).
void addJudgeSheet(QJsonObject& snapshot, const CriteriaSheet& sheet,
                   const std::function<QList<QByteArray>(int row)>& valuesOf);

// The performance clock as every page works it out from the board's time:
// {"dur", "warn", "zero", "run", "started", "since", "used"}, in milliseconds and the board's
// time. Sent when the clock changes; a page counts the seconds itself.
QJsonObject clockSnapshot(const ClockState& clock);
// The board's language (a BoardLanguage) on any page's snapshot: a page whose browser asks
// for none of the board's languages shows this one.
void addPageLanguage(QJsonObject& snapshot, int32_t language);

// Whether the contest has the judge (from 1).
// The points taken off contestant n in all ("1.5"), empty for none: the pages' 扣分.
QString deductedText(const ContestState& state, int contestant);
bool hasJudge(const ContestState& state, int judge);

} // namespace sb
