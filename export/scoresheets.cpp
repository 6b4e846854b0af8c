// The scoring sheets' breakdown: contestant × judge × criterion, for the CSV and the workbook.
#include "exports.h"
#include "exporttext.h"

#include "contest/judgenames.h"

#include <QCoreApplication>

namespace sb {

QStringList exporttext::scoresheetHeadings() {
    return {QCoreApplication::translate("Exports", "轮次"),
            QCoreApplication::translate("Exports", "序号"),
            QCoreApplication::translate("Exports", "姓名"),
            QCoreApplication::translate("Exports", "评委"),
            QCoreApplication::translate("Exports", "评分项"),
            QCoreApplication::translate("Exports", "分数"),
            QCoreApplication::translate("Exports", "评委总分")};
}

bool exporttext::scoresheetNumberColumn(int column) {
    return column == 0 || column == 1 || column == 5 || column == 6;
}

QList<QStringList> exporttext::scoresheetRows(const RoundResult& r) {
    QList<QStringList> rows;
    for (const ContestantResult& c : r.contestants) {
        const QList<QByteArray> names =
            judgeNames(r.judges, std::max(r.judges.size(), c.marks.size()));
        for (qsizetype j = 0; j < c.marks.size(); ++j) {
            const ContestantResult::Mark& mark = c.marks[j];
            if (mark.text.isEmpty())
                continue;
            const QStringList who{QString::number(r.round), QString::number(c.number),
                                  shown(c.name), shown(names.value(j))};
            if (mark.values.isEmpty()) {
                rows.append(who + QStringList{QString(), QString(), shown(mark.text)});
                continue;
            }
            for (qsizetype k = 0; k < mark.values.size(); ++k)
                rows.append(who + QStringList{shown(r.criteria.value(k)), shown(mark.values[k]),
                                              shown(mark.text)});
        }
    }
    return rows;
}

bool writeScoresheetsCsv(const QList<RoundResult>& rounds, const QString& path, QString* error) {
    using namespace exporttext;
    QString csv;
    appendCsvRow(csv, scoresheetHeadings());
    for (const RoundResult& r : rounds)
        for (const QStringList& row : scoresheetRows(r))
            appendCsvRow(csv, row);
    return writeCsv(path, csv, error);
}

} // namespace sb
