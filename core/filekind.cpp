#include "filekind.h"

#include "core/compoundfile.h"

#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace sb {
namespace {

bool startsWith(QByteArrayView bytes, const char* magic, qsizetype length) {
    return bytes.startsWith(QByteArrayView(magic, length));
}

// A zip's entries are named in plain bytes, in each local header and the central directory.
bool zipNames(QByteArrayView bytes, const char* name) {
    return bytes.contains(QByteArrayView(name));
}

bool isZip(QByteArrayView b) {
    return startsWith(b, "PK\x03\x04", 4);
}

// The first bytes of a text after a BOM and blanks, lower case, to tell markup from a list.
QByteArray markupStart(QByteArrayView b) {
    if (b.startsWith("\xEF\xBB\xBF"))
        b = b.sliced(3);
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
        ++i;
    return sliceOf(b, i, 4096).toByteArray().toLower();
}

struct ForeignKind {
    bool (*matches)(QByteArrayView bytes);
    const char* what;    // UTF-8
    const char* english; // the same, for the parenthesis
    const char* advice = "请在表格软件里把名单另存为 .xlsx 或 CSV";
    const char* englishAdvice = "save the list as .xlsx or CSV in a spreadsheet program";
};

// Kinds told by their first bytes. Workbooks (.xlsx, .ods in a zip; .xls in a compound file)
// are not here: their readers tell them.
const ForeignKind kForeignKinds[] = {
    {[](QByteArrayView b) { return startsWith(b, "%PDF-", 5); }, "PDF 文件", "a PDF file"},
    {[](QByteArrayView b) { return startsWith(b, "\x89PNG\r\n\x1A\n", 8); }, "一张 PNG 图片",
     "a PNG picture"},
    {[](QByteArrayView b) { return startsWith(b, "\xFF\xD8\xFF", 3); }, "一张 JPEG 图片",
     "a JPEG picture"},
    {[](QByteArrayView b) { return startsWith(b, "GIF87a", 6) || startsWith(b, "GIF89a", 6); },
     "一张 GIF 图片", "a GIF picture"},
    // "BM" may begin a line of text: a bitmap also gives its own length.
    {[](QByteArrayView b) {
         return startsWith(b, "BM", 2) && b.size() >= 14 &&
                qFromLittleEndian<quint32>(b.data() + 2) == quint32(b.size());
     },
     "一张 BMP 图片", "a BMP picture"},
    {[](QByteArrayView b) { return startsWith(b, "RIFF", 4) && sliceOf(b, 8, 4) == "WEBP"; },
     "一张 WebP 图片", "a WebP picture"},
    {[](QByteArrayView b) { return startsWith(b, "II*\0", 4) || startsWith(b, "MM\0*", 4); },
     "一张 TIFF 图片", "a TIFF picture"},
    {[](QByteArrayView b) {
         const QByteArrayView brand = sliceOf(b, 8, 4);
         return sliceOf(b, 4, 4) == "ftyp" &&
                (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "avif");
     },
     "一张 HEIC/AVIF 图片（手机照片）", "a HEIC or AVIF picture"},
    {[](QByteArrayView b) {
         return startsWith(b, "\xFF\xFE\0\0", 4) || startsWith(b, "\0\0\xFE\xFF", 4);
     },
     "UTF-32 编码的文本", "UTF-32 text", "请在表格软件或记事本里另存为 UTF-8 或 GBK 编码的 CSV",
     "save it as CSV in UTF-8 or GBK"},
    {[](QByteArrayView b) { return startsWith(b, "{\\rtf", 5); }, "RTF 文档", "an RTF document"},
    // Excel 2.x to 4.0 wrote a bare BIFF stream; Excel 5 and later put it in a compound file.
    {[](QByteArrayView b) {
         return startsWith(b, "\x09\x00\x04\x00", 4) || startsWith(b, "\x09\x02\x06\x00", 4) ||
                startsWith(b, "\x09\x04\x06\x00", 4) || startsWith(b, "\x09\x08", 2);
     },
     "Excel 4.0 或更早版本的工作表", "an Excel 4.0 or older sheet",
     "请在表格软件里另存为 .xlsx 或 CSV", "save it as .xlsx or CSV"},
    {[](QByteArrayView b) {
         const QByteArray start = markupStart(b);
         return start.startsWith("<?xml") &&
                start.contains("urn:schemas-microsoft-com:office:spreadsheet");
     },
     "Excel 2003 XML 表格", "an Excel 2003 XML spreadsheet", "请在表格软件里另存为 .xlsx 或 CSV",
     "save it as .xlsx or CSV"},
    // Many systems export a web page's table under the name .xls.
    {[](QByteArrayView b) {
         const QByteArray start = markupStart(b);
         return start.startsWith("<!doctype html") || start.startsWith("<html") ||
                start.startsWith("<table") ||
                (start.startsWith("<?xml") && start.contains("<html"));
     },
     "网页（HTML）格式的表格", "a web page (HTML)", "请在表格软件里打开它，另存为 .xlsx 或 CSV",
     "open it in a spreadsheet program and save it as .xlsx or CSV"},
    {[](QByteArrayView b) { return isZip(b) && zipNames(b, "word/document.xml"); },
     "一个 Word 文档（.docx）", "a Word document (.docx)"},
    {[](QByteArrayView b) { return isZip(b) && zipNames(b, "ppt/presentation.xml"); },
     "一个 PowerPoint 演示文稿（.pptx）", "a PowerPoint presentation (.pptx)"},
    {[](QByteArrayView b) { return isZip(b) && zipNames(b, "Index/Document.iwa"); },
     "一个 Apple Numbers 表格", "an Apple Numbers spreadsheet",
     "请在 Numbers 里导出为 Excel（.xlsx）或 CSV", "export it from Numbers as .xlsx or CSV"},
    // An OpenDocument file begins with its type, stored: "mimetype" and its text.
    {[](QByteArrayView b) {
         if (!isZip(b) || b.size() < 30 || sliceOf(b, 30, 8) != "mimetype")
             return false;
         const qsizetype extra = qFromLittleEndian<quint16>(b.data() + 28);
         const QByteArrayView type = sliceOf(b, 38 + extra, 80);
         return type.startsWith("application/vnd.oasis.opendocument.") &&
                !type.startsWith("application/vnd.oasis.opendocument.spreadsheet");
     },
     "一个 OpenDocument 文档（不是表格）", "an OpenDocument file that is not a spreadsheet"},
    {[](QByteArrayView b) { return isZip(b) && zipNames(b, "META-INF/container.xml"); },
     "一本电子书（EPUB）", "an e-book (EPUB)"},
    // Any other whole zip (its directory at its end names every entry): an .xlsx has xl/, an
    // .ods its mimetype. A zip cut short is left to the workbook's reader, which says so.
    {[](QByteArrayView b) {
         return isZip(b) &&
                sliceOf(b, std::max<qsizetype>(0, b.size() - 65557), 65557)
                    .contains("PK\x05\x06") &&
                !zipNames(b, "xl/") &&
                !zipNames(b, "application/vnd.oasis.opendocument.spreadsheet");
     },
     "一个 zip 压缩包，里面不是工作簿", "a zip archive that is not a workbook",
     "请解压后打开名单，另存为 .xlsx 或 CSV", "unpack it and save the list as .xlsx or CSV"},
    {[](QByteArrayView b) { return startsWith(b, "Rar!\x1A\x07", 6); }, "一个 RAR 压缩包",
     "a RAR archive", "请解压后打开名单，另存为 .xlsx 或 CSV",
     "unpack it and save the list as .xlsx or CSV"},
    {[](QByteArrayView b) { return startsWith(b, "7z\xBC\xAF\x27\x1C", 6); }, "一个 7z 压缩包",
     "a 7z archive", "请解压后打开名单，另存为 .xlsx 或 CSV",
     "unpack it and save the list as .xlsx or CSV"},
    {[](QByteArrayView b) { return startsWith(b, "\x1F\x8B", 2); }, "一个 gzip 压缩包",
     "a gzip archive", "请解压后打开名单，另存为 .xlsx 或 CSV",
     "unpack it and save the list as .xlsx or CSV"},
    {[](QByteArrayView b) { return startsWith(b, "SQLite format 3\0", 16); },
     "一个 SQLite 数据库（例如记分板的比赛记录）", "an SQLite database (such as a contest record)"},
    {[](QByteArrayView b) {
         if (!startsWith(b, "MZ", 2) || b.size() < 64)
             return false;
         const quint32 pe = qFromLittleEndian<quint32>(b.data() + 0x3C);
         return sliceOf(b, pe, 4) == QByteArrayView("PE\0\0", 4);
     },
     "一个 Windows 程序", "a Windows program"},
    {[](QByteArrayView b) {
         return startsWith(b,
                           "\x7F"
                           "ELF",
                           4);
     },
     "一个程序", "a program"},
};

QString refusal(const char* what, const char* english, const char* advice,
                const char* englishAdvice) {
    return QString::fromUtf8("这是%1，不是选手名单：%2 (%3, not a list: %4)")
        .arg(QString::fromUtf8(what), QString::fromUtf8(advice), QLatin1String(english),
             QLatin1String(englishAdvice));
}

} // namespace

std::optional<QString> foreignFileRefusal(const QByteArray& bytes) {
    const auto kind = std::find_if(std::begin(kForeignKinds), std::end(kForeignKinds),
                                   [&bytes](const ForeignKind& k) { return k.matches(bytes); });
    if (kind == std::end(kForeignKinds))
        return std::nullopt;
    return refusal(kind->what, kind->english, kind->advice, kind->englishAdvice);
}

QString encryptedWorkbookRefusal() {
    return QString::fromUtf8("工作簿设了打开密码（已加密），读不出单元格：请在表格软件里去掉密码，"
                             "另存为 .xlsx 或 CSV (the workbook is encrypted with a password: "
                             "remove it and save the list as .xlsx or CSV)");
}

QString compoundFileRefusal(const CompoundFile& file) {
    // An Office 2007 or later file saved with a password: its package, encrypted, in streams.
    if (file.stream(u"EncryptionInfo") && file.stream(u"EncryptedPackage"))
        return encryptedWorkbookRefusal();
    const ForeignKind advice{};
    if (file.stream(u"WordDocument"))
        return refusal("一个 Word 文档（.doc）", "a Word document (.doc)", advice.advice,
                       advice.englishAdvice);
    if (file.stream(u"PowerPoint Document"))
        return refusal("一个 PowerPoint 演示文稿（.ppt）", "a PowerPoint presentation (.ppt)",
                       advice.advice, advice.englishAdvice);
    return refusal("一个 OLE 复合文档，里面没有 Excel 工作簿",
                   "a compound file that holds no Excel workbook", advice.advice,
                   advice.englishAdvice);
}

} // namespace sb
