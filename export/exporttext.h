#pragma once
// What the results sheets share: contest texts as cells show them, and how a failed write is
// reported.
#include "contest/results.h"

#include <QByteArrayView>
#include <QString>

namespace sb::exporttext {

QString shown(QByteArrayView bytes);
// A contestant's score and rank as exported: a round the host has not computed yet says so
// and ranks nobody.
QString shownScore(const RoundResult& round, const ContestantResult& c);
QString shownRank(const RoundResult& round, const ContestantResult& c);
// Sets *error (when given) and returns false.
bool failed(QString* error, const QString& why);
QString cannotWrite(const QString& path, const QString& why);

} // namespace sb::exporttext
