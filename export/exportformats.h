#pragma once
// The kinds of file an export writes, one row a kind: its suffix, what file windows call it
// and its writer. The command line, the history window and every file window read these
// tables, so a new kind of file is one row here and its writer.
#include "contest/change.h"
#include "contest/results.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <span>

namespace sb {

// What an export is written from: the rounds' results and the record's changes, in the order
// the caller has them. A kind uses what it shows.
struct ExportContent {
    QList<RoundResult> rounds;
    QList<RecordedChange> changes;
    // Where a writer says what it had to change on the way (a workbook's cell cut short); when
    // null, each note goes to stderr, as the command line's exports show them.
    QStringList* notes = nullptr;
};

struct ExportFormat {
    const char* suffix; // lower case, without the dot
    const char* label;  // UTF-8, as a file window's filter names it
    // Whether the writer lays out text with fonts, which needs a GUI application (the PDF).
    bool drawsText;
    bool (*write)(const ExportContent& content, const QString& path, QString* error);
};

// The results of every round (`--results`, "导出成绩"): the first row is the default.
std::span<const ExportFormat> resultsFormats();
// Every change of the record (`--history`, "导出历史").
std::span<const ExportFormat> historyFormats();
// The judges' report of every round (`--judges`).
std::span<const ExportFormat> judgesFormats();

// The scoring sheets' breakdown of every round (`--scoresheets`).
std::span<const ExportFormat> scoresheetsFormats();

// The row whose suffix the path ends with (in any case), or nullptr.
const ExportFormat* formatOf(std::span<const ExportFormat> formats, const QString& path);
// "CSV 表格 (*.csv);;PDF 文件 (*.pdf)", for a file window.
QString fileFilter(std::span<const ExportFormat> formats);
// ".csv, .pdf or .xlsx" (English) and ".csv、.pdf 或 .xlsx" (Chinese), for a refusal.
QString suffixesInWords(std::span<const ExportFormat> formats);
// The same of bare suffixes, such as those of the lists the board reads (kListFileSuffixes).
QString suffixesInWords(std::span<const char* const> suffixes);
QString suffixesInChinese(std::span<const ExportFormat> formats);

} // namespace sb
