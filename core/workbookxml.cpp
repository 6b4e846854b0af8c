#include "workbookxml.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unzip.h>

namespace sb {

// --- the budget -------------------------------------------------------------------------------

bool WorkbookBudget::refuse(const QString& why) {
    if (refusal_.isEmpty())
        refusal_ = why;
    return false;
}

bool WorkbookBudget::damaged(const QString& why) {
    return refuse(
        QString::fromUtf8("不是完好的 %1 (not an intact %2: %3)").arg(kind_, englishKind_, why));
}

bool WorkbookBudget::unpack(qint64 bytes) {
    unpacked_ += bytes;
    if (unpacked_ <= kMaxUnpackedBytes)
        return !refused();
    return refuse(QString::fromUtf8("%1解压后超过 %2 MB，不像选手名单 (it unpacks to more than "
                                    "%2 MB)")
                      .arg(kind_)
                      .arg(kMaxUnpackedBytes >> 20));
}

bool WorkbookBudget::spend(qint64 bytes) {
    spent_ += bytes;
    if (spent_ <= kMaxReadingBytes)
        return !refused();
    return refuse(QString::fromUtf8("读取 %1要用的内存超过 %2 MB，不像选手名单 (reading it takes "
                                    "more than %2 MB of memory)")
                      .arg(kind_)
                      .arg(kMaxReadingBytes >> 20));
}

bool WorkbookBudget::text(qint64 characters) {
    characters_ += characters;
    if (characters_ <= kMaxXmlTextCharacters)
        return !refused();
    return refuse(QString::fromUtf8("%1的文字超过 %2 个字符，不像选手名单 (its text comes to "
                                    "more than %2 characters)")
                      .arg(kind_)
                      .arg(kMaxXmlTextCharacters));
}

// --- the zip, read from memory through minizip's file functions --------------------------------

namespace {

struct MemoryFile {
    const QByteArray* bytes = nullptr;
    qint64 position = 0;
};

voidpf openMemory(voidpf opaque, const void*, int) {
    return opaque;
}
uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    const qint64 left = std::max<qint64>(0, file->bytes->size() - file->position);
    const qint64 n = std::min<qint64>(left, qint64(size));
    if (n > 0)
        std::memcpy(buffer, file->bytes->constData() + file->position, size_t(n));
    file->position += n;
    return uLong(n);
}
uLong writeMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}
ZPOS64_T tellMemory(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<MemoryFile*>(stream)->position);
}
long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    const qint64 size = file->bytes->size();
    if (offset > ZPOS64_T(size))
        return -1;
    const qint64 by = qint64(offset);
    qint64 to = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        to = by;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        to = file->position + by;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        to = size + by;
        break;
    default:
        return -1;
    }
    if (to < 0 || to > size)
        return -1;
    file->position = to;
    return 0;
}
int closeMemory(voidpf, voidpf) {
    return 0;
}
int errorMemory(voidpf, voidpf) {
    return 0;
}

} // namespace

struct WorkbookZip::Zip {
    MemoryFile file;
    unzFile zip = nullptr;
};

WorkbookZip::WorkbookZip(const QByteArray& bytes, WorkbookBudget& budget)
    : zip_(std::make_unique<Zip>()), budget_(budget) {
    zip_->file = MemoryFile{&bytes, 0};
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = &zip_->file;
    zip_->zip = unzOpen2_64("", &functions);
}

WorkbookZip::~WorkbookZip() {
    if (zip_->zip)
        unzClose(zip_->zip);
}

bool WorkbookZip::open() const {
    return zip_->zip != nullptr;
}

std::optional<QByteArray> WorkbookZip::part(const QString& name) {
    unzFile zip = zip_->zip;
    if (budget_.refused() || unzLocateFile(zip, name.toUtf8().constData(), 1) != UNZ_OK)
        return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        budget_.damaged(name);
        return std::nullopt;
    }
    if (info.flag & 1) {
        budget_.refuse(QString::fromUtf8("%1的部件 %2 已加密：请在表格软件里另存为不加密的文件或 "
                                         "CSV (a part is encrypted: save it unencrypted, or as "
                                         "CSV)")
                           .arg(budget_.kind(), name));
        return std::nullopt;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        budget_.damaged(name);
        return std::nullopt;
    }
    QByteArray bytes;
    // What the zip says the part holds, within the bound: the bytes grow once, not by doubling.
    bytes.reserve(qsizetype(std::min<ZPOS64_T>(info.uncompressed_size, kMaxUnpackedBytes)));
    char buffer[16384];
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (n < 0) {
            unzCloseCurrentFile(zip);
            budget_.damaged(name);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Counted as unpacked, whatever the zip says the part's size is.
        if (!budget_.unpack(n)) {
            unzCloseCurrentFile(zip);
            return std::nullopt;
        }
        bytes.append(buffer, n);
    }
    // The check of the part's CRC: a part cut short or altered is damage.
    if (unzCloseCurrentFile(zip) != UNZ_OK) {
        budget_.damaged(name);
        return std::nullopt;
    }
    return bytes;
}

// --- the XML ----------------------------------------------------------------------------------

namespace {
// The XML reader decodes what it is given at once: given in pieces, it holds one piece decoded.
constexpr qsizetype kXmlPieceBytes = 64 << 10;
} // namespace

WorkbookXml::WorkbookXml(const QByteArray& part, QString partName, WorkbookBudget& budget)
    : part_(part), partName_(std::move(partName)), budget_(budget) {
    // The reader's own buffers: a piece decoded, the names of the open elements.
    budget_.spend(4 * kXmlPieceBytes);
    feed();
}

bool WorkbookXml::feed() {
    if (fed_ >= part_.size())
        return false;
    const qsizetype n = std::min(kXmlPieceBytes, part_.size() - fed_);
    xml_.addData(part_.sliced(fed_, n));
    fed_ += n;
    return true;
}

bool WorkbookXml::next() {
    if (ended_ || budget_.refused())
        return false;
    for (;;) {
        xml_.readNext();
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
        if (!feed())
            break;
    }
    // Given in pieces, the XML reader cannot know that the last one was the last: the part's
    // end after its root element is the document's, and anywhere before it damage.
    if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && rootClosed_) {
        ended_ = true;
        return false;
    }
    if (xml_.hasError()) {
        budget_.damaged(QStringLiteral("%1: %2").arg(partName_, xml_.errorString()));
        return false;
    }
    switch (xml_.tokenType()) {
    case QXmlStreamReader::DTD:
        // Entities are declared only in a DTD: without one, no text expands.
        return budget_.refuse(QString::fromUtf8("%1的 %2 含有 DOCTYPE，表格软件从不写它，"
                                                "可能是恶意文件 (its XML has a DOCTYPE, which "
                                                "office programs never write)")
                                  .arg(budget_.kind(), partName_));
    case QXmlStreamReader::EntityReference:
        return budget_.damaged(
            QStringLiteral("%1: entity %2").arg(partName_, xml_.name().toString()));
    case QXmlStreamReader::StartElement:
        if (++depth_ > kMaxXmlDepth)
            return budget_.refuse(QString::fromUtf8("%1的 %2 嵌套超过 %3 层，不像选手名单 "
                                                    "(its elements nest deeper than %3)")
                                      .arg(budget_.kind(), partName_)
                                      .arg(kMaxXmlDepth));
        return budget_.spend(xml_.attributes().size() * WorkbookBudget::kTextOverhead);
    case QXmlStreamReader::EndElement:
        rootClosed_ = --depth_ == 0;
        return true;
    case QXmlStreamReader::Characters:
        return budget_.text(xml_.text().size());
    case QXmlStreamReader::EndDocument:
        ended_ = true;
        return false;
    default:
        return true;
    }
}

// --- cells and rows ---------------------------------------------------------------------------

bool SheetCells::put(int row, int column, const QString& text, WorkbookBudget& budget) {
    const auto tooLarge = [&budget](const QString& what) {
        return budget.refuse(
            QString::fromUtf8("工作表太大，不像选手名单 (the sheet is too large for a list: %1)")
                .arg(what));
    };
    if (column >= kMaxSheetColumns)
        return tooLarge(QStringLiteral("column %1").arg(column + 1));
    auto found = rows.find(row);
    if (found == rows.end()) {
        if (rows.size() >= kMaxSheetRows)
            return tooLarge(QStringLiteral("more than %1 rows").arg(kMaxSheetRows));
        if (!budget.spend(WorkbookBudget::kRowOverhead))
            return false;
        found = rows.insert(row, {});
    }
    if (!budget.spend(WorkbookBudget::kCellOverhead) || !budget.keep(text))
        return false;
    (*found)[column] = text;
    return true;
}

bool SheetCells::merge(CellPlace first, CellPlace last, WorkbookBudget& budget) {
    if (last.column <= first.column)
        return true; // only a merge across columns makes a title
    if (!budget.spend(WorkbookBudget::kCellOverhead))
        return false;
    mergedAcross.insert(placeKey(first.row, first.column));
    return true;
}

QString numberText(const QString& stored) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return stored.trimmed();
    return numberText(v);
}

QString numberText(double v) {
    if (!std::isfinite(v))
        return QString();
    if (v == std::floor(v) && std::fabs(v) < 1e17)
        return QString::number(v, 'f', 0);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

std::optional<SheetRows> rowsOf(const SheetCells& cells, WorkbookBudget& budget) {
    // A title above the list: a row whose only text is a cell merged across columns.
    QSet<int> titles;
    for (auto row = cells.rows.cbegin(); row != cells.rows.cend(); ++row) {
        if (row->size() != 1 ||
            !cells.mergedAcross.contains(SheetCells::placeKey(row.key(), row->firstKey())))
            break;
        titles.insert(row.key());
    }
    SheetRows sheet;
    for (auto row = cells.rows.cbegin(); row != cells.rows.cend(); ++row) {
        if (titles.contains(row.key()) || row->isEmpty())
            continue;
        // A row holds every column up to its last text: a string each, empty or shared.
        if (!budget.spend(qint64(row->lastKey() + 1) * qint64(sizeof(QString))))
            return std::nullopt;
        QStringList texts(row->lastKey() + 1);
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
            texts[cell.key()] = cell.value();
        sheet.rows << texts;
    }
    return sheet;
}

} // namespace sb
