#include "exportformats.h"

#include "exports.h"
#include "judgesexport.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdio>

namespace sb {
namespace {

bool resultsCsv(const ExportContent& content, const QString& path, QString* error) {
    return writeResultsCsv(content.rounds, path, error);
}
bool resultsPdf(const ExportContent& content, const QString& path, QString* error) {
    return writeResultsPdf(content.rounds, path, error);
}
bool resultsXlsx(const ExportContent& content, const QString& path, QString* error) {
    QStringList notes;
    const bool written = writeResultsXlsx(content.rounds, content.changes, path, error, &notes);
    if (content.notes)
        *content.notes << notes;
    else
        for (const QString& note : notes)
            std::fprintf(stderr, "scoreboard: %s: %s\n", QFile::encodeName(path).constData(),
                         note.toLocal8Bit().constData());
    return written;
}
bool historyCsv(const ExportContent& content, const QString& path, QString* error) {
    return writeHistoryCsv(content.changes, path, error);
}
bool judgesCsv(const ExportContent& content, const QString& path, QString* error) {
    return writeJudgesCsv(judgesReportsOf(content.rounds), path, error);
}

bool scoresheetsCsv(const ExportContent& content, const QString& path, QString* error) {
    return writeScoresheetsCsv(content.rounds, path, error);
}

constexpr std::array kResultsFormats{
    ExportFormat{"csv", "CSV 表格", false, resultsCsv},
    ExportFormat{"pdf", "PDF 文件", true, resultsPdf},
    ExportFormat{"xlsx", "Excel 工作簿", false, resultsXlsx},
};
constexpr std::array kHistoryFormats{
    ExportFormat{"csv", "CSV 表格", false, historyCsv},
};
constexpr std::array kJudgesFormats{
    ExportFormat{"csv", "CSV 表格", false, judgesCsv},
};
constexpr std::array kScoresheetsFormats{
    ExportFormat{"csv", "CSV 表格", false, scoresheetsCsv},
};

QStringList dottedSuffixes(std::span<const ExportFormat> formats) {
    QStringList suffixes;
    for (const ExportFormat& f : formats)
        suffixes << u'.' + QLatin1String(f.suffix);
    return suffixes;
}

// Takes its own copy because takeLast shortens the list. For .csv, .pdf and .xlsx, last becomes
// .xlsx, the other two are joined by the comma, and lastOr goes between. One word comes back
// alone.
QString joinedWith(QStringList words, const QString& comma, const QString& lastOr) {
    const QString last = words.isEmpty() ? QString() : words.takeLast();
    return words.isEmpty() ? last : words.join(comma) + lastOr + last;
}

} // namespace

std::span<const ExportFormat> resultsFormats() {
    return kResultsFormats;
}

std::span<const ExportFormat> historyFormats() {
    return kHistoryFormats;
}

std::span<const ExportFormat> judgesFormats() {
    return kJudgesFormats;
}

std::span<const ExportFormat> scoresheetsFormats() {
    return kScoresheetsFormats;
}

// The dot is part of the match: "a.CSV" finds the csv row, "acsv" finds none.
const ExportFormat* formatOf(std::span<const ExportFormat> formats, const QString& path) {
    const auto found = std::find_if(formats.begin(), formats.end(), [&path](const ExportFormat& f) {
        return path.endsWith(u'.' + QLatin1String(f.suffix), Qt::CaseInsensitive);
    });
    return found == formats.end() ? nullptr : &*found;
}

QString fileFilter(std::span<const ExportFormat> formats) {
    QStringList filters;
    for (const ExportFormat& f : formats)
        filters << QString::fromUtf8(f.label) +
                       QStringLiteral(" (*.%1)").arg(QLatin1String(f.suffix));
    return filters.join(QStringLiteral(";;"));
}

QString suffixesInWords(std::span<const ExportFormat> formats) {
    return joinedWith(dottedSuffixes(formats), QStringLiteral(", "), QStringLiteral(" or "));
}

QString suffixesInWords(std::span<const char* const> suffixes) {
    QStringList dotted;
    for (const char* suffix : suffixes)
        dotted << u'.' + QLatin1String(suffix);
    return joinedWith(dotted, QStringLiteral(", "), QStringLiteral(" or "));
}

QString suffixesInChinese(std::span<const ExportFormat> formats) {
    return joinedWith(dottedSuffixes(formats), QString::fromUtf8("、"), QString::fromUtf8(" 或 "));
}

} // namespace sb
