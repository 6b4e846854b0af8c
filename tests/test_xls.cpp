// The .xls reader (Excel 97–2003 workbooks, through FreeXL) and the refusal of every other kind
// of file by what it is: rows as the .xlsx reader gives them, the same limits, and damaged,
// encrypted and oversized workbooks refused with why before FreeXL holds their cells.
#include "contest/contestantlist.h"
#include "core/compoundfile.h"
#include "core/filekind.h"
#include "core/xlssheet.h"
#include "testutil.h"
#include "workbooks.h"
#include "xlsbooks.h"

#include <QDataStream>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace sb;
using sbtest::XlsBook;
using sbtest::XlsSheet;

namespace {

QVariant s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QList<QStringList> utf8Rows(std::initializer_list<std::initializer_list<const char*>> rows) {
    QList<QStringList> out;
    for (const auto& row : rows) {
        QStringList cells;
        for (const char* cell : row)
            cells << QString::fromUtf8(cell);
        out << cells;
    }
    return out;
}

// Rows of one column of whole numbers, one a row.
QList<QVariantList> numberRows(int count) {
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows << QVariantList{i + 1};
    return rows;
}

XlsSheet sheetOf(const QList<QVariantList>& rows, const char* name = "名单") {
    XlsSheet sheet;
    sheet.name = QString::fromUtf8(name);
    sheet.rows = rows;
    return sheet;
}

// A zip's first entry stored unpacked, as an OpenDocument file begins.
QByteArray storedFirst(const QByteArray& name, const QByteArray& bytes) {
    return QByteArray("PK\x03\x04\x0A\0\0\0\0\0\0\0\0\0", 14) + sbtest::le32(0) +
           sbtest::le32(quint32(bytes.size())) + sbtest::le32(quint32(bytes.size())) +
           sbtest::le16(quint32(name.size())) + sbtest::le16(0) + name + bytes;
}

} // namespace

TEST(XlsSheet, AListIsReadAsTheSpreadsheetShowsIt) {
    const QVariant none;
    XlsSheet chart = sheetOf({}, "图表1");
    chart.type = 2;
    chart.writeDimension = false;
    const struct {
        const char* what;
        QByteArray bytes;
        const char* sheetName;
        QList<QStringList> rows;
    } cases[] = {
        {"a title merged above the headings, numbers as their digits, a date as a date",
         sbtest::xlsWorkbook({{s("2024 年演讲比赛报名表")},
                              {s("序号"), s("选手姓名"), s("参赛单位"), s("电话")},
                              {1, s("张伟"), s("第一中学"), 13800138000.0},
                              {2, s("李娜"), QVariant(QDate(2024, 3, 5)), 9.5},
                              {3, s("王五"), none, 0.1 + 0.2}},
                             {{0, 0, 0, 3}}),
         "报名表",
         utf8Rows({{"序号", "选手姓名", "参赛单位", "电话"},
                   {"1", "张伟", "第一中学", "13800138000"},
                   {"2", "李娜", "2024-03-05", "9.5"},
                   {"3", "王五", "", "0.30000000000000004"}})},
        {"a first row of one cell that is not merged is no title",
         sbtest::xlsWorkbook({{s("赵六")}, {s("钱七"), s("二中")}}), "报名表",
         utf8Rows({{"赵六"}, {"钱七", "二中"}})},
        {"a chart sheet before the first worksheet",
         sbtest::xlsWorkbook(
             XlsBook{{chart, sheetOf({{s("孙八"), -12.0}}), sheetOf({{s("备用")}})}, false}),
         "名单", utf8Rows({{"孙八", "-12"}})},
        // Past the mini stream's 4,096 bytes: the stream in sectors of its own.
        {"a workbook of 400 rows", sbtest::xlsWorkbook(numberRows(400)), "报名表", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const std::optional<SheetRows> sheet = readXlsFirstSheet(c.bytes, &error);
        ASSERT_TRUE(sheet) << error.toStdString();
        EXPECT_EQ(sheet->sheetName, QString::fromUtf8(c.sheetName));
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(sheet->rows, c.rows);
        } else {
            ASSERT_EQ(sheet->rows.size(), 400);
            EXPECT_EQ(sheet->rows.last(), QStringList{QStringLiteral("400")});
        }
    }
}

TEST(XlsSheet, DamagedEncryptedAndOversizedWorkbooksAreRefusedWithWhy) {
    const QByteArray good = sbtest::xlsWorkbook({{s("张三"), s("一中")}});
    const QByteArray large = sbtest::xlsWorkbook(numberRows(400));
    const auto patched = [](QByteArray bytes, qsizetype at, QByteArray with) {
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    // The directory is the second sector, after the FAT's.
    const auto entryAt = [](int entry) { return 512 * 2 + 128 * entry; };
    const QByteArray stream = sbtest::xlsWorkbookStream(XlsBook{{sheetOf({{s("张三")}})}, false});
    XlsSheet huge = sheetOf({{s("张三")}});
    huge.dimension = {65536, 256};
    XlsSheet widest = sheetOf({});
    widest.rows = {QVariantList(1025)};
    widest.rows[0][1024] = s("张三");
    // One cell, at row 60,001 and column 256: FreeXL sizes such a sheet by it.
    XlsSheet farCell = sheetOf({});
    farCell.writeDimension = false;
    farCell.rows = QList<QVariantList>(60001);
    farCell.rows.last() = QVariantList(256);
    farCell.rows.last()[255] = 1;
    XlsSheet third = sheetOf({{s("张三")}});
    third.dimension = {600, 600};
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error; // a part of the refusal
    } cases[] = {
        {"a password to open it", sbtest::xlsWorkbook(XlsBook{{sheetOf({{s("张三")}})}, true}),
         "打开密码"},
        {"an encrypted .xlsx (its package in a compound file)",
         sbtest::compoundFileOf({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                                 {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\x17')}}),
         "打开密码"},
        {"cut short", good.left(good.size() - 100), "不是完好的 .xls"},
        {"only the header", good.left(512), "不是完好的 .xls"},
        {"a FAT sector past the end", patched(good, 76, sbtest::le32(4000)), "FAT"},
        {"a directory entry's name longer than the entry holds",
         patched(good, entryAt(1) + 64, sbtest::le16(400)), "name"},
        {"an unused directory entry's name longer than the entry holds",
         patched(good, entryAt(3) + 64, sbtest::le16(4000)), "name"},
        {"a stream longer than the file", patched(good, entryAt(1) + 120, sbtest::le32(1 << 30)),
         "larger than the file"},
        {"a sector chain that loops", patched(large, 512 + 4 * 5, sbtest::le32(4)), "chain"},
        {"a record longer than its stream",
         sbtest::compoundFileOf(
             {{QStringLiteral("Workbook"), stream + QByteArray("\x09\x08\xFF\x00", 4)}}),
         "cut short"},
        {"no BOF first", sbtest::compoundFileOf({{QStringLiteral("Workbook"), stream.mid(20)}}),
         "不是完好的 .xls"},
        {"a string table that claims more strings than it has bytes",
         sbtest::compoundFileOf(
             {{QStringLiteral("Workbook"),
               patched(stream, stream.indexOf(QByteArray("\xFC\x00\x0F\x00", 4)) + 8,
                       sbtest::le32(1 << 24))}}),
         "string table"},
        {"a stated size of 65,536 rows by 256 columns", sbtest::xlsWorkbook(XlsBook{{huge}, false}),
         "太大"},
        {"three sheets of 600 by 600 together",
         sbtest::xlsWorkbook(XlsBook{{third, third, third}, false}), "太大"},
        {"no stated size, and a cell far out", sbtest::xlsWorkbook(XlsBook{{farCell}, false}),
         "太大"},
        {"1,001 rows", sbtest::xlsWorkbook(numberRows(kMaxSheetRows + 1)), "more than 1000 rows"},
        {"a cell in column 1,025", sbtest::xlsWorkbook(XlsBook{{widest}, false}), "column 1025"},
        {"no worksheet, a chart only",
         [] {
             XlsSheet chart = sheetOf({});
             chart.type = 2;
             return sbtest::xlsWorkbook(XlsBook{{chart}, false});
         }(),
         "没有工作表"},
        {"a Word document",
         sbtest::compoundFileOf({{QStringLiteral("WordDocument"), QByteArray(600, 'w')}}),
         "Word 文档"},
        {"a compound file of something else",
         sbtest::compoundFileOf({{QStringLiteral("Contents"), QByteArray(600, 'c')}}),
         "没有 Excel 工作簿"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(readXlsFirstSheet(c.bytes, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
    // Up to the limits, a workbook is read.
    XlsSheet two = third;
    QString error;
    EXPECT_TRUE(readXlsFirstSheet(sbtest::xlsWorkbook(XlsBook{{two, two}, false}), &error))
        << error.toStdString();
    EXPECT_TRUE(readXlsFirstSheet(sbtest::xlsWorkbook(numberRows(kMaxSheetRows)), &error))
        << error.toStdString();
    widest.rows[0].removeLast();
    widest.rows[0][1023] = s("张三");
    EXPECT_TRUE(readXlsFirstSheet(sbtest::xlsWorkbook(XlsBook{{widest}, false}), &error))
        << error.toStdString();
}

TEST(ForeignFiles, EachKindIsNamedWithWhatToSaveTheListAs) {
    const auto utf32 = [](const char* utf8, bool bigEndian) {
        QByteArray out = bigEndian ? QByteArray("\0\0\xFE\xFF", 4) : QByteArray("\xFF\xFE\0\0", 4);
        for (const char32_t c : QString::fromUtf8(utf8).toUcs4()) {
            QByteArray unit(4, '\0');
            if (bigEndian)
                qToBigEndian<quint32>(c, unit.data());
            else
                qToLittleEndian<quint32>(c, unit.data());
            out += unit;
        }
        return out;
    };
    QByteArray bitmap = "BM" + sbtest::le32(60) + QByteArray(54, '\0');
    QByteArray program =
        "MZ" + QByteArray(0x3A, '\0') + sbtest::le32(0x40) + QByteArray("PE\0\0", 4);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* named; // a part of the refusal
    } cases[] = {
        {"a PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", "PDF 文件"},
        {"a PNG photo of the list", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), "PNG 图片"},
        {"a JPEG", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), "JPEG 图片"},
        {"a GIF", "GIF89a\x01\0\x01\0", "GIF 图片"},
        {"a bitmap", bitmap, "BMP 图片"},
        {"a phone's photo",
         QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0",
                    16),
         "HEIC"},
        {"UTF-32 text, little-endian", utf32("姓名,单位\n张三,一中\n", false), "UTF-32"},
        {"UTF-32 text, big-endian", utf32("张三\n", true), "UTF-32"},
        {"an RTF document", "{\\rtf1\\ansi 张三}", "RTF 文档"},
        {"a web page saved as .xls",
         "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><table><tr><td>张三</td></tr>",
         "网页"},
        {"a web page with a doctype and a BOM", "\xEF\xBB\xBF\n<!DOCTYPE HTML><html>", "网页"},
        {"an Excel 2003 XML spreadsheet",
         "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n<Workbook "
         "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">",
         "Excel 2003 XML"},
        {"an Excel 4.0 sheet", QByteArray("\x09\x04\x06\x00\x00\x00\x10\x00", 8), "Excel 4.0"},
        {"a Word .docx", sbtest::zipOf({{"[Content_Types].xml", "x"}, {"word/document.xml", "x"}}),
         "Word 文档（.docx）"},
        {"a PowerPoint .pptx", sbtest::zipOf({{"ppt/presentation.xml", "x"}}), "PowerPoint"},
        {"an Apple Numbers file", sbtest::zipOf({{"Index/Document.iwa", "x"}}), "Numbers"},
        {"an OpenDocument text", storedFirst("mimetype", "application/vnd.oasis.opendocument.text"),
         "OpenDocument"},
        {"a zip of lists", sbtest::zipOf({{"名单.csv", "张三"}}), "zip 压缩包"},
        {"a RAR", QByteArray("Rar!\x1A\x07\x01\x00", 8), "RAR 压缩包"},
        {"a 7z", QByteArray("7z\xBC\xAF\x27\x1C\0\x04", 8), "7z 压缩包"},
        {"a gzip", QByteArray("\x1F\x8B\x08\0", 4), "gzip"},
        {"the board's own record", QByteArray("SQLite format 3\0\x10\0", 18), "SQLite"},
        {"a Windows program", program, "Windows 程序"},
        {"a Linux program",
         QByteArray("\x7F"
                    "ELF\x02\x01\x01",
                    7),
         "程序"},
        {"a Word .doc",
         sbtest::compoundFileOf({{QStringLiteral("WordDocument"), QByteArray(600, 'w')}}),
         "Word 文档（.doc）"},
        {"a PowerPoint .ppt",
         sbtest::compoundFileOf({{QStringLiteral("PowerPoint Document"), QByteArray(600, 'p')}}),
         "PowerPoint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(readContestantList(c.bytes, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << error.toStdString();
        // What to do instead, in the organiser's words.
        EXPECT_TRUE(error.contains(QString::fromUtf8("另存为")) ||
                    error.contains(QString::fromUtf8("导出为")))
            << error.toStdString();
    }
    // Lists that only begin like one of those are lists.
    const struct {
        const char* what;
        QByteArray bytes;
    } lists[] = {
        {"a unit that begins BM", "BMW 车队,张三\n奔驰车队,李四\n"},
        {"a name that begins MZ", "MZ,张三\n"},
        {"UTF-16 text with its BOM", QByteArray("\xFF\xFE\x20\x5F\x09\x4E", 6)},
        {"an .xlsx", sbtest::handWrittenWorkbook(
                         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>张三</t></is></c></row>)")},
        {"an .xls", sbtest::xlsWorkbook({{s("张三")}})},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        EXPECT_FALSE(foreignFileRefusal(l.bytes));
        QString error;
        EXPECT_TRUE(readContestantList(l.bytes, &error)) << error.toStdString();
    }
}

// A file the fuzz target found that the checks before FreeXL let through, on which FreeXL
// writes past a buffer of its own: it is read apart from the board, which goes on, whatever
// FreeXL made of it (a refusal when the fault stops it, as under AddressSanitizer; without a
// sanitizer the fault may pass unseen, in the child that read it).
TEST(XlsSheet, AFileThatFaultsFreeXlIsReadApartAndTheBoardGoesOn) {
    const QByteArray bytes =
        sbtest::readFile(QStringLiteral(QT_TESTCASE_SOURCEDIR) +
                         QStringLiteral("/../fuzz/corpus/xls/freexl-overflow"));
    ASSERT_FALSE(bytes.isEmpty());
    QString error;
    if (!sb::readXlsFirstSheet(bytes, &error)) {
        EXPECT_FALSE(error.isEmpty());
    }
    // The reader still reads a good list after it.
    QString none;
    const std::optional<sb::SheetRows> good =
        sb::readXlsFirstSheet(sbtest::xlsWorkbook({{QVariant(QStringLiteral("张伟"))}}), &none);
    ASSERT_TRUE(good) << none.toStdString();
    EXPECT_EQ(good->rows.value(0).value(0), QStringLiteral("张伟"));
}

// The process that reads an .xls apart is trusted for nothing: one that dies, ends with an error,
// says something other than an answer, says too much, never ends or cannot be started refuses
// the list with why, and the board reads the next list through its own reader as before.
TEST(XlsSheet, AReaderProcessThatFailsRefusesTheListAndNeverHangs) {
    const QByteArray list = sbtest::xlsWorkbook({{s("张伟")}});
    const auto shell = [](const char* script) {
        XlsReaderProcess reader;
        reader.program = QStringLiteral("/bin/sh");
        // $0 is the board's own reader, $1 the workbook's file.
        reader.arguments = {QStringLiteral("-c"), QString::fromLatin1(script),
                            ownXlsReader().program};
        reader.limit = std::chrono::milliseconds(1500);
        return reader;
    };
    XlsReaderProcess endless = shell("exec cat /dev/zero");
    endless.maxAnswerBytes = 1 << 20;
    XlsReaderProcess missing;
    missing.program = QStringLiteral("/nonexistent/scoreboard-reader");
    const struct {
        const char* what;
        XlsReaderProcess reader;
    } cases[] = {
        {"a fault", shell("kill -SEGV $$")},
        {"an exit code", shell("exit 3")},
        {"no answer at all", shell("exit 0")},
        {"text that is no answer", shell("echo 张伟")},
        {"the workbook's own bytes", shell("cat \"$1\"")},
        {"a right answer and more after it", shell("\"$0\" --read-xls-list \"$1\"; echo 李娜")},
        {"a right answer, then an exit code", shell("\"$0\" --read-xls-list \"$1\"; exit 3")},
        {"a right answer, then a fault", shell("\"$0\" --read-xls-list \"$1\"; kill -SEGV $$")},
        {"an answer without end", endless},
        {"a process that never ends", shell("exec sleep 600")},
        {"output closed and no end", shell("exec >&-; exec sleep 600")},
        {"no program", missing},
        {"no application to start again", XlsReaderProcess{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(readXlsFirstSheet(list, c.reader, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("FreeXL could not read it")))
            << error.toStdString();
    }
    QString none;
    const std::optional<SheetRows> good = readXlsFirstSheet(list, &none);
    ASSERT_TRUE(good) << none.toStdString();
    EXPECT_EQ(good->rows.value(0).value(0), QStringLiteral("张伟"));
}

// The board's program started as the reader answers for the file in its folder by name, and
// refuses, through the same checks, a file that is no workbook.
TEST(XlsSheet, TheBoardsOwnProgramIsTheReader) {
    sbtest::TempSettings dir;
    sbtest::writeFile(dir.dir() + QStringLiteral("/名单.xls"), sbtest::xlsWorkbook({{s("李娜")}}));
    sbtest::writeFile(dir.dir() + QStringLiteral("/not.xls"), "姓名,单位\n");
    const XlsReaderProcess own = ownXlsReader();
    ASSERT_FALSE(own.program.isEmpty());
    const struct {
        const char* what;
        QString file;
        bool read;
    } cases[] = {
        {"a list", QStringLiteral("名单.xls"), true},
        {"text", QStringLiteral("not.xls"), false},
        {"no file", QStringLiteral("gone.xls"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess child;
        child.setWorkingDirectory(dir.dir());
        child.start(own.program, own.arguments + QStringList{c.file});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0);
        QDataStream in(child.readAllStandardOutput());
        in.setVersion(QDataStream::Qt_6_4);
        bool read = false;
        QString why, sheetName;
        QList<QStringList> rows;
        in >> read >> why >> sheetName >> rows;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_EQ(read, c.read) << why.toStdString();
        EXPECT_EQ(why.isEmpty(), c.read);
        if (c.read) {
            EXPECT_EQ(rows.value(0).value(0), QStringLiteral("李娜"));
        }
    }
}
