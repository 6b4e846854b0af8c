#pragma once
// .xlsx workbooks as two kinds of producer write them, for the tests of the list reader: one
// made by libxlsxwriter (shared strings, numbers, merged cells), and parts written by hand and
// zipped, as a smaller program writes them (inline strings, cells it skips, a number in
// exponent form), or broken on purpose; OpenDocument spreadsheets (.ods) laid out as
// LibreOffice saves them; and the hostile files the readers must refuse within their budget.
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
    bool stored = false;            // not deflated, and no zip64 field: an .ods's mimetype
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
        EXPECT_EQ(zipOpenNewFileInZip3_64(
                      zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                      p.stored ? 0 : Z_DEFLATED, p.stored ? 0 : Z_BEST_COMPRESSION, 0, -MAX_WBITS,
                      DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, p.password, crc, p.stored ? 0 : 1),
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
inline QByteArray relationshipsTo(const QByteArray& target) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")" +
           target + R"("/></Relationships>)";
}
inline const QByteArray kMinimalRelationships = relationshipsTo("worksheets/list.xml");
inline QByteArray worksheet(const QByteArray& sheetData, const QByteArray& afterSheetData = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           sheetData + "</sheetData>" + afterSheetData + "</worksheet>";
}
inline QByteArray inlineCell(const char* ref, const char* utf8) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + utf8 + "</t></is></c>";
}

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
        {QStringLiteral("xl/worksheets/list.xml"), worksheet(sheetData, afterSheetData)},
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

// --- OpenDocument spreadsheets ----------------------------------------------------------------

inline const char* const kOdsNamespaces =
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/")";

// content.xml with a first table of the given rows (table:table-row elements) and a second
// table the reader must not read.
inline QByteArray odsContent(const QByteArray& rows, const QByteArray& tableName = "报名表",
                             const QByteArray& prolog = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" + prolog + "<office:document-content " +
           kOdsNamespaces +
           R"( office:version="1.3"><office:automatic-styles/><office:body><office:spreadsheet><table:calculation-settings/><table:table table:name=")" +
           tableName +
           R"(" table:style-name="ta1"><table:table-column table:number-columns-repeated="4"/>)" +
           rows +
           R"(</table:table><table:table table:name="备用"><table:table-row><table:table-cell office:value-type="string" calcext:value-type="string"><text:p>不读</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>)";
}

// A string cell and a number cell as LibreOffice writes them.
inline QByteArray odsText(const QByteArray& utf8, const QByteArray& attributes = {}) {
    return R"(<table:table-cell office:value-type="string" calcext:value-type="string")" +
           attributes + "><text:p>" + utf8 + "</text:p></table:table-cell>";
}
inline QByteArray odsNumber(const char* value, const char* shown) {
    return QByteArray(R"(<table:table-cell office:value-type="float" office:value=")") + value +
           R"(" calcext:value-type="float"><text:p>)" + shown + "</text:p></table:table-cell>";
}

// An .ods as LibreOffice lays it out: the mimetype first and stored, the manifest, the styles,
// and the given content.xml; its parts encrypted (a password) when the manifest says so.
inline QByteArray odsOf(const QByteArray& content, bool encrypted = false) {
    const QByteArray encryption =
        encrypted
            ? R"(><manifest:encryption-data manifest:checksum-type="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0#sha256-1k" manifest:checksum="AAAA"><manifest:algorithm manifest:algorithm-name="http://www.w3.org/2001/04/xmlenc#aes256-cbc" manifest:initialisation-vector="AAAA"/></manifest:encryption-data></manifest:file-entry>)"
            : "/>";
    return zipOf({
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", nullptr,
         true},
        {QStringLiteral("META-INF/manifest.xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml")" +
             encryption + "</manifest:manifest>"},
        {QStringLiteral("styles.xml"),
         QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-styles )") +
             kOdsNamespaces + R"( office:version="1.3"/>)"},
        {QStringLiteral("content.xml"), content},
    });
}

// --- hostile files ------------------------------------------------------------------------------

// A DTD that declares one entity of 4,000 characters, used 50,000 times in the text: about
// 200 million characters from a file of about 2 KB.
inline QByteArray entityDoctype(const char* root) {
    return QByteArray("<!DOCTYPE ") + root + " [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
}
inline QByteArray entityUses() {
    QByteArray uses;
    for (int i = 0; i < 50000; ++i)
        uses += "&e;";
    return uses;
}
// Two million elements, each inside the one before: a few KB zipped.
inline QByteArray deepNesting() {
    return QByteArray(2000000, 'a').replace("a", "<a>") +
           QByteArray(2000000, 'a').replace("a", "</a>");
}

inline QByteArray entityWorkbook() {
    return zipOf({
        {QStringLiteral("xl/workbook.xml"), kMinimalWorkbook},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), kMinimalRelationships},
        {QStringLiteral("xl/worksheets/list.xml"),
         worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")},
        {QStringLiteral("xl/sharedStrings.xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?>)" + entityDoctype("sst") +
             R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>)" +
             entityUses() + "</t></si></sst>"},
    });
}
inline QByteArray deepWorkbook() {
    return handWrittenWorkbook(R"(<row r="1">)" + inlineCell("A1", "张三") + "</row>" +
                               deepNesting());
}
inline QByteArray entityOds() {
    return odsOf(odsContent("<table:table-row>" + odsText(entityUses()) + "</table:table-row>",
                            "报名表", entityDoctype("office:document-content")));
}
inline QByteArray deepOds() {
    return odsOf(
        odsContent("<table:table-row>" + odsText("张三") + "</table:table-row>" + deepNesting()));
}

} // namespace sbtest
