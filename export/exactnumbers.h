#pragma once
// Numbers in a workbook as the board has them. libxlsxwriter prints every number with 16
// significant digits ("%.16G"), so the mark 9.2 is stored as 9.199999999999999 and a program
// that compares exactly finds it is not 9.2. The workbook's sheets are rewritten after it is
// closed, each number in the shortest text that reads back as the same double.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace sb {

// The shortest text that reads back as exactly v ("9.2", "8.655", "1e+21"); v is finite.
QByteArray shortestNumberText(double v);

// A cell's reference as a sheet names it: row 0, column 0 is "A1".
QByteArray cellReference(int row, int column);

// The numbers of one sheet: a cell's reference and the text its value is to have.
using SheetNumbers = QHash<QByteArray, QByteArray>;

// Copies the workbook at `from` to `to` (both names as the platform's file functions take them),
// the numbers of sheet i + 1 (xl/worksheets/sheet<i + 1>.xml) replaced by numbers[i]. Every
// number must be found once, as a value cell; false, with why, otherwise.
bool rewriteNumbers(const QByteArray& from, const QByteArray& to,
                    const QList<SheetNumbers>& numbers, QString* error);

} // namespace sb
