#include "judgesexport.h"

#include "exporttext.h"
#include "pdfsheet.h"

#include "core/durablefile.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace sb {
namespace {

using namespace exporttext;

// Matches by the judge's position rather than the name, so judges with equal or empty names are
// counted apart.
int flaggedOf(const JudgesReport& report, int judge) {
    int count = 0;
    for (const FlaggedMark& f : report.flagged)
        count += f.judge == judge ? 1 : 0;
    return count;
}

// The number is filled in before the name, so a "%1" within a name is never taken for a
// placeholder.
QString contestantText(const FlaggedMark& f) {
    const QString name = shown(f.contestantName);
    return name.isEmpty() ? QString::number(f.contestant)
                          : QStringLiteral("%1 %2").arg(f.contestant).arg(name);
}

QString decimals(double value) {
    // No "-0.0000" for a figure that rounds to nothing.
    const double rounded = std::round(value * 10000.0) / 10000.0;
    // Minus zero compares equal to 0.0 and is swapped for plain zero: -0.00003 becomes round(-0.3)
    // = -0, shown as 0.0000, while -0.00007 becomes -0.0001.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 4);
}

// A table of texts in the width at top, columns as wide as their widest text; returns its
// bottom. Rows that do not fit above bottom are left out and counted in the last line.
qreal drawTextTable(QPainter& p, const QRectF& page, qreal top, const QStringList& headings,
                    const QList<QStringList>& rows) {
    qreal points = 10;
    const auto heightOf = [&p](qreal pt) {
        return QFontMetricsF(pdfFont(pt), p.device()).height() * 1.5;
    };
    // Smaller type for a long list, down to a size still read on paper.
    while (points > 6 &&
           top + heightOf(points) * static_cast<qreal>(rows.size() + 1) > page.bottom())
        points -= 0.5;
    const QFont plain = pdfFont(points);
    const QFont bold = pdfFont(points, true);
    const QFontMetricsF fm(plain, p.device());
    const QFontMetricsF fmBold(bold, p.device());
    const qreal pad = fm.height() * 0.3;
    const qreal rowHeight = heightOf(points);
    QList<qreal> widths;
    for (qsizetype c = 0; c < headings.size(); ++c) {
        qreal w = fmBold.horizontalAdvance(headings[c]);
        for (const QStringList& row : rows)
            w = std::max(w, fm.horizontalAdvance(row.value(c)));
        widths.append(w + 2 * pad);
    }
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    if (total > page.width())
        for (qreal& w : widths)
            w *= page.width() / total;

    const QPen line(QColor(150, 150, 150), 0);
    auto drawRow = [&](qreal y, const QStringList& cells, bool heading) {
        qreal x = page.left();
        for (qsizetype c = 0; c < widths.size(); ++c) {
            const QRectF box(x, y, widths[c], rowHeight);
            if (heading)
                p.fillRect(box, QColor(230, 230, 230));
            p.setFont(heading ? bold : plain);
            p.setPen(Qt::black);
            const QRectF inner = box.adjusted(pad, 0, -pad, 0);
            p.drawText(inner, Qt::AlignVCenter | Qt::AlignHCenter,
                       QFontMetricsF(p.font(), p.device())
                           .elidedText(cells.value(c), Qt::ElideRight, inner.width() + pad));
            p.setPen(line);
            p.drawRect(box);
            x += widths[c];
        }
    };
    drawRow(top, headings, true);
    qreal y = top + rowHeight;
    qsizetype drawn = 0;
    for (const QStringList& row : rows) {
        if (y + rowHeight * 2 > page.bottom() && drawn + 1 < rows.size())
            break;
        drawRow(y, row, false);
        y += rowHeight;
        ++drawn;
    }
    if (drawn < rows.size()) {
        p.setFont(plain);
        p.setPen(Qt::black);
        p.drawText(
            QPointF(page.left(), y + fm.ascent()),
            QCoreApplication::translate("Exports", "另有 %1 条未列出").arg(rows.size() - drawn));
        y += rowHeight;
    }
    return y;
}

// Returns the bottom of the area the text really took, so a title or explanation that wraps pushes
// down what follows instead of being drawn over.
qreal drawLine(QPainter& p, const QRectF& page, qreal top, const QFont& font, int flags,
               const QString& text) {
    p.setFont(font);
    p.setPen(Qt::black);
    QRectF used;
    p.drawText(QRectF(page.left(), top, page.width(), page.bottom() - top),
               flags | Qt::TextWordWrap, text, &used);
    return top + used.height();
}

} // namespace

// A missing figure stays empty so that it cannot be read as a true 0.0000.
QString judgesFigure(const std::optional<double>& value) {
    return value ? decimals(*value) : QString();
}

bool writeJudgesCsv(const QList<JudgesReport>& reports, const QString& path, QString* error) {
    QString csv;
    appendCsvRow(csv, {QCoreApplication::translate("Exports", "轮次"),
                       QCoreApplication::translate("Exports", "评委序号"),
                       QCoreApplication::translate("Exports", "评委"),
                       QCoreApplication::translate("Exports", "评分数"),
                       QCoreApplication::translate("Exports", "平均偏差"),
                       QCoreApplication::translate("Exports", "均方根偏差"),
                       QCoreApplication::translate("Exports", "排名相关"),
                       QCoreApplication::translate("Exports", "异常分数")});
    for (const JudgesReport& r : reports)
        for (const JudgeFigures& j : r.judges)
            appendCsvRow(csv,
                         {QString::number(r.round), QString::number(j.position), shown(j.name),
                          QString::number(j.marks), judgesFigure(j.bias), judgesFigure(j.spread),
                          judgesFigure(j.agreement), QString::number(flaggedOf(r, j.position))});
    return writeCsv(path, csv, error);
}

void drawJudgesPage(QPainter& p, const QRectF& page, const RoundResult& round,
                    const JudgesReport& report) {
    qreal top = page.top();
    const QString title = shown(round.title);
    top = drawLine(
        p, page, top, pdfFont(18, true), Qt::AlignHCenter,
        QCoreApplication::translate("Exports", "%1　评委报告")
            .arg(title.isEmpty() ? QCoreApplication::translate("Exports", "成绩") : title));
    top = drawLine(p, page, top, pdfFont(11), Qt::AlignHCenter,
                   QCoreApplication::translate("Exports", "第 %1 轮").arg(round.round));
    top += page.height() * 0.01;
    top = drawLine(p, page, top, pdfFont(9), Qt::AlignLeft,
                   QCoreApplication::translate(
                       "Exports",
                       "参考分：选手所得全部分数（含去掉的分数）的中位数，少于 3 个分数的选手不计。"
                       "偏差 = 分数 − 参考分。平均偏差、均方根偏差按该评委的偏差计算；排名相关为"
                       "该评委的分数与选手得分的 Spearman 等级相关（至少 3 名已计算得分的选手）。"
                       "离散度 s = 1.4826 × 偏差绝对值的中位数 = %1；|偏差| ≥ max(3s, 最高分值 %2 "
                       "的 5%) = %3 的分数列为异常。")
                       .arg(decimals(report.robustSpread))
                       .arg(report.highestAllowedMark)
                       .arg(decimals(report.flagThreshold)));
    top += page.height() * 0.015;

    QList<QStringList> judges;
    for (const JudgeFigures& j : report.judges)
        judges.append({QString::number(j.position), shown(j.name), QString::number(j.marks),
                       judgesFigure(j.bias), judgesFigure(j.spread), judgesFigure(j.agreement),
                       QString::number(flaggedOf(report, j.position))});
    const QRectF half(page.left(), top, page.width(), page.top() + page.height() * 0.6 - top);
    if (judges.isEmpty())
        top = drawLine(p, page, top, pdfFont(10), Qt::AlignLeft,
                       QCoreApplication::translate("Exports", "本轮没有评委。"));
    else
        top = drawTextTable(p, half, top,
                            {QCoreApplication::translate("Exports", "序号"),
                             QCoreApplication::translate("Exports", "评委"),
                             QCoreApplication::translate("Exports", "评分数"),
                             QCoreApplication::translate("Exports", "平均偏差"),
                             QCoreApplication::translate("Exports", "均方根偏差"),
                             QCoreApplication::translate("Exports", "排名相关"),
                             QCoreApplication::translate("Exports", "异常分数")},
                            judges);

    top += page.height() * 0.02;
    top = drawLine(p, page, top, pdfFont(12, true), Qt::AlignLeft,
                   QCoreApplication::translate("Exports", "异常分数"));
    top += page.height() * 0.005;
    if (report.flagged.isEmpty()) {
        drawLine(p, page, top, pdfFont(10), Qt::AlignLeft,
                 QCoreApplication::translate("Exports", "无"));
        return;
    }
    QList<QStringList> flagged;
    for (const FlaggedMark& f : report.flagged)
        flagged.append({contestantText(f), shown(f.judgeName), shown(f.mark), decimals(f.reference),
                        decimals(f.deviation)});
    drawTextTable(p, page, top,
                  {QCoreApplication::translate("Exports", "选手"),
                   QCoreApplication::translate("Exports", "评委"),
                   QCoreApplication::translate("Exports", "分数"),
                   QCoreApplication::translate("Exports", "参考分"),
                   QCoreApplication::translate("Exports", "偏差")},
                  flagged);
}

} // namespace sb
