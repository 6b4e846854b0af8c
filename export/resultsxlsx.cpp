// The results as an Excel workbook, written with libxlsxwriter.
#include "exports.h"
#include "exporttext.h"
#include "xlsxwriterlibrary.h"

#include "contest/judgenames.h"
#include "core/durablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace sb {
namespace {

using namespace exporttext;

// A folder's name for libxlsxwriter. On Windows it opens its files both ways, by the name as
// UTF-8 and by the name in the system's code page: a name in ASCII reads the same both ways,
// and the folder's short (8.3) name is one, even under a user's Chinese name.
QByteArray folderName(const QString& folder) {
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(folder);
    wchar_t shortName[MAX_PATH];
    const DWORD n =
        GetShortPathNameW(reinterpret_cast<const wchar_t*>(native.utf16()), shortName, MAX_PATH);
    return (n > 0 && n < MAX_PATH ? QString::fromWCharArray(shortName, int(n)) : native).toUtf8();
#else
    return QFile::encodeName(folder);
#endif
}

class Sheet {
  public:
    Sheet(const XlsxWriterLibrary& lxw, lxw_worksheet* sheet) : lxw_(lxw), sheet_(sheet) {}

    void text(int row, int column, const QString& text, lxw_format* format = nullptr) {
        if (text.isEmpty() && !format)
            return;
        lxw_.worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                    text.toUtf8().constData(), format);
    }
    // A number when the whole text is one (a mark, a score, votes), else the text.
    void value(int row, int column, const QString& shown, lxw_format* format = nullptr) {
        bool number = false;
        const double v = shown.trimmed().toDouble(&number);
        if (number && std::isfinite(v))
            lxw_.worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), v, format);
        else
            text(row, column, shown, format);
    }
    void number(int row, int column, double v) {
        lxw_.worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), v, nullptr);
    }
    void note(int row, int column, const QString& text) {
        lxw_.worksheet_write_comment(sheet_, lxw_row_t(row), lxw_col_t(column),
                                     text.toUtf8().constData());
    }
    void headings(const QStringList& headings, lxw_format* bold) {
        for (int c = 0; c < headings.size(); ++c)
            text(0, c, headings[c], bold);
        lxw_.worksheet_freeze_panes(sheet_, 1, 0);
    }
    void width(int first, int last, double characters) {
        lxw_.worksheet_set_column(sheet_, lxw_col_t(first), lxw_col_t(last), characters, nullptr);
    }

  private:
    const XlsxWriterLibrary& lxw_;
    lxw_worksheet* sheet_;
};

void writeRound(const XlsxWriterLibrary& lxw, lxw_workbook* book, const RoundResult& r,
                lxw_format* bold, lxw_format* dropped) {
    const QString name = QString::fromUtf8("第%1轮").arg(r.round);
    Sheet sheet(lxw, lxw.workbook_add_worksheet(book, name.toUtf8().constData()));
    qsizetype judges = r.judges.size();
    for (const ContestantResult& c : r.contestants)
        judges = std::max(judges, c.marks.size());
    QStringList headings{QString::fromUtf8("轮次"), QString::fromUtf8("序号"),
                         QString::fromUtf8("姓名"), QString::fromUtf8("单位")};
    for (const QByteArray& judge : judgeNames(r.judges, judges))
        headings << shown(judge);
    headings << QString::fromUtf8("观众支持") << QString::fromUtf8("得分")
             << QString::fromUtf8("名次");
    sheet.headings(headings, bold);
    sheet.width(2, 3, 16);

    int row = 1;
    for (const ContestantResult& c : r.contestants) {
        sheet.number(row, 0, r.round);
        sheet.number(row, 1, c.number);
        sheet.text(row, 2, shown(c.name));
        sheet.text(row, 3, shown(c.unit));
        int column = 4;
        for (qsizetype j = 0; j < judges; ++j, ++column) {
            const ContestantResult::Mark mark = c.marks.value(j);
            const bool drop = mark.droppedHighest || mark.droppedLowest;
            sheet.value(row, column, shown(mark.text), drop ? dropped : nullptr);
            if (mark.droppedHighest)
                sheet.note(row, column, QString::fromUtf8("去掉最高分"));
            else if (mark.droppedLowest)
                sheet.note(row, column, QString::fromUtf8("去掉最低分"));
        }
        sheet.value(row, column++, shown(c.votes));
        sheet.value(row, column++, shownScore(r, c));
        sheet.value(row, column, shownRank(r, c));
        ++row;
    }
}

void writeHistory(const XlsxWriterLibrary& lxw, lxw_workbook* book, QList<RecordedChange> changes,
                  lxw_format* bold) {
    Sheet sheet(lxw, lxw.workbook_add_worksheet(book, "历史记录"));
    sheet.headings(historyHeadings(), bold);
    sheet.width(1, 1, 25);
    sheet.width(7, 7, 30);
    sheet.width(9, 9, 60);
    std::sort(changes.begin(), changes.end(),
              [](const RecordedChange& a, const RecordedChange& b) { return a.id < b.id; });
    int row = 1;
    for (const RecordedChange& c : changes) {
        const QStringList fields = historyFields(c);
        for (int column = 0; column < fields.size(); ++column) {
            // The id, round, contestant and undone change are numbers; the rest is text, even
            // a command that happens to read as one.
            const bool numeric = column == 0 || column == 2 || column == 5 || column == 8;
            if (numeric)
                sheet.value(row, column, fields[column]);
            else
                sheet.text(row, column, fields[column]);
        }
        ++row;
    }
}

} // namespace

bool writeResultsXlsx(const QList<RoundResult>& rounds, const QList<RecordedChange>& changes,
                      const QString& path, QString* error) {
    QString unavailable;
    const XlsxWriterLibrary* lxw = xlsxWriterLibrary(&unavailable);
    if (!lxw)
        return failed(error, cannotWrite(path, unavailable));
    // Written in a folder of its own, then put in place whole, as every export is.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return failed(error, cannotWrite(path, scratch.errorString()));
    const QString file = scratch.filePath(QStringLiteral("results.xlsx"));
    QByteArray tmpdir = folderName(scratch.path());
    const QByteArray fileName = tmpdir + QDir::separator().toLatin1() + "results.xlsx";
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = lxw->workbook_new_opt(fileName.constData(), &options);
    if (!book)
        return failed(error, cannotWrite(path, QStringLiteral("libxlsxwriter")));
    lxw_format* bold = lxw->workbook_add_format(book);
    lxw->format_set_bold(bold);
    lxw_format* dropped = lxw->workbook_add_format(book);
    lxw->format_set_font_strikeout(dropped);
    lxw->format_set_font_color(dropped, LXW_COLOR_RED);
    for (const RoundResult& r : rounds)
        writeRound(*lxw, book, r, bold, dropped);
    writeHistory(*lxw, book, changes, bold);
    const lxw_error closed = lxw->workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return failed(error, cannotWrite(path, QString::fromUtf8(lxw->lxw_strerror(closed))));
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        return failed(error, cannotWrite(path, written.errorString()));
    QString why;
    if (!durable::replace(path, written.readAll(), &why))
        return failed(error, cannotWrite(path, why));
    return true;
}

} // namespace sb
