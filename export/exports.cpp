#include "exports.h"

#include "exporttext.h"

#include "contest/judgenames.h"
#include "core/durablefile.h"
#include "core/gbk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>

namespace sb {
namespace exporttext {

// A text of the contest as a cell shows it. Control characters other than line breaks and
// tabs (a datagram may hold a zero byte) become their visible pictures, so no sheet program
// cuts the cell short.
QString shown(QByteArrayView bytes) {
    QString text = gbk::decode(bytes);
    // The pictures start at U+2400 in the order of the control characters, so adding the code
    // finds the right one: 0x00 becomes U+2400 and 0x1B becomes U+241B.
    for (QChar& ch : text)
        if (ch.unicode() < 0x20 && ch != u'\n' && ch != u'\r' && ch != u'\t')
            ch = QChar(0x2400 + ch.unicode());
    return text;
}

QString shownScore(const RoundResult& round, const ContestantResult& c) {
    return round.computed ? shown(c.score) : QCoreApplication::translate("Exports", "未计算");
}

// The empty text of a round not computed is no number, so the printed table's rankOf treats its
// contestants as unranked and falls back to their numbers.
QString shownRank(const RoundResult& round, const ContestantResult& c) {
    return round.computed ? shown(c.rank) : QString();
}

bool anyDeduction(const RoundResult& round) {
    return std::any_of(round.contestants.begin(), round.contestants.end(),
                       [](const ContestantResult& c) { return !c.deducted.isEmpty(); });
}

bool anyDeduction(const QList<RoundResult>& rounds) {
    return std::any_of(rounds.begin(), rounds.end(),
                       [](const RoundResult& r) { return anyDeduction(r); });
}

bool anyTimeUsed(const QList<RoundResult>& rounds) {
    for (const RoundResult& r : rounds)
        for (const ContestantResult& c : r.contestants)
            if (!c.timeUsed.isEmpty())
                return true;
    return false;
}

QString shownRankBasis(const RoundResult& round, const ContestantResult& c) {
    return round.computed ? shown(c.rankBasis) : QString();
}

bool anyRankBasis(const QList<RoundResult>& rounds) {
    for (const RoundResult& r : rounds)
        for (const ContestantResult& c : r.contestants)
            if (!shownRankBasis(r, c).isEmpty())
                return true;
    return false;
}

QList<ResultColumn> resultColumnsAfterJudges(const QList<RoundResult>& rounds, bool withRank) {
    QList<ResultColumn> columns{ResultColumn::Votes};
    if (anyTimeUsed(rounds))
        columns << ResultColumn::TimeUsed;
    if (anyDeduction(rounds))
        columns << ResultColumn::Deducted;
    columns << ResultColumn::Score;
    if (withRank)
        columns << ResultColumn::Rank;
    if (anyRankBasis(rounds))
        columns << ResultColumn::RankBasis;
    return columns;
}

QString resultHeading(ResultColumn column) {
    switch (column) {
    case ResultColumn::Votes:
        return QCoreApplication::translate("Exports", "观众支持");
    case ResultColumn::TimeUsed:
        return QCoreApplication::translate("Exports", "用时");
    case ResultColumn::Deducted:
        return QCoreApplication::translate("Exports", "扣分");
    case ResultColumn::Score:
        return QCoreApplication::translate("Exports", "得分");
    case ResultColumn::Rank:
        return QCoreApplication::translate("Exports", "名次");
    case ResultColumn::RankBasis:
        return QCoreApplication::translate("Exports", "名次依据");
    }
    return {};
}

QString resultText(ResultColumn column, const RoundResult& round, const ContestantResult& c) {
    switch (column) {
    case ResultColumn::Votes:
        return shown(c.votes);
    case ResultColumn::TimeUsed:
        return shown(c.timeUsed);
    case ResultColumn::Deducted:
        return shown(c.deducted);
    case ResultColumn::Score:
        return shownScore(round, c);
    case ResultColumn::Rank:
        return shownRank(round, c);
    case ResultColumn::RankBasis:
        return shownRankBasis(round, c);
    }
    return {};
}

// Returns false so that a writer can report and leave in one statement.
bool failed(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

namespace {
std::optional<BoardLanguage>& failureLanguage() {
    static std::optional<BoardLanguage> language;
    return language;
}
} // namespace

QString failureText(const char* source) {
    const std::optional<BoardLanguage>& language = failureLanguage();
    return language ? translateIn(*language, "Exports", source)
                    : QCoreApplication::translate("Exports", source);
}

QString cannotWrite(const QString& path, const QString& why) {
    return failureText(QT_TRANSLATE_NOOP("Exports", "无法写入 %1：%2")).arg(path, why);
}

QStringList historyHeadings() {
    return {QCoreApplication::translate("Exports", "编号"),
            QCoreApplication::translate("Exports", "时间(UTC)"),
            QCoreApplication::translate("Exports", "轮次"),
            QCoreApplication::translate("Exports", "来源"),
            QCoreApplication::translate("Exports", "类别"),
            QCoreApplication::translate("Exports", "选手"),
            QCoreApplication::translate("Exports", "评委"),
            QCoreApplication::translate("Exports", "命令"),
            QCoreApplication::translate("Exports", "撤销"),
            QCoreApplication::translate("Exports", "影响")};
}

// Cells match historyHeadings by position alone, so a column added or moved in one must change in
// the other. A contestant or undone change of 0 means none.
QStringList historyFields(const RecordedChange& c) {
    const QString time =
        QDateTime::fromMSecsSinceEpoch(c.timeMs).toUTC().toString(Qt::ISODateWithMs);
    return {QString::number(c.id),
            time,
            QString::number(c.round),
            c.source,
            c.kind,
            c.contestant == 0 ? QString() : QString::number(c.contestant),
            shown(judgeOf(c)),
            shown(c.command),
            c.undoes == 0 ? QString() : QString::number(c.undoes),
            effectText(c.effects)};
}

} // namespace exporttext

void tellExportFailuresIn(std::optional<BoardLanguage> language) {
    exporttext::failureLanguage() = language;
}

namespace {

// Declared ahead because appendCsvRow needs it before its body, which stands with the private
// helpers below.
QString csvField(const QString& text);

} // namespace

// An empty field still gets its comma, which keeps later cells under their headings.
void exporttext::appendCsvRow(QString& csv, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += u',';
        csv += csvField(fields[i]);
    }
    csv += QStringLiteral("\r\n");
}

bool exporttext::writeCsv(const QString& path, const QString& csv, QString* error) {
    QString why;
    if (!durable::replace(path, QByteArray("\xEF\xBB\xBF") + csv.toUtf8(), &why))
        return failed(error, cannotWrite(path, why));
    return true;
}

namespace {

using namespace exporttext;

// A number as a spreadsheet reads one: a sign, digits with or without a decimal point (".5"
// too), and an exponent, nothing else. "-", "-1e", "+86 138…" and "-inf" are not numbers.
bool plainNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

// Office programs take a field that starts with one of these as a formula, quoted or not
// (OWASP's CSV injection): such a field is written after a "'", which they show as text.
bool startsLikeFormula(QStringView text) {
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    const bool formula = first == u'=' || first == u'+' || first == u'-' || first == u'@' ||
                         first == u'\t' || first == u'\r';
    return formula && !plainNumber(text);
}

QString csvField(const QString& text) {
    const QString field = startsLikeFormula(text) ? u'\'' + text : text;
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\r') &&
        !field.contains(u'\n'))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString dropNote(const ContestantResult::Mark& mark) {
    QString note;
    if (mark.droppedHighest)
        note += QCoreApplication::translate("Exports", "（去掉最高分）");
    if (mark.droppedLowest)
        note += QCoreApplication::translate("Exports", "（去掉最低分）");
    return note;
}

} // namespace

QString effectText(const QList<KeyEffect>& effects) {
    const QString absent = QString::fromUtf8("—");
    QStringList parts;
    for (const KeyEffect& e : effects) {
        const QString before = e.before ? shown(*e.before) : absent;
        const QString after = e.after ? shown(*e.after) : absent;
        // All four texts go into one arg call. Chained calls would take a "%1" inside a contest
        // text for a placeholder.
        parts << QString::fromUtf8("[%1]%2: %3 → %4")
                     .arg(shown(e.section), shown(e.name), before, after);
    }
    return parts.join(QStringLiteral("; "));
}

bool writeResultsCsv(const QList<RoundResult>& rounds, const QString& path, QString* error) {
    qsizetype judges = 0;
    for (const RoundResult& r : rounds) {
        judges = std::max(judges, r.judges.size());
        for (const ContestantResult& c : r.contestants)
            judges = std::max(judges, c.marks.size());
    }
    const QList<ResultColumn> columns = resultColumnsAfterJudges(rounds, true);
    QString csv;
    QStringList header{QCoreApplication::translate("Exports", "轮次"),
                       QCoreApplication::translate("Exports", "序号"),
                       QCoreApplication::translate("Exports", "姓名"),
                       QCoreApplication::translate("Exports", "单位")};
    for (qsizetype j = 0; j < judges; ++j)
        header << QCoreApplication::translate("Exports", "评委%1").arg(j + 1);
    for (const ResultColumn column : columns)
        header << resultHeading(column);
    appendCsvRow(csv, header);

    for (const RoundResult& r : rounds) {
        for (const ContestantResult& c : r.contestants) {
            QStringList row{QString::number(r.round), QString::number(c.number), shown(c.name),
                            shown(c.unit)};
            const qsizetype roundJudges = std::max(r.judges.size(), c.marks.size());
            const QList<QByteArray> names = judgeNames(r.judges, roundJudges);
            for (qsizetype j = 0; j < judges; ++j) {
                if (j >= roundJudges) {
                    row << QString();
                    continue;
                }
                // The column's heading calls its judge 评委N; a cell says a name that differs.
                const ContestantResult::Mark mark = c.marks.value(j);
                QString cell = names[j] == numberedJudge(static_cast<int>(j) + 1)
                                   ? QString()
                                   : shown(names[j]) + QString::fromUtf8("：");
                row << cell + shown(mark.text) + dropNote(mark);
            }
            for (const ResultColumn column : columns)
                row << resultText(column, r, c);
            appendCsvRow(csv, row);
        }
    }
    return writeCsv(path, csv, error);
}

// Rows keep the order of the list, and an empty list still gives a file with its heading row.
bool writeHistoryCsv(const QList<RecordedChange>& changes, const QString& path, QString* error) {
    QString csv;
    appendCsvRow(csv, historyHeadings());
    for (const RecordedChange& c : changes)
        appendCsvRow(csv, historyFields(c));
    return writeCsv(path, csv, error);
}

} // namespace sb
