#pragma once
// An A4 sheet written as a PDF file: the drawing goes to a temporary file that takes the
// target's place only once complete, and Chinese text has a font that has it.
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPdfWriter;

namespace sb {

// The board's Chinese face when the computer has it, else the application's.
QFont pdfFont(qreal points, bool bold = false);

// The line at the foot of every sheet: the board and its version.
QString sheetFooter();

// Draws the sheet's pages (page: the area inside the margins, in device pixels) and saves
// them. False, with what is wrong, when the file cannot be written.
using PdfDrawing = std::function<void(QPainter&, QPdfWriter&, const QRectF& page)>;
bool writePdf(const QString& path, const QString& title, const QMarginsF& marginsMm,
              const PdfDrawing& draw, QString* error);

} // namespace sb
