#include "linksheet.h"

#include "board/qrcode.h"
#include "contest/judgenames.h"
#include "core/gbk.h"
#include "export/pdfsheet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace sb {
namespace {

// Drawn as filled runs of modules rather than as a picture, so that no viewer or printer
// blurs the modules' edges.
void drawQrCode(QPainter& p, const QRectF& square, const QString& text) {
    // Without an image the square stays empty, and the card still carries the address in print.
    const QImage code = qrCodeImage(text);
    if (code.isNull())
        return;
    // One image pixel is one module, so a code 30 pixels wide in a square of 90 units gets modules
    // of 3 units.
    const qreal module = square.width() / code.width();
    p.fillRect(square, Qt::white);
    for (int y = 0; y < code.height(); ++y) {
        // Each pixel is read as one byte, where 0 is dark and anything else is light.
        const uchar* line = code.constScanLine(y);
        // The loop has no step of its own: a light pixel moves x by one, a dark run moves it to
        // the run's end. The bytes 0 0 1 0 give a rectangle two modules wide at 0 and one a single
        // module wide at 3.
        for (int x = 0; x < code.width();) {
            if (line[x] != 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < code.width() && line[x] == 0)
                ++x;
            p.fillRect(QRectF(square.left() + start * module, square.top() + y * module,
                              (x - start) * module, module),
                       Qt::black);
        }
    }
}

// The address on one line at the largest size from 9 pt down to 6 pt that fits, else wrapped
// at 6 pt.
void drawAddress(QPainter& p, const QRectF& box, const QString& address) {
    qreal points = 9;
    // Tries 9, 8.5 and so on to 6.5 and stops at the first that fits; 6 is taken unmeasured, as
    // wrapping then handles any length. Measuring against the painter's device gives widths in the
    // units of the box.
    for (; points > 6; points -= 0.5)
        if (QFontMetricsF(pdfFont(points), p.device()).horizontalAdvance(address) <= box.width())
            break;
    p.setFont(pdfFont(points));
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, address);
}

void drawCard(QPainter& p, const QRectF& card, const TerminalLink& link, const QString& heading,
              qreal headingPoints) {
    p.setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine)); // where to cut
    p.drawRect(card);
    const qreal pad = card.width() * 0.05;
    const QRectF inner = card.adjusted(pad, pad, -pad, -pad);
    p.setPen(Qt::black);
    qreal top = inner.top();
    QRectF used;
    p.setFont(pdfFont(headingPoints, true));
    p.drawText(QRectF(inner.left(), top, inner.width(), inner.height()),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, heading, &used);
    top += used.height();
    p.setFont(pdfFont(headingPoints * 0.55));
    p.setPen(QColor(80, 80, 80));
    p.drawText(QRectF(inner.left(), top, inner.width(), inner.height()),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, linkPurpose(link), &used);
    top += used.height() + pad * 0.5;

    // The address at the bottom, the code as large as the rest allows.
    p.setPen(Qt::black);
    const QString address = linkText(link);
    const qreal addressHeight = QFontMetricsF(pdfFont(6), p.device()).lineSpacing() * 3;
    const qreal side = std::min(inner.width(), inner.bottom() - addressHeight - pad * 0.5 - top);
    if (side > 0)
        drawQrCode(p, QRectF(inner.center().x() - side / 2, top, side, side), address);
    drawAddress(p,
                QRectF(inner.left(), top + std::max<qreal>(side, 0) + pad * 0.5, inner.width(),
                       addressHeight),
                address);
}

} // namespace

QList<QByteArray> judgeHeadingsOf(const QList<TerminalLink>& links) {
    QList<QByteArray> headings;
    for (const TerminalLink& link : links)
        if (link.role == TerminalLink::Role::Judge && link.judge >= 1) {
            if (headings.size() < link.judge)
                headings.resize(link.judge);
            headings[link.judge - 1] = gbk::encode(link.heading);
        }
    return headings;
}

QStringList linkHeadings(const QList<TerminalLink>& links) {
    const QList<QByteArray> judges = judgeNames(judgeHeadingsOf(links));
    QStringList headings;
    for (const TerminalLink& link : links)
        if (link.role == TerminalLink::Role::Judge && link.judge >= 1)
            // A column without a name is called by its number, in the operator's language.
            headings
                << (namesNobody(judges[link.judge - 1]) ||
                            judges[link.judge - 1] == numberedJudge(link.judge)
                        ? QCoreApplication::translate("sb::LinkSheet", "评委%1").arg(link.judge)
                        : gbk::decode(judges[link.judge - 1]));
        else
            headings << (link.heading.isEmpty() ? link.label : link.heading);
    return headings;
}

QString linkPurpose(const TerminalLink& link) {
    return link.purpose;
}

QString linkText(const TerminalLink& link) {
    return link.url.toString(QUrl::FullyEncoded);
}

bool writeLinkSheetPdf(const QList<TerminalLink>& links, const QString& path, QString* error) {
    return writePdf(
        path, QCoreApplication::translate("sb::LinkSheet", "终端链接"), QMarginsF(12, 12, 12, 12),
        [&links, headings = linkHeadings(links)](QPainter& p, QPdfWriter&, const QRectF& page) {
            QRectF used;
            p.setFont(pdfFont(18, true));
            p.drawText(page, Qt::AlignHCenter | Qt::AlignTop,
                       QCoreApplication::translate("sb::LinkSheet", "终端链接"), &used);
            qreal top = used.bottom();
            p.setFont(pdfFont(9));
            p.drawText(QRectF(page.left(), top, page.width(), page.height()),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                       QCoreApplication::translate(
                           "sb::LinkSheet", "主持人和评委的链接只交给本人，观众链接可以公开。"
                                            "链接更换后，旧链接立即失效。打印于 %1")
                           .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm")),
                       &used);
            top = used.bottom() + page.height() * 0.02;

            // Cards of equal size in two columns, three when there are many judges, so that all
            // fit on the one page.
            const int n = static_cast<int>(links.size());
            const int columns = std::clamp(n <= 8 ? 2 : 3, 1, std::max(1, n));
            const int rows = std::max(1, (n + columns - 1) / columns);
            const qreal width = page.width() / columns;
            const qreal height = std::min((page.bottom() - top) / rows, width * 1.3);
            const qreal headingPoints = columns == 3 ? 12 : 16;
            for (int i = 0; i < n; ++i)
                drawCard(p,
                         QRectF(page.left() + (i % columns) * width, top + (i / columns) * height,
                                width, height),
                         links[i], headings[i], headingPoints);
            if (n == 0)
                p.drawText(QRectF(page.left(), top, page.width(), page.height() - top),
                           Qt::AlignHCenter | Qt::AlignTop,
                           QCoreApplication::translate("sb::LinkSheet", "没有终端链接"));
        },
        error);
}

} // namespace sb
