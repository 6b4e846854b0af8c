#pragma once
// What the results sheets share: contest texts as cells show them, and how a failed write is
// reported.
#include "contest/change.h"
#include "contest/results.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace sb::exporttext {

QString shown(QByteArrayView bytes);
// A contestant's score and rank as exported: a round the host has not computed yet says so
// and ranks nobody.
QString shownScore(const RoundResult& round, const ContestantResult& c);
QString shownRank(const RoundResult& round, const ContestantResult& c);
// Whether points were taken off anyone: only then do the results have a 扣分 column, before
// 得分, so results without any read as they always did.
bool anyDeduction(const RoundResult& round);
bool anyDeduction(const QList<RoundResult>& rounds);
// Whether anyone of these rounds was timed on the performance clock: only then do the results
// have a 用时 column, before 扣分, so that a contest without the clock exports what it did.
bool anyTimeUsed(const QList<RoundResult>& rounds);
// The rule that decided the rank among equal scores (名次依据); empty when none did.
QString shownRankBasis(const RoundResult& round, const ContestantResult& c);
// Whether a rule decided any rank of these rounds: only then do the results have a 名次依据
// column, so that a contest without a tie-break chain exports the files it always did.
bool anyRankBasis(const QList<RoundResult>& rounds);
// The results' columns after the judges', in their order; a column that only some results need
// (用时, 扣分, 名次依据) is there only when one of these rounds needs it, and 名次 only when asked
// for (the printed sheet has it first). Every results file reads its columns from here.
enum class ResultColumn { Votes, TimeUsed, Deducted, Score, Rank, RankBasis };
QList<ResultColumn> resultColumnsAfterJudges(const QList<RoundResult>& rounds, bool withRank);
QString resultHeading(ResultColumn column);
QString resultText(ResultColumn column, const RoundResult& round, const ContestantResult& c);
// The history's columns, and one change's cells under them (the time in UTC with milliseconds).
QStringList historyHeadings();
QStringList historyFields(const RecordedChange& change);
// The scoring sheets' breakdown: one row per criterion of each mark given on the sheet, and
// one row for a mark given whole (no criterion, no value), under these columns.
QStringList scoresheetHeadings();
QList<QStringList> scoresheetRows(const RoundResult& round);
// The columns of those rows that hold numbers (round, number, value, the judge's mark).
bool scoresheetNumberColumn(int column);
// A CSV row as spreadsheets read it (quoted where needed, CRLF), appended to the sheet. Every
// CSV the board writes goes through it: a field that an office program would take as a formula
// (it starts with = + - @, a tab or a CR and is not a plain number such as -0.5) is written
// after a "'".
void appendCsvRow(QString& csv, const QStringList& fields);
// Replaces the file whole with the sheet, as UTF-8 with a BOM: a failed write leaves the old one.
bool writeCsv(const QString& path, const QString& csv, QString* error);
// Sets *error (when given) and returns false.
bool failed(QString* error, const QString& why);
// A failure's text (marked with QT_TRANSLATE_NOOP("Exports", …)) in the failures' language.
QString failureText(const char* source);
QString cannotWrite(const QString& path, const QString& why);

} // namespace sb::exporttext
