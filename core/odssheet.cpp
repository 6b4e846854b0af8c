#include "odssheet.h"

#include <algorithm>

namespace sb {
namespace {

const QLatin1String kOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QLatin1String kTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1String kText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QLatin1String kManifest("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// A row index past which no text may stand: far past any office program's last row, and far
// from an int's end however many rows are repeated before it.
constexpr qint64 kMaxRowIndex = 1 << 24;

WorkbookBudget odsBudget() {
    return WorkbookBudget(QString::fromUtf8(".ods 表格"), QStringLiteral(".ods spreadsheet"));
}

bool isElement(const QXmlStreamReader& xml, QLatin1String ns, QLatin1String name) {
    return xml.namespaceUri() == ns && xml.name() == name;
}

// A count attribute (a repeat, a span, a number of spaces): at least 1, and at most a bound
// that keeps the sums of counts far from overflowing.
qint64 countOf(const QXmlStreamReader& xml, QLatin1String ns, QLatin1String name) {
    bool ok = false;
    const qint64 n = xml.attributes().value(ns, name).toLongLong(&ok);
    return ok && n >= 1 ? std::min(n, kMaxRowIndex) : 1;
}

// The text of the cell just started, to its end.
std::optional<QString> cellText(WorkbookXml& xml, WorkbookBudget& budget) {
    const QXmlStreamReader& r = xml.reader();
    const int cell = xml.depth();
    QString text;
    int paragraphs = 0;
    int paragraph = 0; // the depth of the paragraph being read, or 0
    int skipped = 0;   // the depth of a comment being left out, or 0
    while (xml.next()) {
        if (r.isEndElement()) {
            if (xml.depth() < cell)
                return budget.keep(text) ? std::optional<QString>(std::move(text)) : std::nullopt;
            if (xml.depth() < skipped)
                skipped = 0;
            if (xml.depth() < paragraph)
                paragraph = 0;
        } else if (skipped) {
            continue;
        } else if (r.isStartElement()) {
            if (isElement(r, kOffice, QLatin1String("annotation"))) {
                skipped = xml.depth();
            } else if (!paragraph && (isElement(r, kText, QLatin1String("p")) ||
                                      isElement(r, kText, QLatin1String("h")))) {
                if (paragraphs++ > 0)
                    text += u'\n';
                paragraph = xml.depth();
            } else if (paragraph && isElement(r, kText, QLatin1String("s"))) {
                const qint64 spaces = countOf(r, kText, QLatin1String("c"));
                if (!budget.text(spaces))
                    return std::nullopt;
                text += QString(qsizetype(spaces), u' ');
            } else if (paragraph && isElement(r, kText, QLatin1String("tab"))) {
                text += u'\t';
            } else if (paragraph && isElement(r, kText, QLatin1String("line-break"))) {
                text += u'\n';
            }
        } else if (r.isCharacters() && paragraph) {
            text += r.text();
        }
    }
    return std::nullopt;
}

struct OdsSheet {
    QString name;
    SheetCells cells;
};

std::optional<OdsSheet> firstTable(const QByteArray& content, WorkbookBudget& budget) {
    OdsSheet sheet;
    WorkbookXml xml(content, QStringLiteral("content.xml"), budget);
    const QXmlStreamReader& r = xml.reader();
    const auto tooLarge = [&budget](const QString& what) {
        budget.refuse(
            QString::fromUtf8("工作表太大，不像选手名单 (the sheet is too large for a list: %1)")
                .arg(what));
        return std::nullopt;
    };
    while (xml.next() && !(r.isStartElement() && isElement(r, kTable, QLatin1String("table")))) {
    }
    if (budget.refused())
        return std::nullopt;
    if (!r.isStartElement()) {
        budget.damaged(QStringLiteral("content.xml: no table"));
        return std::nullopt;
    }
    sheet.name = r.attributes().value(kTable, QLatin1String("name")).toString();
    const int table = xml.depth();
    qint64 row = 0;
    while (xml.next() && !(r.isEndElement() && xml.depth() < table)) {
        if (!(r.isStartElement() && isElement(r, kTable, QLatin1String("table-row"))))
            continue;
        const qint64 rowsRepeated = countOf(r, kTable, QLatin1String("number-rows-repeated"));
        const int rowDepth = xml.depth();
        struct Cell {
            int column;
            qint64 span;
            QString text;
        };
        QList<Cell> cells;
        qint64 column = 0;
        while (xml.next() && !(r.isEndElement() && xml.depth() < rowDepth)) {
            if (!r.isStartElement() || xml.depth() != rowDepth + 1)
                continue;
            const bool covered = isElement(r, kTable, QLatin1String("covered-table-cell"));
            if (!covered && !isElement(r, kTable, QLatin1String("table-cell")))
                continue;
            const QXmlStreamAttributes attributes = r.attributes();
            const qint64 repeated = countOf(r, kTable, QLatin1String("number-columns-repeated"));
            const qint64 span = countOf(r, kTable, QLatin1String("number-columns-spanned"));
            const QStringView type = attributes.value(kOffice, QLatin1String("value-type"));
            const QString value = attributes.value(kOffice, QLatin1String("value")).toString();
            std::optional<QString> text = cellText(xml, budget);
            if (!text)
                return std::nullopt;
            // A number as it is stored, not as it is shown (1.38E+10, ¥12.50, 50%).
            if (!value.isEmpty() &&
                (type == QLatin1String("float") || type == QLatin1String("percentage") ||
                 type == QLatin1String("currency")))
                *text = numberText(value);
            // A covered cell is under a merge: its text, if any, is hidden.
            if (!covered && !text->isEmpty()) {
                if (column + repeated > kMaxSheetColumns)
                    return tooLarge(
                        QStringLiteral("column %1")
                            .arg(std::min(column + repeated, qint64(kMaxSheetColumns) + 1)));
                for (qint64 k = 0; k < repeated; ++k) {
                    if (!budget.spend(WorkbookBudget::kCellOverhead))
                        return std::nullopt;
                    cells << Cell{int(column + k), span, *text};
                }
            }
            column = std::min(column + repeated, kMaxRowIndex);
        }
        if (budget.refused())
            return std::nullopt;
        if (!cells.isEmpty()) {
            // A row with texts repeated is as many rows: put() refuses past the sheet's rows.
            for (qint64 k = 0; k < rowsRepeated; ++k) {
                if (row + k >= kMaxRowIndex)
                    return tooLarge(QStringLiteral("row %1").arg(row + k + 1));
                const int at = int(row + k);
                for (const Cell& cell : cells) {
                    if (!sheet.cells.put(at, cell.column, cell.text, budget))
                        return std::nullopt;
                    if (cell.span > 1 &&
                        !sheet.cells.merge({at, cell.column},
                                           {at, int(std::min<qint64>(cell.column + cell.span - 1,
                                                                     kMaxSheetColumns))},
                                           budget))
                        return std::nullopt;
                }
            }
        }
        row = std::min(row + rowsRepeated, kMaxRowIndex);
    }
    if (budget.refused())
        return std::nullopt;
    return sheet;
}

std::optional<SheetRows> refusedWith(const WorkbookBudget& budget, QString* error) {
    *error = budget.refusal();
    return std::nullopt;
}

// Whether the manifest says the parts are encrypted (a spreadsheet saved with a password).
bool encrypted(const QByteArray& manifest, WorkbookBudget& budget) {
    WorkbookXml xml(manifest, QStringLiteral("META-INF/manifest.xml"), budget);
    while (xml.next())
        if (xml.reader().isStartElement() &&
            isElement(xml.reader(), kManifest, QLatin1String("encryption-data")))
            return true;
    return false;
}

std::optional<SheetRows> sheetOfContent(const QByteArray& content, WorkbookBudget& budget) {
    std::optional<OdsSheet> table = firstTable(content, budget);
    if (!table)
        return std::nullopt;
    std::optional<SheetRows> sheet = rowsOf(table->cells, budget);
    if (sheet)
        sheet->sheetName = table->name;
    return sheet;
}

} // namespace

bool looksLikeOpenDocumentSheet(const QByteArray& bytes) {
    // A zip's first local header: the name's length at 26, the extra field's at 28, the name
    // at 30, and the stored bytes after both.
    if (!bytes.startsWith(QByteArrayView("PK\x03\x04", 4)) || bytes.size() < 30)
        return false;
    const auto u16 = [&bytes](int at) {
        return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8;
    };
    const int nameLength = u16(26);
    const int data = 30 + nameLength + u16(28);
    return u16(8) == 0 && bytes.mid(30, nameLength) == "mimetype" &&
           bytes.mid(data).startsWith("application/vnd.oasis.opendocument.spreadsheet");
}

std::optional<SheetRows> readFirstOdsSheet(const QByteArray& bytes, QString* error) {
    WorkbookBudget budget = odsBudget();
    WorkbookZip zip(bytes, budget);
    if (!zip.open()) {
        budget.damaged(QStringLiteral("no zip directory"));
        return refusedWith(budget, error);
    }
    const std::optional<QByteArray> manifest = zip.part(QStringLiteral("META-INF/manifest.xml"));
    if (budget.refused())
        return refusedWith(budget, error);
    if (manifest && encrypted(*manifest, budget)) {
        budget.refuse(QString::fromUtf8(".ods 表格已加密：请在表格软件里另存为不加密的 .ods、"
                                        ".xlsx 或 CSV (the spreadsheet is encrypted: save it "
                                        "unencrypted, as .ods, .xlsx or CSV)"));
        return refusedWith(budget, error);
    }
    if (budget.refused())
        return refusedWith(budget, error);
    const std::optional<QByteArray> content = zip.part(QStringLiteral("content.xml"));
    if (!content) {
        budget.damaged(QStringLiteral("no content.xml"));
        return refusedWith(budget, error);
    }
    std::optional<SheetRows> sheet = sheetOfContent(*content, budget);
    return sheet ? sheet : refusedWith(budget, error);
}

std::optional<SheetRows> odsSheetFromContent(const QByteArray& contentPart, QString* error) {
    WorkbookBudget budget = odsBudget();
    // Counted as a zip's part would be.
    if (!budget.unpack(contentPart.size()))
        return refusedWith(budget, error);
    std::optional<SheetRows> sheet = sheetOfContent(contentPart, budget);
    return sheet ? sheet : refusedWith(budget, error);
}

} // namespace sb
