#pragma once
// The first worksheet of an Excel 97–2003 workbook (.xls: BIFF8, or Excel 95's BIFF5, in an OLE
// compound file) as the same rows the .xlsx reader gives, read through FreeXL. The bytes come
// from anyone's file: the container and the records are checked first, so that FreeXL only ever
// sees a file whose size in memory is known, and anything else is refused with why.
#include "core/xlsxsheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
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

// FreeXL is C that reads anyone's file: it runs in a process of its own, so that a fault of its
// own in a crafted workbook refuses the list instead of ending the board. The process is a
// program started with its arguments and the workbook's file name last, in the file's folder
// (FreeXL opens an 8-bit path, and the name alone is ASCII whatever the folder is called). It
// writes the rows or the refusal to its standard output; a child that dies, says something else,
// says too much or takes longer than its limit is killed and the list refused.
struct XlsReaderProcess {
    QString program;
    QStringList arguments;
    std::chrono::milliseconds limit{120000};
    qint64 maxAnswerBytes = 2 * kMaxUnpackedBytes + (64 << 20);
};

// The option a board's own program is started with to be that process.
inline constexpr char kXlsReaderOption[] = "--read-xls-list";

// This program itself (QCoreApplication's) with kXlsReaderOption.
XlsReaderProcess ownXlsReader();

std::optional<SheetRows> readXlsFirstSheet(const QByteArray& bytes, const XlsReaderProcess& reader,
                                           QString* error);

// The start of main() of every program that reads lists, before its QCoreApplication: when it
// was started as the reader (argv: program, kXlsReaderOption, file name), it reads the file,
// writes the answer and gives its exit code; nullopt when it was started for anything else.
std::optional<int> runAsXlsReader(int argc, char** argv);

} // namespace sb
