// The printable results: one A4 sheet per round, the table by rank.
#include "exports.h"
#include "exporttext.h"
#include "judgesexport.h"
#include "pdfsheet.h"

#include "contest/judgenames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <climits>

namespace sb {
namespace {

using namespace exporttext;

struct Cell {
    QString text;
    bool dropped = false;
};

// One round's table, sorted by rank: 名次, 序号, 姓名, 单位, the judges, 观众支持, (扣分,) 得分,
// and 名次依据 when a rule of the tie-break chain decided a rank.
struct Table {
    static constexpr int kName = 2;
    static constexpr int kUnit = 3;
    static constexpr int kFirstMark = 4;
    int marksEnd = kFirstMark; // the column after the judges' marks
    QStringList headings;
    QList<QList<Cell>> rows;
    bool anyDropped = false;
};

int rankOf(const RoundResult& round, const ContestantResult& c) {
    bool ok = false;
    const int rank = shownRank(round, c).trimmed().toInt(&ok);
    return ok && rank > 0 ? rank : INT_MAX;
}

Table tableOf(const RoundResult& round) {
    Table t;
    t.headings = {QCoreApplication::translate("Exports", "名次"),
                  QCoreApplication::translate("Exports", "序号"),
                  QCoreApplication::translate("Exports", "姓名"),
                  QCoreApplication::translate("Exports", "单位")};
    int judges = static_cast<int>(round.judges.size());
    for (const ContestantResult& c : round.contestants)
        judges = std::max(judges, static_cast<int>(c.marks.size()));
    for (const QByteArray& judge : judgeNames(round.judges, judges))
        t.headings << shown(judge);
    t.marksEnd = Table::kFirstMark + judges;
    // The rank leads the printed row.
    const QList<ResultColumn> columns = resultColumnsAfterJudges({round}, false);
    for (const ResultColumn column : columns)
        t.headings << resultHeading(column);

    QList<ContestantResult> sorted = round.contestants;
    std::stable_sort(sorted.begin(), sorted.end(), [&round](const auto& a, const auto& b) {
        return std::pair(rankOf(round, a), a.number) < std::pair(rankOf(round, b), b.number);
    });
    for (const ContestantResult& c : sorted) {
        QList<Cell> row{
            {shownRank(round, c)}, {QString::number(c.number)}, {shown(c.name)}, {shown(c.unit)}};
        for (int j = 0; j < judges; ++j) {
            const ContestantResult::Mark mark = c.marks.value(j);
            QString text = shown(mark.text);
            if (mark.droppedHighest)
                text += QString::fromUtf8("↑");
            if (mark.droppedLowest)
                text += QString::fromUtf8("↓");
            const bool dropped = mark.droppedHighest || mark.droppedLowest;
            t.anyDropped = t.anyDropped || dropped;
            row.append({text, dropped});
        }
        for (const ResultColumn column : columns)
            row.append({resultText(column, round, c)});
        t.rows.append(row);
    }
    return t;
}

// Draws wrapped text across the width at top; returns its height.
qreal drawBlock(QPainter& p, const QRectF& page, qreal top, const QFont& font, int flags,
                const QString& text) {
    p.setFont(font);
    const QRectF box(page.left(), top, page.width(), page.bottom() - top);
    QRectF used;
    p.drawText(box, flags | Qt::TextWordWrap, text, &used);
    return used.height();
}

// Draws the items after the lead one after another, starting a new line where the next one
// would not fit, so that no item is split; returns the height used.
qreal drawFlow(QPainter& p, const QRectF& page, qreal top, const QFont& font, const QString& lead,
               const QStringList& items) {
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    const qreal gap = fm.horizontalAdvance(QString::fromUtf8("　"));
    const qreal indent = fm.horizontalAdvance(lead);
    p.drawText(QPointF(page.left(), top + fm.ascent()), lead);
    qreal x = indent;
    qreal y = top;
    for (const QString& item : items) {
        const qreal w = fm.horizontalAdvance(item);
        if (x > indent && x + w > page.width()) {
            x = indent;
            y += fm.lineSpacing();
        }
        p.drawText(QPointF(page.left() + x, y + fm.ascent()), item);
        x += w + gap;
    }
    return y + fm.lineSpacing() - top;
}

// Each column as wide as its widest text (headings are bold).
QList<qreal> columnWidths(const Table& t, QPaintDevice* device, qreal points, qreal pad) {
    const QFontMetricsF plain(pdfFont(points), device);
    const QFontMetricsF bold(pdfFont(points, true), device);
    QList<qreal> widths;
    for (qsizetype c = 0; c < t.headings.size(); ++c) {
        qreal w = bold.horizontalAdvance(t.headings[c]);
        for (const auto& row : t.rows)
            w = std::max(w, plain.horizontalAdvance(row[c].text));
        widths.append(w + 2 * pad);
    }
    return widths;
}

// The judges' columns headed by their numbers in the list above the table instead of their
// headings, for a table too wide with the headings.
Table numberedJudges(Table t) {
    for (qsizetype c = Table::kFirstMark; c < t.marksEnd; ++c)
        t.headings[c] = QString::number(c - Table::kFirstMark + 1);
    return t;
}

qreal sum(const QList<qreal>& values) {
    qreal total = 0;
    for (qreal v : values)
        total += v;
    return total;
}

// When the table is too wide even at the smallest size, name and unit share what the other
// columns leave, and as a last resort every column shrinks alike; texts are then elided.
void fitToWidth(QList<qreal>& widths, qreal width) {
    if (sum(widths) <= width)
        return;
    const qreal elastic = widths[Table::kName] + widths[Table::kUnit];
    const qreal rest = width - (sum(widths) - elastic);
    if (rest >= elastic * 0.25) {
        widths[Table::kName] *= rest / elastic;
        widths[Table::kUnit] *= rest / elastic;
        return;
    }
    const qreal scale = width / sum(widths);
    for (qreal& w : widths)
        w *= scale;
}

// Draws the table at the top of area; returns its bottom.
qreal drawTable(QPainter& p, const QRectF& area, const Table& headed) {
    // The largest size from 11 pt down that fits the width and the height, with the judges'
    // headings down to 7 pt, then with their numbers down to 5 pt.
    Table t;
    qreal points = 11;
    QList<qreal> widths;
    qreal rowHeight = 0;
    qreal pad = 0;
    for (const bool judgeHeadings : {true, false}) {
        t = judgeHeadings ? headed : numberedJudges(headed);
        const qreal smallest = judgeHeadings ? 7 : 5;
        for (points = 11; points >= smallest; points -= 0.5) {
            const QFontMetricsF fm(pdfFont(points), p.device());
            pad = fm.height() * 0.3;
            rowHeight = fm.height() * 1.5;
            widths = columnWidths(t, p.device(), points, pad);
            if (sum(widths) <= area.width() &&
                rowHeight * static_cast<qreal>(t.rows.size() + 1) <= area.height())
                break;
        }
        if (points >= smallest)
            break;
        points = smallest;
    }
    fitToWidth(widths, area.width());
    const qreal tableWidth = std::min(sum(widths), area.width());

    const QFont plain = pdfFont(points);
    QFont struck = plain;
    struck.setStrikeOut(true);
    const QFont bold = pdfFont(points, true);
    const QPen line(QColor(150, 150, 150), 0);

    auto drawRow = [&](qreal top, const QList<Cell>& cells, bool heading) {
        if (heading)
            p.fillRect(QRectF(area.left(), top, tableWidth, rowHeight), QColor(230, 230, 230));
        qreal x = area.left();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QRectF box(x, top, widths[c], rowHeight);
            const bool left = !heading && (c == Table::kName || c == Table::kUnit);
            const QFont& font = heading ? bold : cells[c].dropped ? struck : plain;
            p.setFont(font);
            p.setPen(cells[c].dropped ? QColor(200, 0, 0) : QColor(Qt::black));
            const QRectF inner = box.adjusted(pad, 0, -pad, 0);
            // Cut short only what is wider than the column: eliding measures a little wider
            // than the advance the column was made for.
            const QString text =
                QFontMetricsF(font, p.device())
                    .elidedText(cells[c].text, Qt::ElideRight, inner.width() + pad);
            p.drawText(inner, Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignHCenter), text);
            p.setPen(line);
            p.drawRect(box);
            x += widths[c];
        }
    };

    QList<Cell> headings;
    for (const QString& h : t.headings)
        headings.append({h});
    drawRow(area.top(), headings, true);
    qreal top = area.top() + rowHeight;
    for (const auto& row : t.rows) {
        drawRow(top, row, false);
        top += rowHeight;
    }
    return top;
}

void drawPageNumber(QPainter& p, const QRectF& page, int pageNumber, int pages) {
    p.setPen(QColor(90, 90, 90));
    p.setFont(pdfFont(8));
    p.drawText(
        page, Qt::AlignHCenter | Qt::AlignBottom,
        QCoreApplication::translate("Exports", "第 %1 页，共 %2 页").arg(pageNumber).arg(pages));
}

void drawRound(QPainter& p, const QRectF& page, const RoundResult& round, int pageNumber,
               int pages) {
    p.setPen(Qt::black);
    qreal top = page.top();
    const QString title = shown(round.title);
    top += drawBlock(p, page, top, pdfFont(20, true), Qt::AlignHCenter,
                     title.isEmpty() ? QCoreApplication::translate("Exports", "成绩") : title);
    const QString when =
        round.closedMs == 0
            ? QCoreApplication::translate("Exports", "进行中 (in progress)")
            : QDateTime::fromMSecsSinceEpoch(round.closedMs).toString("yyyy-MM-dd HH:mm:ss");
    top += drawBlock(
        p, page, top, pdfFont(11), Qt::AlignHCenter,
        QCoreApplication::translate("Exports", "第 %1 轮　　%2").arg(round.round).arg(when));

    const Table table = tableOf(round);
    QStringList judges;
    const qsizetype judged = table.headings.size() - Table::kFirstMark - 2;
    for (qsizetype j = 0; j < judged; ++j)
        judges << QStringLiteral("%1 %2").arg(j + 1).arg(table.headings[Table::kFirstMark + j]);
    if (judges.isEmpty())
        judges << QCoreApplication::translate("Exports", "无");
    top += page.height() * 0.01;
    top += drawFlow(p, page, top, pdfFont(10), QCoreApplication::translate("Exports", "评委："),
                    judges);
    top += page.height() * 0.015;

    // Room below the table for the legend and the page number.
    const qreal footer = QFontMetricsF(pdfFont(9), p.device()).height() * 3;
    const QRectF area(page.left(), top, page.width(), page.bottom() - footer - top);
    const qreal below = drawTable(p, area, table);

    p.setPen(QColor(90, 90, 90));
    if (table.anyDropped)
        drawBlock(p, page, below + page.height() * 0.005, pdfFont(9), Qt::AlignLeft,
                  QCoreApplication::translate(
                      "Exports", "红色划去的分数不计：↑ 去掉的最高分　↓ 去掉的最低分"));
    drawPageNumber(p, page, pageNumber, pages);
}

// The round's judges' report on the page after its table, for the organiser who prints it.
void drawJudgesReportPage(QPainter& p, const QRectF& page, const RoundResult& round,
                          const JudgesReport& report, int pageNumber, int pages) {
    const qreal footer = QFontMetricsF(pdfFont(9), p.device()).height() * 2;
    drawJudgesPage(p, page.adjusted(0, 0, 0, -footer), round, report);
    drawPageNumber(p, page, pageNumber, pages);
}

// The scoring sheets' breakdown of a round, contestant by contestant: one row a judge's mark
// given on the sheet, its values under their criteria. In pages of a number of rows that
// stays readable; none for a round without a sheet.
QList<Table> breakdownTables(const RoundResult& round) {
    constexpr qsizetype kRowsPerPage = 40;
    QList<Table> pages;
    if (round.criteria.isEmpty())
        return pages;
    Table t;
    t.headings = {QCoreApplication::translate("Exports", "序号"),
                  QCoreApplication::translate("Exports", "评委"),
                  QCoreApplication::translate("Exports", "姓名"),
                  QCoreApplication::translate("Exports", "评委总分")};
    for (const QByteArray& criterion : round.criteria)
        t.headings << shown(criterion);
    QList<QList<Cell>> rows;
    for (const ContestantResult& c : round.contestants) {
        const QList<QByteArray> names =
            judgeNames(round.judges, std::max(round.judges.size(), c.marks.size()));
        for (qsizetype j = 0; j < c.marks.size(); ++j) {
            const ContestantResult::Mark& mark = c.marks[j];
            if (mark.values.isEmpty())
                continue;
            QList<Cell> row{{QString::number(c.number)},
                            {shown(names.value(j))},
                            {shown(c.name)},
                            {shown(mark.text)}};
            for (qsizetype k = 0; k < round.criteria.size(); ++k)
                row.append({shown(mark.values.value(k))});
            rows.append(row);
        }
    }
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerPage) {
        t.rows = rows.mid(from, kRowsPerPage);
        pages.append(t);
    }
    return pages;
}

void drawBreakdownPage(QPainter& p, const QRectF& page, const RoundResult& round,
                       const Table& table, int pageNumber, int pages) {
    p.setPen(Qt::black);
    qreal top = page.top();
    top += drawBlock(p, page, top, pdfFont(16, true), Qt::AlignHCenter,
                     QCoreApplication::translate("Exports", "第 %1 轮　评分明细").arg(round.round));
    top += page.height() * 0.015;
    const qreal footer = QFontMetricsF(pdfFont(9), p.device()).height() * 2;
    drawTable(p, QRectF(page.left(), top, page.width(), page.bottom() - footer - top), table);
    drawPageNumber(p, page, pageNumber, pages);
}

} // namespace

bool writeResultsPdf(const QList<RoundResult>& rounds, const QString& path, QString* error) {
    return writePdf(
        path, QCoreApplication::translate("Exports", "成绩"), QMarginsF(15, 15, 15, 12),
        [&rounds](QPainter& painter, QPdfWriter& pdf, const QRectF& page) {
            if (rounds.isEmpty()) {
                painter.setFont(pdfFont(14));
                painter.drawText(page, Qt::AlignHCenter | Qt::AlignTop,
                                 QCoreApplication::translate("Exports", "没有成绩"));
            }
            const QList<JudgesReport> reports = judgesReportsOf(rounds);
            QList<QList<Table>> breakdowns;
            int pages = static_cast<int>(rounds.size()) * 2;
            for (const RoundResult& r : rounds) {
                breakdowns.append(breakdownTables(r));
                pages += static_cast<int>(breakdowns.back().size());
            }
            int pageNumber = 0;
            for (int i = 0; i < rounds.size(); ++i) {
                if (i > 0)
                    pdf.newPage();
                drawRound(painter, page, rounds[i], ++pageNumber, pages);
                pdf.newPage();
                drawJudgesReportPage(painter, page, rounds[i], reports[i], ++pageNumber, pages);
                for (const Table& breakdown : breakdowns[i]) {
                    pdf.newPage();
                    drawBreakdownPage(painter, page, rounds[i], breakdown, ++pageNumber, pages);
                }
            }
        },
        error);
}

} // namespace sb
