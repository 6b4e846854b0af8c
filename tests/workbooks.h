#pragma once
// .xlsx workbooks as two kinds of producer write them, for the tests of the list reader: one
// made by libxlsxwriter (shared strings, numbers, merged cells), and parts written by hand and
// zipped, as a smaller program writes them (inline strings, cells it skips, a number in
// exponent form), or broken on purpose.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <utility>
#include <xlsxwriter.h>
#include <zip.h>

namespace sbtest {

struct ZipPart {
    QString name;
    QByteArray bytes;
    const char* password = nullptr; // an encrypted part
};

// The parts zipped (deflated) with minizip.
inline QByteArray zipOf(const QList<ZipPart>& parts) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("parts.zip")));
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const ZipPart& p : parts) {
        zip_fileinfo info{};
        const QByteArray name = p.name.toUtf8();
        const unsigned long crc =
            crc32(0, reinterpret_cast<const Bytef*>(p.bytes.constData()), uInt(p.bytes.size()));
        EXPECT_EQ(zipOpenNewFileInZip3_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0,
                                          nullptr, Z_DEFLATED, Z_BEST_COMPRESSION, 0, -MAX_WBITS,
                                          DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, p.password, crc, 1),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, p.bytes.constData(), unsigned(p.bytes.size())), ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const char* const kMinimalWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="名单" sheetId="1" r:id="rId1"/></sheets></workbook>)";
inline const char* const kMinimalRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/list.xml"/></Relationships>)";

// A workbook of one sheet as a small program writes it: the sheet's <sheetData> inner XML as
// given, and shared strings when given.
inline QByteArray handWrittenWorkbook(const QByteArray& sheetData,
                                      const QByteArray& sharedStrings = {},
                                      const QByteArray& afterSheetData = {}) {
    QList<ZipPart> parts{
        {QStringLiteral("[Content_Types].xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {QStringLiteral("xl/workbook.xml"), kMinimalWorkbook},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), kMinimalRelationships},
        {QStringLiteral("xl/worksheets/list.xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
             sheetData + "</sheetData>" + afterSheetData + "</worksheet>"},
    };
    if (!sharedStrings.isEmpty())
        parts << ZipPart{
            QStringLiteral("xl/sharedStrings.xml"),
            R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                sharedStrings + "</sst>"};
    return zipOf(parts);
}

// A workbook written by libxlsxwriter: rows of cells (a QString or a double; an invalid
// QVariant is no cell), and a title merged across the columns above them when given.
inline QByteArray libxlsxwriterWorkbook(const QList<QVariantList>& rows,
                                        const QString& title = {}) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "报名表");
    workbook_add_worksheet(book, "备用"); // only the first sheet is read
    int first = 0;
    if (!title.isEmpty()) {
        worksheet_merge_range(sheet, 0, 0, 0, 3, title.toUtf8().constData(), nullptr);
        first = 1;
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.typeId() == QMetaType::Double)
                worksheet_write_number(sheet, lxw_row_t(first + r), lxw_col_t(c), v.toDouble(),
                                       nullptr);
            else if (v.isValid())
                worksheet_write_string(sheet, lxw_row_t(first + r), lxw_col_t(c),
                                       v.toString().toUtf8().constData(), nullptr);
        }
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace sbtest
