#pragma once
// The first sheet of an OpenDocument spreadsheet (.ods, as LibreOffice and WPS save it: a zip of
// XML parts) as rows of cell texts, for a list of contestants, read with the same zip reader,
// guards and bounds as an .xlsx workbook (core/workbookxml.h).
#include "workbookxml.h"

#include <QByteArray>
#include <optional>

namespace sb {

// Whether the bytes are an OpenDocument spreadsheet: a zip whose first part, stored as the
// format asks, is its "mimetype", naming a spreadsheet.
bool looksLikeOpenDocumentSheet(const QByteArray& bytes);

// The first table of content.xml, row by row: a cell's paragraphs (text:p) joined by line
// breaks, with text:s as its spaces and a comment left out; a number (float, percentage,
// currency) as its stored value's digits (13800138000, never 1.38E+10), whatever it shows.
// Repeated cells and rows (table:number-columns-repeated, table:number-rows-repeated) are as
// many cells and rows, within the sheet's bounds; an empty cell is an empty text and an empty
// row is left out. A merged cell's text stays in its first cell (the covered cells are empty),
// and a title row above the list (one cell merged across columns) is left out. nullopt, with
// why, for an encrypted, damaged, oversized or hostile spreadsheet.
std::optional<SheetRows> readFirstOdsSheet(const QByteArray& bytes, QString* error);
// The same from content.xml, already unpacked: for the fuzz target.
std::optional<SheetRows> odsSheetFromContent(const QByteArray& contentPart, QString* error);

} // namespace sb
