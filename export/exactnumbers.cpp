#include "exactnumbers.h"

#include "exporttext.h"

#include <charconv>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

namespace sb {
namespace {

// The sheet a part holds, from 1, or 0 for a part that is no worksheet.
int sheetOf(const QByteArray& name) {
    static const QByteArray prefix = "xl/worksheets/sheet";
    static const QByteArray suffix = ".xml";
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return 0;
    bool ok = false;
    const int n = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()).toInt(&ok);
    return ok ? n : 0;
}

// The sheet's XML with each number's value replaced; nullopt when one is not found as a cell
// whose value is a <v> of its own.
std::optional<QByteArray> replaced(const QByteArray& xml, const SheetNumbers& numbers) {
    static const QByteArray cellStart = "<c r=\"";
    QByteArray out;
    out.reserve(xml.size() + xml.size() / 8);
    qsizetype from = 0;
    qsizetype found = 0;
    for (qsizetype at = xml.indexOf(cellStart); at >= 0; at = xml.indexOf(cellStart, at + 1)) {
        const qsizetype refStart = at + cellStart.size();
        const qsizetype refEnd = xml.indexOf('"', refStart);
        if (refEnd < 0)
            break;
        const auto number = numbers.constFind(xml.mid(refStart, refEnd - refStart));
        if (number == numbers.cend())
            continue;
        // A number cell is <c r="F3" s="1"><v>9.199999999999999</v></c>: no type, one value.
        const qsizetype headEnd = xml.indexOf('>', refEnd);
        const qsizetype value = xml.indexOf("<v>", refEnd);
        const qsizetype valueEnd = xml.indexOf("</v>", refEnd);
        const qsizetype cellEnd = xml.indexOf("</c>", refEnd);
        if (headEnd < 0 || value != headEnd + 1 || valueEnd < value || cellEnd != valueEnd + 4 ||
            xml.mid(refEnd, headEnd - refEnd).contains(" t=\""))
            return std::nullopt;
        out.append(xml.constData() + from, value + 3 - from);
        out.append(*number);
        from = valueEnd;
        ++found;
    }
    if (found != numbers.size())
        return std::nullopt;
    out.append(xml.constData() + from, xml.size() - from);
    return out;
}

class Unzip {
  public:
    explicit Unzip(const QByteArray& path) : zip_(unzOpen64(path.constData())) {}
    ~Unzip() {
        if (zip_)
            unzClose(zip_);
    }
    Unzip(const Unzip&) = delete;
    Unzip& operator=(const Unzip&) = delete;
    unzFile get() const { return zip_; }

  private:
    unzFile zip_;
};

class Zip {
  public:
    explicit Zip(const QByteArray& path)
        : zip_(zipOpen64(path.constData(), APPEND_STATUS_CREATE)) {}
    ~Zip() {
        if (zip_)
            zipClose(zip_, nullptr);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    zipFile get() const { return zip_; }
    // Closes it; false when the last of it could not be written.
    bool close() {
        const int closed = zipClose(zip_, nullptr);
        zip_ = nullptr;
        return closed == ZIP_OK;
    }

  private:
    zipFile zip_;
};

// The current part's name, date and bytes.
bool readPart(unzFile zip, QByteArray* name, zip_fileinfo* date, QByteArray* bytes) {
    unz_file_info64 info{};
    char nameBuffer[512];
    if (unzGetCurrentFileInfo64(zip, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr,
                                0) != UNZ_OK ||
        info.size_filename >= sizeof nameBuffer)
        return false;
    *name = QByteArray(nameBuffer, static_cast<qsizetype>(info.size_filename));
    *date = zip_fileinfo{};
    date->tmz_date = {info.tmu_date.tm_sec,  info.tmu_date.tm_min, info.tmu_date.tm_hour,
                      info.tmu_date.tm_mday, info.tmu_date.tm_mon, info.tmu_date.tm_year};
    date->dosDate = info.dosDate;
    date->internal_fa = info.internal_fa;
    date->external_fa = info.external_fa;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    bytes->clear();
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        bytes->append(buffer, n);
    // Closing checks the part's CRC.
    return unzCloseCurrentFile(zip) == UNZ_OK && n == 0;
}

bool writePart(zipFile zip, const QByteArray& name, const zip_fileinfo& date,
               const QByteArray& bytes) {
    if (zipOpenNewFileInZip64(zip, name.constData(), &date, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              bytes.size() >= 0xFFFFFFFFLL) != ZIP_OK)
        return false;
    bool written = true;
    for (qsizetype at = 0; at < bytes.size() && written; at += 1 << 20) {
        const auto n = static_cast<unsigned>(std::min<qsizetype>(1 << 20, bytes.size() - at));
        written = zipWriteInFileInZip(zip, bytes.constData() + at, n) == ZIP_OK;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

bool failed(QString* error, const QString& why) {
    *error = why;
    return false;
}

using exporttext::failureText;

} // namespace

QByteArray shortestNumberText(double v) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    return QByteArray(text, r.ptr - text);
}

QByteArray cellReference(int row, int column) {
    QByteArray letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(char('A' + (c - 1) % 26));
    return letters + QByteArray::number(row + 1);
}

bool rewriteNumbers(const QByteArray& from, const QByteArray& to,
                    const QList<SheetNumbers>& numbers, QString* error) {
    const Unzip in(from);
    if (!in.get())
        return failed(error, failureText(QT_TRANSLATE_NOOP("Exports", "无法读取写好的工作簿")));
    Zip out(to);
    if (!out.get())
        return failed(error, failureText(QT_TRANSLATE_NOOP("Exports", "无法写入工作簿")));
    QByteArray name;
    zip_fileinfo date{};
    QByteArray bytes;
    qsizetype sheets = 0;
    for (int at = unzGoToFirstFile(in.get()); at != UNZ_END_OF_LIST_OF_FILE;
         at = unzGoToNextFile(in.get())) {
        if (at != UNZ_OK || !readPart(in.get(), &name, &date, &bytes))
            return failed(error, failureText(QT_TRANSLATE_NOOP("Exports", "无法读取写好的工作簿")));
        if (const int sheet = sheetOf(name); sheet >= 1 && sheet <= numbers.size()) {
            std::optional<QByteArray> exact = replaced(bytes, numbers[sheet - 1]);
            if (!exact)
                return failed(
                    error,
                    failureText(QT_TRANSLATE_NOOP(
                                    "Exports", "第 %1 张工作表的数字不在 libxlsxwriter 放置的位置"))
                        .arg(sheet));
            bytes = std::move(*exact);
            ++sheets;
        }
        if (!writePart(out.get(), name, date, bytes))
            return failed(error, failureText(QT_TRANSLATE_NOOP("Exports", "无法写入工作簿")));
    }
    if (sheets != numbers.size())
        return failed(error, failureText(QT_TRANSLATE_NOOP("Exports", "工作簿缺少一张工作表")));
    if (!out.close())
        return failed(error, failureText(QT_TRANSLATE_NOOP("Exports", "无法写入工作簿")));
    return true;
}

} // namespace sb
