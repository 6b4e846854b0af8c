#pragma once
// The first sheet of an Excel workbook (.xlsx: a zip of XML parts) as rows of cell texts, for a
// list of contestants. The bytes come from anyone's file and are never trusted: every part is
// read within a bound, and anything the reader does not understand refuses the whole file.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sb {

// The most a workbook may unpack to, all parts read together. A list of contestants is a few
// kilobytes; a zip bomb is refused at this bound, however small it is packed.
inline constexpr qint64 kMaxUnpackedBytes = 16 << 20;
// The most rows with a text, and the furthest column, a sheet may have (a list holds 19).
inline constexpr int kMaxSheetRows = 1000;
inline constexpr int kMaxSheetColumns = 1024;

// Whether the bytes are a zip (an .xlsx workbook), or an OLE compound file: what an encrypted
// workbook is, and an old .xls.
bool looksLikeZip(const QByteArray& bytes);
bool looksLikeCompoundFile(const QByteArray& bytes);

struct SheetRows {
    QString sheetName;
    QList<QStringList> rows;
};

// The workbook's first sheet, row by row: shared strings, inline strings, a formula's last
// value, and numbers as their digits (13800138000, never 1.38E+10). A cell the sheet skips is
// an empty text, and a row it skips is left out. A merged cell's text stays in its first cell,
// as a spreadsheet's CSV has it; a title row above the list (one merged cell across columns)
// is left out. nullopt, with why, for an encrypted, damaged or oversized workbook.
std::optional<SheetRows> readFirstSheet(const QByteArray& bytes, QString* error);
// The same from a sheet's XML part and the shared strings' (empty for none), already unpacked:
// the XML layer alone, which the fuzz target reaches without a zip's checksums in the way.
std::optional<SheetRows> sheetFromParts(const QByteArray& sharedStringsPart,
                                        const QByteArray& sheetPart, QString* error);

} // namespace sb
