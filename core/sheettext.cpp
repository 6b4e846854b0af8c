#include "sheettext.h"

#include "gbk.h"
#include "text.h"

#include <QStringDecoder>
#include <array>

namespace sb {
namespace {

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// Pads to four hex digits, so 0x1B reads "U+001B".
QString codePoint(char32_t c) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

// Why one character (not a surrogate) cannot be kept, or empty.
QString characterRefusal(char32_t u) {
    if (u == '\t' || u == '\n' || u == '\r')
        return {};
    if (u < 0x20 || (u >= 0x7F && u < 0xA0))
        return QString::fromUtf8("含有控制字符 %1 (a control character)").arg(codePoint(u));
    if (!xmlCanHold(u))
        return QString::fromUtf8("含有工作簿无法保存的字符 %1 (a character XML cannot hold)")
            .arg(codePoint(u));
    return {};
}

QString brokenUtf16() {
    return QString::fromUtf8("含有无效字符 (broken UTF-16)");
}

} // namespace

bool xmlCanHold(char32_t c) {
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

QString textRefusal(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return brokenUtf16();
        if (QString why = characterRefusal(c.unicode()); !why.isEmpty())
            return why;
    }
    return {};
}

CellText cellText(QStringView outside) {
    bool colonReplaced = false;
    QString text;
    text.reserve(outside.size());
    for (qsizetype i = 0; i < outside.size(); ++i) {
        const QChar c = outside[i];
        if (c.isHighSurrogate() && i + 1 < outside.size() && outside[i + 1].isLowSurrogate()) {
            text += c;
            text += outside[++i];
            continue;
        }
        if (c.isSurrogate())
            return {{}, brokenUtf16()};
        const char32_t u = c.unicode();
        if (u == '\r' && i + 1 < outside.size() && outside[i + 1] == u'\n')
            continue; // CRLF is one line break
        if (isLineBreak(u) || u == '\t') {
            text += u' ';
            continue;
        }
        // A terminal would read the text after it as a field of its own.
        if (u == kFieldSeparator) {
            text += u'\uFF1A';
            colonReplaced = true;
            continue;
        }
        if (QString why = characterRefusal(u); !why.isEmpty())
            return {{}, std::move(why)};
        text += c;
    }
    CellText cell{gbk::encode(text.trimmed()), {}, colonReplaced};
    if (cell.text.size() > kMaxCellBytes)
        return {
            {},
            QString::fromUtf8("太长：%1 字节，一格最多 %2 字节 (too long: %1 bytes, at most %2)")
                .arg(cell.text.size())
                .arg(kMaxCellBytes)};
    return cell;
}

QString colonReplacedNotice() {
    return QString::fromUtf8("英文冒号“:”已改为中文冒号“：”：终端以英文冒号分隔字段 (an ASCII "
                             "colon became a full-width one: terminals split fields on it)");
}

// Goes through the text once, one character at a time. A quote that is never closed takes the rest
// of the text, line breaks included, into one cell.
QList<QStringList> splitRows(QStringView text, QChar separator) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;     // inside a quoted cell
    bool cellStart = true;   // nothing of the current cell read yet
    bool rowStarted = false; // the current row has a cell or a separator
    const auto endCell = [&] {
        row.append(cell);
        cell.clear();
        cellStart = true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote adds one quote and uses up both. A single one only ends the quoting,
            // not the cell: "ab"c gives abc.
            if (c != u'"')
                cell += c;
            else if (i + 1 < n && text[i + 1] == u'"')
                cell += text[++i];
            else
                quoted = false;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            // Runs for a blank line too, which therefore becomes a row with one empty cell.
            endCell();
            rows.append(row);
            row.clear();
            rowStarted = false;
            continue;
        }
        rowStarted = true;
        if (c == separator) {
            endCell();
        } else {
            // A quote opens quoting only as the first character of a cell, and is then not part of
            // the text.
            quoted = c == u'"' && cellStart;
            if (!quoted)
                cell += c;
            cellStart = false;
        }
    }
    // The last row, unless the text ended with its line break.
    if (rowStarted || quoted) {
        endCell();
        rows.append(row);
    }
    return rows;
}

// A doubled quote flips the flag twice and so changes nothing. A first row of a;b;c,d counts one
// comma and two semicolons, so the semicolon wins. A text that begins with a blank line gives the
// comma.
QChar guessSeparator(QStringView text) {
    constexpr std::array<char16_t, 3> candidates{u'\t', u',', u';'};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted)
            for (size_t k = 0; k < candidates.size(); ++k)
                counts[k] += c == candidates[k] ? 1 : 0;
    }
    size_t best = 0; // ties go to the earlier candidate
    for (size_t k = 1; k < candidates.size(); ++k)
        if (counts[k] > counts[best])
            best = k;
    return counts[best] > 0 ? QChar(candidates[best]) : QChar(u',');
}

// A byte order mark settles the encoding: if decoding then fails, no other is tried. Without one,
// UTF-8 goes before GB18030, because many UTF-8 texts would also pass as GB18030 and come out as
// wrong characters. Plain ASCII is reported as UTF-8.
std::optional<DecodedText> decodeListFile(const QByteArray& bytes) {
    const auto decode = [&bytes](QStringConverter::Encoding encoding, qsizetype skip,
                                 const char* name) -> std::optional<DecodedText> {
        // Stateless makes a character cut off at the end of the bytes an error instead of the
        // start of a next call's text.
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
        if (decoder.hasError())
            return std::nullopt;
        return DecodedText{std::move(text), QString::fromLatin1(name)};
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decode(QStringConverter::Utf8, 3, "UTF-8 BOM");
    if (bytes.startsWith("\xFF\xFE"))
        return decode(QStringConverter::Utf16LE, 2, "UTF-16");
    if (bytes.startsWith("\xFE\xFF"))
        return decode(QStringConverter::Utf16BE, 2, "UTF-16");
    if (std::optional<DecodedText> utf8 = decode(QStringConverter::Utf8, 0, "UTF-8"))
        return utf8;
    // GBK is a part of GB18030: a Chinese spreadsheet program's "CSV".
    if (!gbk::isValid(bytes))
        return std::nullopt;
    return DecodedText{gbk::decode(bytes), QStringLiteral("GB18030")};
}

// Stops at the first refused cell and counts its place from 1. colonReplaced is only ever set to
// true, so the caller must start it at false, and it may be set even when a later cell is refused.
// An empty clipboard gives an empty block, not nullopt.
std::optional<QList<QList<QByteArray>>> pastedBlock(QStringView clipboard, QString* refusal,
                                                    bool* colonReplaced) {
    QList<QList<QByteArray>> block;
    const QList<QStringList> rows = splitRows(clipboard, u'\t');
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QList<QByteArray> cells;
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            CellText cell = cellText(rows[r][c]);
            if (!cell.ok()) {
                *refusal =
                    QString::fromUtf8("第 %1 行第 %2 格%3").arg(r + 1).arg(c + 1).arg(cell.refusal);
                return std::nullopt;
            }
            if (colonReplaced && cell.colonReplaced)
                *colonReplaced = true;
            cells.append(std::move(cell.text));
        }
        block.append(std::move(cells));
    }
    return block;
}

} // namespace sb
