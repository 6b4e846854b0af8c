#include "pdfsheet.h"

#include "core/durablefile.h"
#include "export/exporttext.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace sb {

using exporttext::cannotWrite;
using exporttext::failed;

QFont pdfFont(qreal points, bool bold) {
    // The first Chinese font the computer has: Debian's, then those every Chinese Windows has.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* cjk : {"WenQuanYi Zen Hei", "Microsoft YaHei", "SimSun"})
            if (installed.contains(QLatin1String(cjk)))
                return QString::fromLatin1(cjk);
        return QGuiApplication::font().family();
    }();
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

bool writePdf(const QString& path, const QString& title, const QMarginsF& marginsMm,
              const PdfDrawing& draw, QString* error) {
    // Drawn in memory, then replaced as every file of the board is.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(marginsMm, QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("scoreboard"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return failed(error, cannotWrite(path, QString::fromUtf8("无法生成 PDF")));
        draw(painter, pdf, QRectF(0, 0, pdf.width(), pdf.height()));
        painter.end();
    }
    QString why;
    if (!durable::replace(path, buffer.data(), &why))
        return failed(error, cannotWrite(path, why));
    return true;
}

} // namespace sb
