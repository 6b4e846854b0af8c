#include "pdfsheet.h"

#include "core/durablefile.h"
#include "core/version.h"
#include "export/exporttext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace sb {

using exporttext::cannotWrite;
using exporttext::failed;
using exporttext::failureText;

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

namespace {

// Ends every page with the board's version in its lowest line, below the sheet's own area.
class FooterPdfWriter : public QPdfWriter {
  public:
    using QPdfWriter::QPdfWriter;
    bool newPage() override {
        drawFooter();
        return QPdfWriter::newPage();
    }
    void drawFooter() {
        if (!painter_ || !painter_->isActive())
            return;
        painter_->save();
        painter_->setFont(pdfFont(7));
        painter_->setPen(QColor(120, 120, 120));
        painter_->drawText(QRectF(0, 0, width(), height()), Qt::AlignRight | Qt::AlignBottom,
                           sheetFooter());
        painter_->restore();
    }
    // The band the footer takes at the bottom of each page.
    qreal footerHeight() const { return QFontMetricsF(pdfFont(7), this).height() * 1.5; }
    QPainter* painter_ = nullptr;
};

} // namespace

QString sheetFooter() {
    return QStringLiteral("scoreboard %1").arg(QLatin1String(kVersion));
}

bool writePdf(const QString& path, const QString& title, const QMarginsF& marginsMm,
              const PdfDrawing& draw, QString* error) {
    // Drawn in memory, then replaced as every file of the board is.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        FooterPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(marginsMm, QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(title);
        pdf.setCreator(sheetFooter());
        QPainter painter;
        if (!painter.begin(&pdf))
            return failed(error, cannotWrite(path, failureText(QT_TRANSLATE_NOOP("Exports",
                                                                                 "无法生成 PDF"))));
        pdf.painter_ = &painter;
        draw(painter, pdf, QRectF(0, 0, pdf.width(), pdf.height() - pdf.footerHeight()));
        pdf.drawFooter();
        painter.end();
    }
    QString why;
    if (!durable::replace(path, buffer.data(), &why))
        return failed(error, cannotWrite(path, why));
    return true;
}

} // namespace sb
