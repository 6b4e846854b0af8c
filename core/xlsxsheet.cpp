#include "xlsxsheet.h"

#include <QUrl>

namespace sb {
namespace {

QString encryptedRefusal() {
    return QString::fromUtf8("工作簿已加密，或是旧的 .xls：请在表格软件里另存为不加密的 .xlsx "
                             "或 CSV (the workbook is encrypted or an old .xls: save it as "
                             "an unencrypted .xlsx or CSV)");
}

WorkbookBudget xlsxBudget() {
    return WorkbookBudget(QString::fromUtf8(".xlsx 工作簿"), QStringLiteral(".xlsx workbook"));
}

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

// A string item's or inline string's text: its runs joined, phonetic runs (<rPh>), which are a
// reading aid and not the cell's text, left out.
std::optional<QString> stringText(WorkbookXml& xml) {
    const std::optional<QString> text =
        xml.elementText([](const QXmlStreamReader& r) { return r.name() == QLatin1String("rPh"); });
    if (!text)
        return std::nullopt;
    return unescaped(*text);
}

std::optional<QStringList> sharedStrings(const QByteArray& bytes, WorkbookBudget& budget) {
    QStringList strings;
    WorkbookXml xml(bytes, QStringLiteral("xl/sharedStrings.xml"), budget);
    while (xml.next()) {
        if (xml.atStart(QLatin1String("si"))) {
            std::optional<QString> text = stringText(xml);
            if (!text)
                return std::nullopt;
            strings << std::move(*text);
        }
    }
    if (!xml.whole())
        return std::nullopt;
    return strings;
}

// "C12" as column 2 and row 11 (from 0); nullopt past the sheet's bounds or for no reference.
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

std::optional<SheetCells> sheetCells(const QByteArray& bytes, const QString& partName,
                                     const QStringList& strings, WorkbookBudget& budget) {
    SheetCells sheet;
    WorkbookXml xml(bytes, partName, budget);
    int row = -1;
    int column = -1;
    while (xml.next()) {
        if (xml.atStart(QLatin1String("row"))) {
            const QStringView r = xml.reader().attributes().value(QLatin1String("r"));
            bool ok = false;
            const int number = r.toInt(&ok);
            row = ok && number >= 1 && number <= 1048576 ? number - 1 : row + 1;
            column = -1;
        } else if (xml.atStart(QLatin1String("c"))) {
            const QXmlStreamAttributes attributes = xml.reader().attributes();
            const QStringView ref = attributes.value(QLatin1String("r"));
            if (ref.isEmpty()) {
                ++column;
                if (row < 0)
                    row = 0;
            } else if (const std::optional<CellPlace> place = placeOf(ref)) {
                row = place->row;
                column = place->column;
            } else {
                budget.damaged(QStringLiteral("cell %1").arg(ref.toString()));
                return std::nullopt;
            }
            const QString type = attributes.value(QLatin1String("t")).toString();
            QString value;
            QString inlineText;
            const int depth = xml.depth();
            while (xml.next() && xml.depth() >= depth) {
                std::optional<QString> text;
                if (xml.atStart(QLatin1String("v"))) {
                    if (!(text = xml.elementText()))
                        return std::nullopt;
                    value = std::move(*text);
                } else if (xml.atStart(QLatin1String("is"))) {
                    if (!(text = stringText(xml)))
                        return std::nullopt;
                    inlineText = std::move(*text);
                }
            }
            if (budget.refused())
                return std::nullopt;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= strings.size()) {
                    budget.damaged(QStringLiteral("shared string %1").arg(value));
                    return std::nullopt;
                }
                text = strings[index];
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                text = numberText(value);
            } else {
                // A formula's text, a truth value, an error or a date as stored.
                text = unescaped(value);
            }
            if (!text.isEmpty() && !sheet.put(row, column, text, budget))
                return std::nullopt;
        } else if (xml.atStart(QLatin1String("mergeCell"))) {
            const QString ref = xml.reader().attributes().value(QLatin1String("ref")).toString();
            const QStringList ends = ref.split(u':');
            const std::optional<CellPlace> first = placeOf(ends.value(0));
            const std::optional<CellPlace> last = placeOf(ends.value(ends.size() - 1));
            if (first && last && ends.size() <= 2 && !sheet.merge(*first, *last, budget))
                return std::nullopt;
        }
    }
    if (!xml.whole())
        return std::nullopt;
    return sheet;
}

// The part a relationship of xl/workbook.xml names: relative to xl/, or absolute from the
// package's root. nullopt for a target that leaves the package (another scheme, an external
// target, a way up) or names no part plainly: such a workbook is refused, not guessed at.
std::optional<QString> partOfTarget(const QString& target, bool external) {
    const QString name = QUrl::fromPercentEncoding(target.toUtf8());
    if (external || name.isEmpty() || name.contains(QLatin1String("..")) || name.contains(u'\\') ||
        name.contains(u':') || name.startsWith(QLatin1String("//")))
        return std::nullopt;
    return name.startsWith(u'/') ? name.mid(1) : QStringLiteral("xl/") + name;
}

// The first sheet's part and its name, through the workbook and its relationships.
struct FirstSheet {
    QString part, name;
};
std::optional<FirstSheet> firstSheetOf(const QByteArray& workbook, const QByteArray& relationships,
                                       WorkbookBudget& budget) {
    FirstSheet first;
    QString id;
    bool sheet = false;
    WorkbookXml book(workbook, QStringLiteral("xl/workbook.xml"), budget);
    while (!sheet && book.next()) {
        if (book.atStart(QLatin1String("sheet"))) {
            sheet = true;
            for (const QXmlStreamAttribute& a : book.reader().attributes()) {
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
                else if (a.name() == QLatin1String("name"))
                    first.name = a.value().toString();
            }
        }
    }
    if (budget.refused())
        return std::nullopt;
    if (id.isEmpty()) {
        budget.damaged(sheet ? QStringLiteral("the first sheet has no relationship")
                             : QStringLiteral("no sheet"));
        return std::nullopt;
    }
    WorkbookXml rels(relationships, QStringLiteral("xl/_rels/workbook.xml.rels"), budget);
    while (rels.next()) {
        if (rels.atStart(QLatin1String("Relationship")) &&
            rels.reader().attributes().value(QLatin1String("Id")) == id) {
            const QXmlStreamAttributes attributes = rels.reader().attributes();
            const QString target = attributes.value(QLatin1String("Target")).toString();
            const std::optional<QString> part = partOfTarget(
                target, attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"));
            if (!part) {
                budget.refuse(QString::fromUtf8("工作簿的第一个工作表指向包外的 “%1”，可能是恶意"
                                                "文件 (the first sheet's target leaves the "
                                                "workbook: %1)")
                                  .arg(target));
                return std::nullopt;
            }
            first.part = *part;
            return first;
        }
    }
    if (!budget.refused())
        budget.damaged(QStringLiteral("no relationship %1").arg(id));
    return std::nullopt;
}

std::optional<SheetRows> refusedWith(const WorkbookBudget& budget, QString* error) {
    *error = budget.refusal();
    return std::nullopt;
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
        *error = encryptedRefusal();
        return std::nullopt;
    }
    WorkbookBudget budget = xlsxBudget();
    WorkbookZip zip(bytes, budget);
    if (!zip.open()) {
        budget.damaged(QStringLiteral("no zip directory"));
        return refusedWith(budget, error);
    }
    // Every part the reading needs, and nothing else: a missing one is damage.
    const auto required = [&](const QString& name) {
        std::optional<QByteArray> part = zip.part(name);
        if (!part)
            budget.damaged(QStringLiteral("no %1").arg(name));
        return part;
    };
    const std::optional<QByteArray> workbook = required(QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        return refusedWith(budget, error);
    const std::optional<QByteArray> relationships =
        required(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!relationships)
        return refusedWith(budget, error);
    const std::optional<FirstSheet> first = firstSheetOf(*workbook, *relationships, budget);
    if (!first)
        return refusedWith(budget, error);
    const QByteArray shared =
        zip.part(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray());
    if (budget.refused())
        return refusedWith(budget, error);
    const std::optional<QByteArray> part = required(first->part);
    if (!part)
        return refusedWith(budget, error);

    QStringList strings;
    if (!shared.isEmpty()) {
        std::optional<QStringList> read = sharedStrings(shared, budget);
        if (!read)
            return refusedWith(budget, error);
        strings = std::move(*read);
    }
    const std::optional<SheetCells> cells = sheetCells(*part, first->part, strings, budget);
    if (!cells)
        return refusedWith(budget, error);
    std::optional<SheetRows> sheet = rowsOf(*cells, budget);
    if (!sheet)
        return refusedWith(budget, error);
    sheet->sheetName = first->name;
    return sheet;
}

std::optional<SheetRows> sheetFromParts(const QByteArray& sharedStringsPart,
                                        const QByteArray& sheetPart, QString* error) {
    WorkbookBudget budget = xlsxBudget();
    // Counted as a zip's parts would be.
    if (!budget.unpack(sharedStringsPart.size() + sheetPart.size()))
        return refusedWith(budget, error);
    QStringList strings;
    if (!sharedStringsPart.isEmpty()) {
        std::optional<QStringList> read = sharedStrings(sharedStringsPart, budget);
        if (!read)
            return refusedWith(budget, error);
        strings = std::move(*read);
    }
    const std::optional<SheetCells> cells =
        sheetCells(sheetPart, QStringLiteral("xl/worksheets/sheet1.xml"), strings, budget);
    if (!cells)
        return refusedWith(budget, error);
    std::optional<SheetRows> sheet = rowsOf(*cells, budget);
    if (!sheet)
        return refusedWith(budget, error);
    return sheet;
}

} // namespace sb
