// The results as an Excel workbook, written with libxlsxwriter.
#include "exactnumbers.h"
#include "exports.h"
#include "exporttext.h"
#include "xlsxwriterlibrary.h"

#include "contest/judgenames.h"
#include "core/durablefile.h"
#include "core/sheettext.h"

#include <QCoreApplication>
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
    // GetShortPathNameW takes UTF-16 and wants native separators, so the folder is converted
    // before the call.
    const QString native = QDir::toNativeSeparators(folder);
    wchar_t shortName[MAX_PATH];
    const DWORD n =
        GetShortPathNameW(reinterpret_cast<const wchar_t*>(native.utf16()), shortName, MAX_PATH);
    // The call returns 0 on failure and the needed size when the buffer is too small, so only a
    // length between those two means that shortName holds a result. Otherwise the long name is
    // used.
    return (n > 0 && n < MAX_PATH ? QString::fromWCharArray(shortName, int(n)) : native).toUtf8();
#else
    return QFile::encodeName(folder);
#endif
}

// The longest text a workbook's cell holds (Excel's limit, which libxlsxwriter keeps: it
// refuses a longer one), and what ends a text cut to fit.
constexpr qsizetype kMaxCellCharacters = 32767;
// In the language at the time of writing: a board may have switched since the last workbook.
QString cutMark() {
    return QCoreApplication::translate("Exports", "…（已截断，全文见 CSV）");
}

// What writing one workbook has come to: the first failure, what was changed on the way, and
// the numbers to put right after it is closed.
struct Workbook {
    const XlsxWriterLibrary& lxw;
    lxw_workbook* book;
    QString failure;
    QStringList notes;
    QList<SheetNumbers> numbers;

    bool ok() const { return failure.isEmpty(); }
    void check(lxw_error result, const QString& where) {
        if (result != LXW_NO_ERROR && ok())
            failure = where + QStringLiteral(": ") + QString::fromUtf8(lxw.lxw_strerror(result));
    }
};

// A text as a workbook can hold it. Even a text that entered before the board refused such
// characters (an earlier board's file, a record) cannot make a part that is not well-formed:
// each character XML cannot hold shows as U+FFFD. A text longer than a cell holds is cut, with
// a mark that says where the whole of it is. Either is noted.
QString keptText(const QString& text, const QString& where, QStringList& notes) {
    QString kept;
    kept.reserve(text.size());
    qsizetype replaced = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else if (c.isSurrogate() || !xmlCanHold(c.unicode())) {
            kept += QChar::ReplacementCharacter;
            ++replaced;
        } else {
            kept += c;
        }
    }
    if (replaced > 0)
        notes << QCoreApplication::translate("Exports", "%1：%2 个工作簿无法保存的字符显示为 �")
                     .arg(where)
                     .arg(replaced);
    if (kept.size() > kMaxCellCharacters) {
        qsizetype keep = kMaxCellCharacters - cutMark().size();
        if (kept[keep - 1].isHighSurrogate())
            --keep;
        notes << QCoreApplication::translate(
                     "Exports", "%1：%2 个字符，工作簿一格最多 %3 个，已截断，全文见 CSV")
                     .arg(where)
                     .arg(kept.size())
                     .arg(kMaxCellCharacters);
        kept = kept.left(keep) + cutMark();
    }
    return kept;
}

class Sheet {
  public:
    Sheet(Workbook& book, const QString& name) : book_(book), name_(name) {
        sheet_ = book.lxw.workbook_add_worksheet(book.book, name.toUtf8().constData());
        if (!sheet_ && book.ok())
            book.failure =
                failureText(QT_TRANSLATE_NOOP("Exports", "libxlsxwriter 无法添加工作表 %1"))
                    .arg(name);
        book.numbers.append(SheetNumbers{});
    }

    void text(int row, int column, const QString& text, lxw_format* format = nullptr) {
        if ((text.isEmpty() && !format) || !sheet_)
            return;
        const QString kept = keptText(text, where(row, column), book_.notes);
        book_.check(book_.lxw.worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                                     kept.toUtf8().constData(), format),
                    where(row, column));
    }
    // A number when the whole text is one (a mark, a score, votes), else the text. The number
    // is the double nearest the text, written as the shortest text that reads back as it.
    void value(int row, int column, const QString& shown, lxw_format* format = nullptr) {
        bool isNumber = false;
        const double v = shown.trimmed().toDouble(&isNumber);
        if (isNumber && std::isfinite(v))
            number(row, column, v, format);
        else
            text(row, column, shown, format);
    }
    void number(int row, int column, double v, lxw_format* format = nullptr) {
        if (!sheet_)
            return;
        book_.check(
            book_.lxw.worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), v, format),
            where(row, column));
        book_.numbers.back().insert(cellReference(row, column), shortestNumberText(v));
    }
    void note(int row, int column, const QString& text) {
        if (!sheet_)
            return;
        book_.check(book_.lxw.worksheet_write_comment(sheet_, lxw_row_t(row), lxw_col_t(column),
                                                      text.toUtf8().constData()),
                    where(row, column));
    }
    void headings(const QStringList& headings, lxw_format* bold) {
        for (int c = 0; c < headings.size(); ++c)
            text(0, c, headings[c], bold);
        if (sheet_)
            book_.lxw.worksheet_freeze_panes(sheet_, 1, 0);
    }
    void width(int first, int last, double characters) {
        if (!sheet_)
            return;
        book_.check(book_.lxw.worksheet_set_column(sheet_, lxw_col_t(first), lxw_col_t(last),
                                                   characters, nullptr),
                    name_);
    }

  private:
    // "历史记录 J5", as the operator finds the cell.
    QString where(int row, int column) const {
        return name_ + u' ' + QString::fromLatin1(cellReference(row, column));
    }

    Workbook& book_;
    QString name_;
    lxw_worksheet* sheet_ = nullptr;
};

void writeRound(Workbook& book, const RoundResult& r, lxw_format* bold, lxw_format* dropped) {
    Sheet sheet(book, QCoreApplication::translate("Exports", "第%1轮").arg(r.round));
    qsizetype judges = r.judges.size();
    for (const ContestantResult& c : r.contestants)
        judges = std::max(judges, c.marks.size());
    QStringList headings{QCoreApplication::translate("Exports", "轮次"),
                         QCoreApplication::translate("Exports", "序号"),
                         QCoreApplication::translate("Exports", "姓名"),
                         QCoreApplication::translate("Exports", "单位")};
    for (const QByteArray& judge : judgeNames(r.judges, judges))
        headings << shown(judge);
    const QList<ResultColumn> columns = resultColumnsAfterJudges({r}, true);
    for (const ResultColumn column : columns)
        headings << resultHeading(column);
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
                sheet.note(row, column, QCoreApplication::translate("Exports", "去掉最高分"));
            else if (mark.droppedLowest)
                sheet.note(row, column, QCoreApplication::translate("Exports", "去掉最低分"));
        }
        // A time ("4:37") and a rule's name are text: a spreadsheet must not take the time for a
        // time of day. The rest are numbers where they read as numbers.
        for (const ResultColumn shownColumn : columns) {
            const QString text = resultText(shownColumn, r, c);
            if (shownColumn == ResultColumn::TimeUsed || shownColumn == ResultColumn::RankBasis)
                sheet.text(row, column++, text);
            else
                sheet.value(row, column++, text);
        }
        ++row;
    }
}

// Every round's breakdown on one sheet, for a contest with a scoring sheet.
void writeScoresheets(Workbook& book, const QList<RoundResult>& rounds, lxw_format* bold) {
    Sheet sheet(book, QCoreApplication::translate("Exports", "评分明细"));
    sheet.headings(scoresheetHeadings(), bold);
    sheet.width(2, 4, 16);
    int row = 1;
    for (const RoundResult& r : rounds)
        for (const QStringList& fields : scoresheetRows(r)) {
            for (int column = 0; column < fields.size(); ++column)
                if (scoresheetNumberColumn(column))
                    sheet.value(row, column, fields[column]);
                else
                    sheet.text(row, column, fields[column]);
            ++row;
        }
}

void writeHistory(Workbook& book, QList<RecordedChange> changes, lxw_format* bold) {
    Sheet sheet(book, QCoreApplication::translate("Exports", "历史记录"));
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
                      const QString& path, QString* error, QStringList* notes) {
    QString unavailable;
    const XlsxWriterLibrary* lxw = xlsxWriterLibrary(&unavailable);
    if (!lxw)
        return failed(error, cannotWrite(path, unavailable));
    // Written in a folder of its own, then put in place whole, as every export is.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return failed(error, cannotWrite(path, scratch.errorString()));
    QByteArray tmpdir = folderName(scratch.path());
    const QByteArray fileName = tmpdir + QDir::separator().toLatin1() + "results.xlsx";
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = lxw->workbook_new_opt(fileName.constData(), &options);
    if (!book)
        return failed(error, cannotWrite(path, QStringLiteral("libxlsxwriter")));
    Workbook workbook{*lxw, book, {}, {}, {}};
    lxw_format* bold = lxw->workbook_add_format(book);
    lxw_format* dropped = lxw->workbook_add_format(book);
    if (bold && dropped) {
        lxw->format_set_bold(bold);
        lxw->format_set_font_strikeout(dropped);
        lxw->format_set_font_color(dropped, LXW_COLOR_RED);
        for (const RoundResult& r : rounds)
            writeRound(workbook, r, bold, dropped);
        // Only a contest marked on a sheet has a breakdown: others keep the workbook they had.
        if (std::any_of(rounds.begin(), rounds.end(),
                        [](const RoundResult& r) { return !r.criteria.isEmpty(); }))
            writeScoresheets(workbook, rounds, bold);
        writeHistory(workbook, changes, bold);
    } else {
        workbook.failure = failureText(QT_TRANSLATE_NOOP("Exports", "libxlsxwriter 无法添加格式"));
    }
    // Closed even after a failure, which frees it; the file is then not used.
    const lxw_error closed = lxw->workbook_close(book);
    if (!workbook.ok())
        return failed(error, cannotWrite(path, workbook.failure));
    if (closed != LXW_NO_ERROR)
        return failed(error, cannotWrite(path, QString::fromUtf8(lxw->lxw_strerror(closed))));
    const QByteArray exactName = tmpdir + QDir::separator().toLatin1() + "exact.xlsx";
    QString why;
    if (!rewriteNumbers(fileName, exactName, workbook.numbers, &why))
        return failed(error, cannotWrite(path, why));
    QFile written(scratch.filePath(QStringLiteral("exact.xlsx")));
    if (!written.open(QIODevice::ReadOnly))
        return failed(error, cannotWrite(path, written.errorString()));
    if (!durable::replace(path, written.readAll(), &why))
        return failed(error, cannotWrite(path, why));
    if (notes)
        *notes << workbook.notes;
    return true;
}

} // namespace sb
