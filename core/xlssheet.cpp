#include "xlssheet.h"

#include "core/compoundfile.h"
#include "core/filekind.h"
#include "core/workbookxml.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <freexl.h>
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX // std::min and std::max, not the macros
#endif
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace sb {
namespace {

// --- the workbook stream's records, read before FreeXL is given the file -----------------------

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kDimension = 0x0200;
constexpr quint16 kMergeCells = 0x00E5;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kMulBlank = 0x00BE;
// Records that begin with their cell's row and column.
constexpr quint16 kCellRecords[] = {0x0006, 0x00D6, 0x00FD, 0x0201, 0x0203, 0x0204, 0x0205, 0x027E};
// The longest record BIFF8 has; FreeXL reads no longer one.
constexpr int kMaxRecordBytes = 8224;

quint16 u16(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.data() + at);
}
quint32 u32(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

QString tooLarge(const QString& what) {
    return QString::fromUtf8("工作表太大，不像选手名单 (the sheet is too large for a list: %1)")
        .arg(what);
}

struct Merge {
    int firstRow, lastRow, firstColumn, lastColumn;
};

struct Substream {
    qint64 offset = 0;            // of its BOF in the stream
    qint64 stated = 0;            // the cells its DIMENSION records allocate, together
    bool dimension = false;       // it has a DIMENSION record
    qint64 rows = 0, columns = 0; // the furthest cell, stated or found, plus one
    QList<Merge> merges;
};

struct Workbook {
    bool biff8 = true;
    struct Sheet {
        quint32 offset;
        int type; // 0 a worksheet, 2 a chart, 1 a macro sheet, 6 a module
    };
    QList<Sheet> sheets;
    QList<Substream> substreams;
};

// The workbook stream's records as FreeXL will read them: encryption, the sheets, and what each
// sheet's cells will cost it.
std::optional<Workbook> scanRecords(const QByteArray& stream, QString* error) {
    Workbook book;
    const auto damaged = [error](const QString& why) {
        *error = damagedCompoundFile(why);
        return std::nullopt;
    };
    bool inSubstream = false;
    bool globals = true;
    Substream* sheet = nullptr;
    qint64 at = 0;
    while (at + 4 <= stream.size()) {
        const quint16 type = u16(stream, at);
        const quint16 size = u16(stream, at + 2);
        if (size > kMaxRecordBytes || at + 4 + size > stream.size())
            return damaged(QStringLiteral("a record cut short at byte %1").arg(at));
        const QByteArrayView data = sliceOf(stream, at + 4, size);
        if (!inSubstream) {
            // Between substreams: a BOF, or zeros that pad the stream to its end.
            if (type != kBof) {
                if (!globals &&
                    std::all_of(stream.cbegin() + at, stream.cend(), [](char c) { return c == 0; }))
                    break;
                return damaged(QStringLiteral("no BOF record at byte %1").arg(at));
            }
            if (size < 4)
                return damaged(QStringLiteral("a BOF record cut short"));
            if (globals) {
                if (at != 0 || u16(data, 2) != 0x0005)
                    return damaged(QStringLiteral("no workbook globals"));
                book.biff8 = u16(data, 0) == 0x0600;
                if (!book.biff8 && u16(data, 0) != 0x0500)
                    return damaged(QStringLiteral("BIFF version %1").arg(u16(data, 0), 0, 16));
            } else {
                book.substreams.append(Substream{at, 0, false, 0, 0, {}});
                sheet = &book.substreams.last();
            }
            inSubstream = true;
        } else if (type == kEof) {
            inSubstream = false;
            globals = false;
            sheet = nullptr;
        } else if (globals) {
            // The rest of the stream is encrypted: nothing after this record can be read.
            if (type == kFilePass) {
                *error = encryptedWorkbookRefusal();
                return std::nullopt;
            }
            if (type == kBoundSheet) {
                if (size < 6)
                    return damaged(QStringLiteral("a sheet record cut short"));
                book.sheets.append({u32(data, 0), quint8(data[5])});
            } else if (type == kSst && size >= 8 && qint64(u32(data, 4)) * 3 > stream.size()) {
                // Every string takes at least three bytes: a count beyond them is no table.
                return damaged(QStringLiteral("a string table of %1 strings").arg(u32(data, 4)));
            }
        } else if (type == kDimension) {
            if (size < (book.biff8 ? 14 : 10))
                return damaged(QStringLiteral("a dimension record cut short"));
            const qint64 rows = book.biff8 ? u32(data, 4) : u16(data, 2);
            const qint64 columns = u16(data, book.biff8 ? 10 : 6);
            sheet->stated += rows * columns;
            sheet->dimension = true;
            sheet->rows = std::max(sheet->rows, rows);
            sheet->columns = std::max(sheet->columns, columns);
        } else if (std::find(std::begin(kCellRecords), std::end(kCellRecords), type) !=
                       std::end(kCellRecords) ||
                   type == kMulRk || type == kMulBlank) {
            if (size < 4)
                return damaged(QStringLiteral("a cell record cut short"));
            qint64 column = u16(data, 2);
            if ((type == kMulRk || type == kMulBlank) && size >= 6)
                column = std::max<qint64>(column, u16(data, size - 2));
            sheet->rows = std::max<qint64>(sheet->rows, u16(data, 0) + 1);
            sheet->columns = std::max(sheet->columns, column + 1);
        } else if (type == kMergeCells && size >= 2) {
            const int count = std::min<int>(u16(data, 0), (size - 2) / 8);
            for (int i = 0; i < count; ++i) {
                const QByteArrayView m = sliceOf(data, 2 + 8 * i, 8);
                sheet->merges.append({u16(m, 0), u16(m, 2), u16(m, 4), u16(m, 6)});
            }
        }
        at += 4 + size;
    }
    if (globals)
        return damaged(QStringLiteral("the workbook globals do not end"));
    return book;
}

// The cells FreeXL allocates for the workbook: each DIMENSION record's, and for each sheet
// without one a table of the furthest cell it met, at most the largest sheet's.
qint64 cellsAllocated(const Workbook& book) {
    qint64 cells = 0, largest = 0;
    for (const Substream& s : book.substreams) {
        cells += s.stated;
        largest = std::max(largest, (s.rows + 1) * (s.columns + 1));
    }
    for (const Workbook::Sheet& sheet : book.sheets) {
        const bool stated =
            std::any_of(book.substreams.cbegin(), book.substreams.cend(), [&](const Substream& s) {
                return s.offset == sheet.offset && s.dimension;
            });
        if (!stated)
            cells += largest;
    }
    return cells;
}

// --- the cells, through FreeXL --------------------------------------------------------------

QString freexlFailure(int code) {
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return tooLarge(QStringLiteral("more cells than FreeXL holds"));
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return damagedCompoundFile(QStringLiteral("text in an unknown code page"));
    case FREEXL_CRAFTED_FILE:
        return damagedCompoundFile(QStringLiteral("records FreeXL takes for a crafted file"));
    default:
        return damagedCompoundFile(QStringLiteral("FreeXL error %1").arg(code));
    }
}

class FreeXl {
  public:
    FreeXl() = default;
    ~FreeXl() {
        if (handle_)
            freexl_close(handle_);
    }
    FreeXl(const FreeXl&) = delete;
    FreeXl& operator=(const FreeXl&) = delete;
    int open(const QString& path) {
        return freexl_open(QFile::encodeName(path).constData(), &handle_);
    }
    const void* handle() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

// The first worksheet through FreeXL, from the bytes the checks above let through.
std::optional<SheetRows> freeXlRows(const QString& path, int index, const QList<Merge>& merges,
                                    QString* error) {
    FreeXl xls;
    if (const int code = xls.open(path); code != FREEXL_OK) {
        *error = freexlFailure(code);
        return std::nullopt;
    }
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.handle(), quint16(index)) != FREEXL_OK ||
        freexl_get_worksheet_name(xls.handle(), quint16(index), &name) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.handle(), &rows, &columns) != FREEXL_OK) {
        *error = damagedCompoundFile(QStringLiteral("the first worksheet cannot be read"));
        return std::nullopt;
    }

    WorkbookBudget budget(QString::fromUtf8(".xls 工作簿"), QStringLiteral(".xls workbook"));
    SheetCells found; // only cells with a text
    for (const Merge& m : merges)
        if (!found.merge({m.firstRow, m.firstColumn}, {m.lastRow, m.lastColumn}, budget))
            break;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(xls.handle(), r, c, &value) != FREEXL_OK) {
                *error = damagedCompoundFile(QStringLiteral("cell %1:%2").arg(r + 1).arg(c + 1));
                return std::nullopt;
            }
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value)
                    text = QString::fromUtf8(value.value.text_value);
                break;
            default:
                break;
            }
            if (text.isEmpty())
                continue;
            if (!found.put(int(r), int(c), text, budget)) {
                *error = budget.refusal();
                return std::nullopt;
            }
        }
    }

    std::optional<SheetRows> sheet = rowsOf(found, budget);
    if (!sheet) {
        *error = budget.refusal();
        return std::nullopt;
    }
    sheet->sheetName = QString::fromUtf8(name ? name : "");
    return sheet;
}

struct CheckedWorkbook {
    int index = 0; // of the first worksheet
    QList<Merge> merges;
};

// The workbook's first worksheet and its merged cells, when the checks let FreeXL read it.
std::optional<CheckedWorkbook> checkedWorkbook(const QByteArray& bytes, QString* error) {
    if (bytes.size() > kMaxUnpackedBytes) {
        *error = tooLarge(QStringLiteral("a file of %1 bytes").arg(bytes.size()));
        return std::nullopt;
    }
    const std::optional<CompoundFile> file = CompoundFile::open(bytes, error);
    if (!file)
        return std::nullopt;

    // FreeXL takes the first entry of the directory's first sector named so, and a stream up to
    // the mini stream's bound as the mini stream's start: the bytes checked here are those.
    const CompoundFile::Entry* workbook = nullptr;
    for (int i = 0; i < std::min<int>(file->entriesPerSector(), file->entries().size()); ++i) {
        const CompoundFile::Entry& entry = file->entries()[i];
        if (entry.name == QLatin1String("Workbook") || entry.name == QLatin1String("Book")) {
            workbook = &entry;
            break;
        }
    }
    if (!workbook) {
        if (file->stream(u"Workbook") || file->stream(u"Book"))
            *error = damagedCompoundFile(QStringLiteral("the workbook past the first directory "
                                                        "sector"));
        else
            *error = compoundFileRefusal(*file);
        return std::nullopt;
    }
    if (workbook->type != 2) {
        *error = damagedCompoundFile(QStringLiteral("a workbook that is no stream"));
        return std::nullopt;
    }
    const std::optional<QByteArray> stream = file->read(*workbook, error);
    if (!stream)
        return std::nullopt;
    if (workbook->size <= file->miniCutoff() && file->hasMiniFat()) {
        const std::optional<QByteArray> seen = file->miniStreamStart(workbook->size, error);
        if (!seen)
            return std::nullopt;
        if (*seen != *stream) {
            *error = damagedCompoundFile(QStringLiteral("a small workbook stream out of place"));
            return std::nullopt;
        }
    }
    const std::optional<Workbook> book = scanRecords(*stream, error);
    if (!book)
        return std::nullopt;
    const qint64 cells = cellsAllocated(*book);
    if (cells > kMaxXlsCells) {
        *error = tooLarge(
            QStringLiteral("sheets of %1 cells, at most %2 together").arg(cells).arg(kMaxXlsCells));
        return std::nullopt;
    }
    const auto first = std::find_if(book->sheets.cbegin(), book->sheets.cend(),
                                    [](const Workbook::Sheet& s) { return s.type == 0; });
    if (first == book->sheets.cend()) {
        *error = QString::fromUtf8("工作簿里没有工作表 (the workbook has no worksheet)");
        return std::nullopt;
    }
    const int index = int(first - book->sheets.cbegin());
    QList<Merge> merges;
    for (const Substream& s : book->substreams)
        if (s.offset == first->offset)
            merges = s.merges;

    return CheckedWorkbook{index, merges};
}

QString unreadable(const QString& why) {
    return damagedCompoundFile(QStringLiteral("FreeXL could not read it: %1").arg(why));
}

// The reader's answer, written by the child and read by the board.
QByteArray answerOf(const std::optional<SheetRows>& rows, const QString& why) {
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << bool(rows) << why << (rows ? rows->sheetName : QString())
        << (rows ? rows->rows : QList<QStringList>());
    return answer;
}

bool writeOut(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    // The handle itself: the C runtime's descriptor would turn \n into \r\n.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (qsizetype sent = 0; sent < bytes.size();) {
        DWORD n = 0;
        if (!WriteFile(out, bytes.constData() + sent,
                       DWORD(std::min<qsizetype>(bytes.size() - sent, 1 << 20)), &n, nullptr) ||
            n == 0)
            return false;
        sent += qsizetype(n);
    }
#else
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n =
            ::write(STDOUT_FILENO, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
#endif
    return true;
}

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

XlsReaderProcess ownXlsReader() {
    XlsReaderProcess reader;
    if (QCoreApplication::instance())
        reader.program = QCoreApplication::applicationFilePath();
    reader.arguments = {QString::fromLatin1(kXlsReaderOption)};
    return reader;
}

std::optional<int> runAsXlsReader(int argc, char** argv) {
    if (argc < 2 || qstrcmp(argv[1], kXlsReaderOption) != 0)
        return std::nullopt;
    if (argc != 3)
        return 2;
    // The same checks again: this process reads only what they let through, whoever started it.
    const QString path = QFile::decodeName(argv[2]);
    QFile file(path);
    QString why;
    std::optional<SheetRows> rows;
    if (!file.open(QIODevice::ReadOnly)) {
        why = QString::fromUtf8("无法读取文件 (cannot read the file): %1").arg(file.errorString());
    } else if (const std::optional<CheckedWorkbook> book =
                   checkedWorkbook(file.read(kMaxUnpackedBytes + 1), &why)) {
        file.close();
        rows = freeXlRows(path, book->index, book->merges, &why);
    }
    return writeOut(answerOf(rows, why)) ? 0 : 2;
}

std::optional<SheetRows> readXlsFirstSheet(const QByteArray& bytes, QString* error) {
    return readXlsFirstSheet(bytes, ownXlsReader(), error);
}

std::optional<SheetRows> readXlsFirstSheet(const QByteArray& bytes, const XlsReaderProcess& reader,
                                           QString* error) {
    if (!checkedWorkbook(bytes, error))
        return std::nullopt;
    if (reader.program.isEmpty()) {
        *error = unreadable(QStringLiteral("no program to read it apart"));
        return std::nullopt;
    }

    // FreeXL reads a file by its name: the bytes in a file of this user's own, removed after.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/scoreboard-list-XXXXXX.xls"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        *error = QString::fromUtf8("无法写临时文件 (cannot write a temporary file): %1")
                     .arg(copy.errorString());
        return std::nullopt;
    }
    copy.close();
    const QFileInfo where(copy.fileName());

    QProcess child;
    child.setWorkingDirectory(where.absolutePath());
    child.setProgram(reader.program);
    child.setArguments(reader.arguments + QStringList{where.fileName()});
    child.setStandardInputFile(QProcess::nullDevice());
    // What a sanitizer or FreeXL says goes where the board's own messages go, unheld.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QDeadlineTimer deadline(reader.limit);
    child.start();
    if (!child.waitForStarted(remainingMs(deadline))) {
        *error =
            unreadable(QStringLiteral("%1 did not start: %2")
                           .arg(QDir::toNativeSeparators(reader.program), child.errorString()));
        return std::nullopt;
    }
    // The answer of a list within its bounds, read until the child ends.
    QByteArray answer;
    bool tooLong = false, late = false;
    for (;;) {
        if (!child.waitForReadyRead(remainingMs(deadline)) && child.state() != QProcess::NotRunning)
            child.waitForFinished(remainingMs(deadline)); // its output closed, or too late
        answer += child.readAllStandardOutput();
        if (answer.size() > reader.maxAnswerBytes) {
            tooLong = true;
            break;
        }
        if (child.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            late = true;
            break;
        }
    }
    if (tooLong || late) {
        child.kill();
        child.waitForFinished(-1);
        *error = unreadable(tooLong ? QStringLiteral("it answered more than a list holds")
                                    : QStringLiteral("it took longer than %1 s")
                                          .arg(double(reader.limit.count()) / 1000.0));
        return std::nullopt;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = unreadable(
            child.exitStatus() == QProcess::CrashExit
                ? QStringLiteral("its process ended in a fault")
                : QStringLiteral("its process ended with code %1").arg(child.exitCode()));
        return std::nullopt;
    }
    QDataStream in(answer);
    in.setVersion(QDataStream::Qt_6_4);
    bool read = false;
    QString why;
    SheetRows rows;
    in >> read >> why >> rows.sheetName >> rows.rows;
    const bool withinBounds =
        rows.rows.size() <= kMaxSheetRows &&
        std::all_of(rows.rows.cbegin(), rows.rows.cend(),
                    [](const QStringList& row) { return row.size() <= kMaxSheetColumns; });
    if (in.status() != QDataStream::Ok || !in.atEnd() || !withinBounds || read == !why.isEmpty()) {
        *error = unreadable(QStringLiteral("its process gave no answer a reader gives"));
        return std::nullopt;
    }
    if (!read) {
        *error = why;
        return std::nullopt;
    }
    return rows;
}

} // namespace sb
