#pragma once
// The first sheet of an Excel workbook (.xlsx: a zip of XML parts) as rows of cell texts, for a
// list of contestants. The bytes come from anyone's file and are never trusted: every part is
// read within a bound, and anything the reader does not understand refuses the whole file.
#include "workbookxml.h"

#include <QByteArray>
#include <optional>

namespace sb {

// Whether the bytes are a zip (an .xlsx workbook), or an OLE compound file: what an encrypted
// workbook is, and an old .xls.
bool looksLikeZip(const QByteArray& bytes);
bool looksLikeCompoundFile(const QByteArray& bytes);

// The workbook's first sheet, row by row: shared strings, inline strings, a formula's last
// value, and numbers as their digits (13800138000, never 1.38E+10). A cell the sheet skips is
// an empty text, and a row it skips is left out. A merged cell's text stays in its first cell,
// as a spreadsheet's CSV has it; a title row above the list (one merged cell across columns)
// is left out. The first sheet is the one the workbook's relationships name: a target that
// leaves the package is refused, never replaced by a guess. nullopt, with why, for an
// encrypted, damaged, oversized or hostile workbook (see WorkbookXml).
std::optional<SheetRows> readFirstSheet(const QByteArray& bytes, QString* error);
// The same from a sheet's XML part and the shared strings' (empty for none), already unpacked:
// the XML layer alone, which the fuzz target reaches without a zip's checksums in the way.
std::optional<SheetRows> sheetFromParts(const QByteArray& sharedStringsPart,
                                        const QByteArray& sheetPart, QString* error);

} // namespace sb
