#pragma once
// The judges' report as files, for the organiser: a sheet with one row per judge per round,
// and a page per round in the printable results.
#include "contest/judgesreport.h"

#include <QList>
#include <QString>

class QPainter;
class QRectF;

namespace sb {

// UTF-8 with a BOM, comma separated, CRLF line ends, under one header row:
//
//   轮次,评委序号,评委,评分数,平均偏差,均方根偏差,排名相关,异常分数
//
// Figures with four decimals; a figure that is not given (no marks, too few for the
// agreement) is an empty cell. 异常分数 counts the judge's flagged marks.
bool writeJudgesCsv(const QList<JudgesReport>& reports, const QString& path, QString* error);

// Draws a round's report on one page: the judges' table, then the flagged marks with
// contestant, judge, mark and reference.
void drawJudgesPage(QPainter& painter, const QRectF& page, const RoundResult& round,
                    const JudgesReport& report);

// A figure as the report shows it: four decimals, empty when not given.
QString judgesFigure(const std::optional<double>& value);

} // namespace sb
