#pragma once
// The first worksheet of an Excel 97–2003 workbook (.xls: BIFF8, or Excel 95's BIFF5, in an OLE
// compound file) as the same rows the .xlsx reader gives, read through FreeXL. The bytes come
// from anyone's file: the container and the records are checked first, so that FreeXL only ever
// sees a file whose size in memory is known, and anything else is refused with why.
#include "core/xlsxsheet.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace sb {

// The most cells FreeXL may hold for a workbook's sheets together, 16 bytes each, whatever the
// cells hold: a sheet's stated size costs memory however small the file is. The same bound as
// an .xlsx's unpacked parts.
inline constexpr qint64 kMaxXlsCells = kMaxUnpackedBytes / 16;

// The workbook's first worksheet (chart sheets are passed over): texts as the spreadsheet
// holds them (FreeXL converts a workbook's code page to Unicode), numbers as their digits
// (13800138000, never 1.38E+10), dates as 2024-03-05, times as 14:30:00. A title row above the
// list (one cell merged across columns) is left out, as in an .xlsx. nullopt, with why, for an
// encrypted, damaged or oversized workbook, and for a compound file that holds no workbook
// (a Word document, an encrypted .xlsx), which is named.
std::optional<SheetRows> readXlsFirstSheet(const QByteArray& bytes, QString* error);

} // namespace sb
