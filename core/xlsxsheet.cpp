/*
 * Reads an .xlsx held in memory in two layers. Zip feeds the bytes to minizip through callbacks
 * and unpacks parts by name; the XML functions turn those parts into strings, cells and merges.
 * readFirstSheet follows the workbook and its relationships to the first sheet's part, then hands
 * it to sheetFromParts, which reads the shared strings before the sheet because cells refer to
 * them by index. Failures come back as nullopt with the reason in *error, and an error left empty
 * after a part was asked for means that the part is absent.
 */
#include "xlsxsheet.h"

#include <QLocale>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unzip.h>

namespace sb {
namespace {

// --- the zip, read from memory through minizip's file functions --------------------------------

struct MemoryFile {
    // Borrowed, not copied: the array must outlive the Zip that reads it.
    const QByteArray* bytes = nullptr;
    qint64 position = 0;
};

// The opaque pointer itself becomes the stream that the other callbacks receive. Nothing is
// allocated, so closing has nothing to free.
voidpf openMemory(voidpf opaque, const void*, int) {
    return opaque;
}
// Gives fewer bytes than asked near the end, and 0 at it: with 10 bytes and the position at 8, a
// request for 4096 copies 2.
uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    const qint64 left = std::max<qint64>(0, file->bytes->size() - file->position);
    const qint64 n = std::min<qint64>(left, qint64(size));
    if (n > 0)
        std::memcpy(buffer, file->bytes->constData() + file->position, size_t(n));
    file->position += n;
    return uLong(n);
}
// Reports that nothing was written, as the archive is only read.
uLong writeMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}
ZPOS64_T tellMemory(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<MemoryFile*>(stream)->position);
}
// Returns 0 when the move is made, or -1 with the position left as it was. The position stays
// between 0 and the size, the size itself included.
long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    const qint64 size = file->bytes->size();
    // Checked while still unsigned, so a huge offset cannot turn negative in the conversion or
    // overflow the sums below.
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

QString damaged(const QString& why) {
    return QString::fromUtf8("不是完好的 .xlsx 工作簿 (not an intact .xlsx workbook: %1)").arg(why);
}

// Owns the minizip handle from construction to destruction. Check open() before asking for a part.
class Zip {
  public:
    explicit Zip(const QByteArray& bytes) : file_{&bytes, 0} {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = openMemory;
        functions.zread_file = readMemory;
        functions.zwrite_file = writeMemory;
        functions.ztell64_file = tellMemory;
        functions.zseek64_file = seekMemory;
        functions.zclose_file = closeMemory;
        functions.zerror_file = errorMemory;
        // minizip keeps this address as long as the handle lives, so file_ must not move; that is
        // why copying is deleted.
        functions.opaque = &file_;
        // The name is empty because openMemory ignores it.
        zip_ = unzOpen2_64("", &functions);
    }
    ~Zip() {
        if (zip_)
            unzClose(zip_);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool open() const { return zip_ != nullptr; }

    // A part's bytes; nullopt when there is no such part. Unpacking counts against the whole
    // workbook's bound, whatever the zip says the part's size is.
    std::optional<QByteArray> part(const QString& name, QString* error) {
        // The 1 asks for a case-sensitive match. An absent part leaves *error untouched, which is
        // how callers tell it from a part that failed.
        if (unzLocateFile(zip_, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            *error = damaged(name);
            return std::nullopt;
        }
        // Bit 0 of a zip entry's flags marks it as encrypted.
        if (info.flag & 1) {
            *error = encryptedRefusal();
            return std::nullopt;
        }
        if (unzOpenCurrentFile(zip_) != UNZ_OK) {
            *error = damaged(name);
            return std::nullopt;
        }
        QByteArray bytes;
        char buffer[16384];
        for (;;) {
            const int n = unzReadCurrentFile(zip_, buffer, sizeof buffer);
            if (n < 0) {
                unzCloseCurrentFile(zip_);
                *error = damaged(name);
                return std::nullopt;
            }
            if (n == 0)
                break;
            // Counted before the block is kept and never reset between parts, so several parts
            // that are each below the bound can still exceed it together. Exactly 16,777,216 bytes
            // still pass.
            unpacked_ += n;
            if (unpacked_ > kMaxUnpackedBytes) {
                unzCloseCurrentFile(zip_);
                *error = QString::fromUtf8("工作簿解压后超过 %1 MB，不像选手名单 (the workbook "
                                           "unpacks to more than %1 MB)")
                             .arg(kMaxUnpackedBytes >> 20);
                return std::nullopt;
            }
            bytes.append(buffer, n);
        }
        // The check of the part's CRC: a part cut short or altered is damage.
        if (unzCloseCurrentFile(zip_) != UNZ_OK) {
            *error = damaged(name);
            return std::nullopt;
        }
        return bytes;
    }

    static QString encryptedRefusal() {
        return QString::fromUtf8("工作簿已加密，或是旧的 .xls：请在表格软件里另存为不加密的 .xlsx "
                                 "或 CSV (the workbook is encrypted or an old .xls: save it as "
                                 "an unencrypted .xlsx or CSV)");
    }

  private:
    MemoryFile file_;
    // Null when minizip found no usable archive; open() and the destructor go by this.
    unzFile zip_ = nullptr;
    qint64 unpacked_ = 0;
};

// --- the XML parts ----------------------------------------------------------------------------

// Excel writes the characters XML cannot hold (control characters, a lone CR) as _xHHHH_.
QString unescaped(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // All seven characters must be there. "_x000D_" becomes one CR, and the index moves on by
        // 6 here and 1 in the loop. An escaped underscore is not read twice: "_x005F_x000D_" gives
        // the text "_x000D_".
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool hex = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&hex, 16);
            if (hex) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Reads an element's text to its end, leaving out phonetic runs (<rPh>), which are a reading
// aid and not the cell's text.
QString textOf(QXmlStreamReader& xml) {
    QString text;
    // The reader already stands on the element's start tag, which is the 1. The loop ends on the
    // matching end tag, so the runs of a formatted string are joined: runs "A" and "B" give "AB".
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        } else if (xml.isCharacters() && phonetic == 0) {
            text += xml.text();
        }
    }
    // Unescaped only once the text is whole, since an escape may arrive split over several pieces.
    return unescaped(text);
}

// To be called after a reading loop: atEnd() is also true after an error, so broken XML ends the
// loop just as a finished part does.
bool xmlFailed(const QXmlStreamReader& xml, const QString& part, QString* error) {
    if (!xml.hasError())
        return false;
    *error = damaged(QStringLiteral("%1: %2").arg(part, xml.errorString()));
    return true;
}

std::optional<QStringList> sharedStrings(const QByteArray& bytes, QString* error) {
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        // Every string gets an entry, even an empty one; leaving one out would shift the indexes
        // that cells use.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << textOf(xml);
    }
    if (xmlFailed(xml, QStringLiteral("sharedStrings"), error))
        return std::nullopt;
    return strings;
}

// "C12" as column 2 and row 11 (from 0); nullopt past the sheet's bounds or for no reference.
struct CellPlace {
    int row = 0, column = 0;
};
// Letters count in base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28, so column 27 and row 11 from
// 0. The bounds are tested after each character, so a very long reference cannot overflow.
std::optional<CellPlace> placeOf(QStringView ref) {
    qsizetype i = 0;
    qint64 column = 0;
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128; ++i) {
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (column > 16384)
            return std::nullopt;
    }
    qint64 row = 0;
    const qsizetype digits = i;
    for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9'; ++i) {
        row = row * 10 + (ref[i].unicode() - '0');
        if (row > 1048576)
            return std::nullopt;
    }
    // Refuses "12" (no letters), "C" (no digits), "C0" (rows start at 1) and "C12x" (something
    // left over).
    if (column == 0 || i == digits || i != ref.size() || row == 0)
        return std::nullopt;
    return CellPlace{int(row - 1), int(column - 1)};
}

// A number cell as people typed it: whole numbers in digits, others as short as they stay
// exact.
QString numberText(const QString& stored) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    // What is not a finite number stays as stored. A cell without a value lands here too and gives
    // an empty text.
    if (!ok || !std::isfinite(v))
        return stored.trimmed();
    // A stored "1.3800138E10" comes out as 13800138000. Whole numbers from 1e17 up take the
    // shortest form below, such as 1e+20.
    if (v == std::floor(v) && std::fabs(v) < 1e17)
        return QString::number(v, 'f', 0);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

struct Merge {
    // Opposite corners, both inside the merge and counted from 0.
    CellPlace first, last;
};

struct SheetCells {
    // The maps keep rows and columns sorted, whatever order the XML has them in. A cell that comes
    // twice keeps its later text.
    QMap<int, QMap<int, QString>> rows; // row → column → text, only cells with a text
    QList<Merge> merges;
};

std::optional<SheetCells> sheetCells(const QByteArray& bytes, const QStringList& strings,
                                     QString* error) {
    SheetCells sheet;
    QXmlStreamReader xml(bytes);
    // Both start one before the first, so that a row or cell without a reference moves on to 0.
    int row = -1;
    int column = -1;
    const auto tooLarge = [error](const QString& what) {
        *error =
            QString::fromUtf8("工作表太大，不像选手名单 (the sheet is too large for a list: %1)")
                .arg(what);
        return std::nullopt;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            bool ok = false;
            const int number = r.toInt(&ok);
            // A row without a usable number follows the one before it.
            row = ok && number >= 1 && number <= 1048576 ? number - 1 : row + 1;
            column = -1;
        } else if (name == QLatin1String("c")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView ref = attributes.value(QLatin1String("r"));
            // A cell without a reference sits to the right of the previous one. One with a
            // reference also sets the row, overriding the number of its <row>.
            if (ref.isEmpty()) {
                ++column;
                if (row < 0)
                    row = 0;
            } else if (const std::optional<CellPlace> place = placeOf(ref)) {
                row = place->row;
                column = place->column;
            } else {
                *error = damaged(QStringLiteral("cell %1").arg(ref.toString()));
                return std::nullopt;
            }
            const QString type = attributes.value(QLatin1String("t")).toString();
            QString value;
            QString inlineText;
            // Counts the <c> element itself. The readers of <v> and <is> consume their own end
            // tags and so leave the depth alone; other children, such as a formula, are passed
            // over with their text ignored.
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("v"))
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    else if (xml.name() == QLatin1String("is"))
                        inlineText = textOf(xml);
                    else
                        ++depth;
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            QString text;
            // The value is an index into the shared strings. With 5 strings, 0 to 4 are taken and
            // anything else refuses the sheet.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= strings.size()) {
                    *error = damaged(QStringLiteral("shared string %1").arg(value));
                    return std::nullopt;
                }
                text = strings[index];
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                text = numberText(value);
            } else {
                text = unescaped(
                    value); // a formula's text, a truth value, an error or a date as stored
            }
            // Skipped before the limits are tested, so cells that have only formatting do not
            // count against them.
            if (text.isEmpty())
                continue;
            // The last column taken is 1023 from 0. The bound matters later, when each row becomes
            // a list as long as its furthest column.
            if (column >= kMaxSheetColumns)
                return tooLarge(QStringLiteral("column %1").arg(column + 1));
            // This creates the row when it is new, so the size already includes it. The row is
            // empty only then, as it gets a text just below; the 1001st row is refused.
            auto& cells = sheet.rows[row];
            if (cells.isEmpty() && sheet.rows.size() > kMaxSheetRows)
                return tooLarge(QStringLiteral("more than %1 rows").arg(kMaxSheetRows));
            cells[column] = text;
        } else if (name == QLatin1String("mergeCell")) {
            const QString ref = xml.attributes().value(QLatin1String("ref")).toString();
            // "A1:C1" gives two ends, and a lone "A1" serves as both. A reference that cannot be
            // read is passed over without refusing the sheet.
            const QStringList ends = ref.split(u':');
            const std::optional<CellPlace> first = placeOf(ends.value(0));
            const std::optional<CellPlace> last = placeOf(ends.value(ends.size() - 1));
            if (first && last && ends.size() <= 2)
                sheet.merges << Merge{*first, *last};
        }
    }
    if (xmlFailed(xml, QStringLiteral("sheet"), error))
        return std::nullopt;
    return sheet;
}

// The first sheet's part and its name, through the workbook and its relationships.
struct FirstSheet {
    QString part, name;
};
FirstSheet firstSheetOf(const QByteArray& workbook, const QByteArray& relationships) {
    // This part stands when no relationship leads to another one.
    FirstSheet first{QStringLiteral("xl/worksheets/sheet1.xml"), {}};
    QString id;
    QXmlStreamReader book(workbook);
    while (!book.atEnd() && id.isEmpty()) {
        book.readNext();
        if (book.isStartElement() && book.name() == QLatin1String("sheet")) {
            // name() leaves out the namespace prefix, so r:id matches "id", while sheetId does
            // not.
            for (const QXmlStreamAttribute& a : book.attributes()) {
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
                else if (a.name() == QLatin1String("name"))
                    first.name = a.value().toString();
            }
            // Ends the search at the first sheet even without an id; otherwise the loop would go
            // on to the second.
            if (id.isEmpty())
                break;
        }
    }
    QXmlStreamReader rels(relationships);
    while (!rels.atEnd() && !id.isEmpty()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship") &&
            rels.attributes().value(QLatin1String("Id")) == id) {
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            // Targets are relative to xl/, or absolute from the package's root.
            target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            // "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" both lead to
            // xl/worksheets/sheet2.xml. A target with ".." is not resolved, and the default part
            // stays.
            if (!target.contains(QLatin1String("..")))
                first.part = target;
            break;
        }
    }
    return first;
}

} // namespace

bool looksLikeZip(const QByteArray& bytes) {
    // Looks at the first four bytes only, so a zip that is no workbook passes here and is refused
    // when its parts are read.
    return bytes.startsWith(QByteArrayView("PK\x03\x04", 4));
}

bool looksLikeCompoundFile(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

std::optional<SheetRows> readFirstSheet(const QByteArray& bytes, QString* error) {
    if (looksLikeCompoundFile(bytes)) {
        *error = Zip::encryptedRefusal();
        return std::nullopt;
    }
    Zip zip(bytes);
    if (!zip.open()) {
        *error = damaged(QStringLiteral("no zip directory"));
        return std::nullopt;
    }
    // Cleared first, because the tests below take an empty error to mean an absent part.
    error->clear();
    const std::optional<QByteArray> workbook = zip.part(QStringLiteral("xl/workbook.xml"), error);
    if (!workbook) {
        if (error->isEmpty())
            *error = damaged(QStringLiteral("no xl/workbook.xml"));
        return std::nullopt;
    }
    // The relationships may be absent: firstSheetOf then finds no match and keeps its default.
    const QByteArray relationships =
        zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"), error).value_or(QByteArray());
    if (!error->isEmpty())
        return std::nullopt;
    const FirstSheet first = firstSheetOf(*workbook, relationships);
    const std::optional<QByteArray> shared =
        zip.part(QStringLiteral("xl/sharedStrings.xml"), error);
    // Shared strings may be absent too, as in a workbook of numbers alone, so only a real error
    // stops here.
    if (!error->isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> part = zip.part(first.part, error);
    if (!part) {
        if (error->isEmpty())
            *error = damaged(QStringLiteral("no %1").arg(first.part));
        return std::nullopt;
    }
    std::optional<SheetRows> sheet = sheetFromParts(shared.value_or(QByteArray()), *part, error);
    if (sheet)
        sheet->sheetName = first.name;
    return sheet;
}

std::optional<SheetRows> sheetFromParts(const QByteArray& sharedStringsPart,
                                        const QByteArray& sheetPart, QString* error) {
    QStringList strings;
    if (!sharedStringsPart.isEmpty()) {
        std::optional<QStringList> read = sharedStrings(sharedStringsPart, error);
        if (!read)
            return std::nullopt;
        strings = std::move(*read);
    }
    const std::optional<SheetCells> cells = sheetCells(sheetPart, strings, error);
    if (!cells)
        return std::nullopt;

    // A title above the list: a row whose only text is a cell merged across columns.
    QSet<int> titles;
    // Stops at the first row that is no title, so a merged row further down stays in the list.
    // With A1:C1 merged and nothing else in row 1, that row is a title; a merge down A1:A3 is not,
    // as it spans one column.
    for (auto row = cells->rows.cbegin(); row != cells->rows.cend(); ++row) {
        const bool title =
            row->size() == 1 &&
            std::any_of(cells->merges.cbegin(), cells->merges.cend(), [&](const Merge& m) {
                return m.first.row == row.key() && m.first.column == row->firstKey() &&
                       m.last.column > m.first.column;
            });
        if (!title)
            break;
        titles.insert(row.key());
    }
    SheetRows sheet;
    for (auto row = cells->rows.cbegin(); row != cells->rows.cend(); ++row) {
        if (titles.contains(row.key()))
            continue;
        // Sized by the furthest text: texts in columns 0 and 3 give four entries, with 1 and 2
        // empty. Rows can therefore differ in length.
        QStringList texts(row->lastKey() + 1);
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
            texts[cell.key()] = cell.value();
        sheet.rows << texts;
    }
    return sheet;
}

} // namespace sb
