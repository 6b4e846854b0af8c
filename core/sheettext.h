#pragma once
// Text that comes into the table from a spreadsheet: a block pasted from the clipboard or a
// list file. One set of rules for every way in, so the same text always gives the same cell,
// and no text can add a line to the settings file or shift a terminal's fields.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sb {

// The longest text a cell takes, in GBK bytes. The host's contestant update carries every
// contestant's name in one datagram of at most 65,507 bytes: with 19 names this long, and each
// contestant's marks, score and rank, it still fits.
inline constexpr int kMaxCellBytes = 3000;

// Whether XML 1.0 can hold the character: every workbook part is XML, and an office program
// calls a workbook with such a character in it damaged. Control characters other than tab, LF
// and CR, lone surrogates, U+FFFE and U+FFFF cannot be held. GB18030 decodes to U+FFFE and
// U+FFFF (0x8431A438, 0x8431A439) but never to a lone surrogate.
bool xmlCanHold(char32_t c);

// Why a text typed, pasted, imported or sent by a terminal cannot be kept, or empty when it can:
// one rule for every way text enters the contest. It refuses broken UTF-16, control characters
// (a zero byte would end the text for the earlier board; the others are invisible and mean a
// file or clipboard that is not plain text) and what XML cannot hold. Tab, LF and CR pass: a
// cell turns them into spaces first (cellText), a line box never holds them.
QString textRefusal(QStringView text);

// What goes into a cell for a text from outside: line breaks and tabs become one space each,
// white space at either end goes, and the text is GBK, with GB18030 for the characters GBK
// lacks (as typed text is kept). An ASCII colon, the terminals' field separator, becomes the
// full-width "：", which reads the same. What textRefusal refuses and texts longer than
// kMaxCellBytes are refused, with why.
struct CellText {
    QByteArray text;
    QString refusal; // empty when the text is taken
    bool colonReplaced = false;
    bool ok() const { return refusal.isEmpty(); }
};
CellText cellText(QStringView outside);
// What the operator is told when a colon was replaced.
QString colonReplacedNotice();

// Rows of cells as spreadsheets write them: RFC 4180 quoting ("" for a quote inside quotes;
// separators and line breaks inside quotes are text), rows ended by CRLF, LF or CR. The line
// break after the last row adds no row; a quote inside an unquoted cell is text.
QList<QStringList> splitRows(QStringView text, QChar separator);

// The separator of a list file: tab, comma or semicolon, whichever its first row has most of
// outside quotes (in that order on a tie); a comma when it has none (one column).
QChar guessSeparator(QStringView text);

// A list file's text, its encoding found from its bytes: UTF-8 with or without BOM when the
// bytes are valid UTF-8, UTF-16 with its BOM, else GB18030 (which GBK files are). nullopt
// when the bytes are none of these.
struct DecodedText {
    QString text;
    QString encoding; // "UTF-8", "UTF-8 BOM", "UTF-16", "GB18030"
};
std::optional<DecodedText> decodeListFile(const QByteArray& bytes);

// A block copied from a spreadsheet, each cell through cellText: tab-separated cells,
// quoted as spreadsheets put them on the clipboard. nullopt with why (and where) when a cell
// is refused; then nothing of the block may be used. colonReplaced, when given, is set when a
// cell's colon was replaced.
std::optional<QList<QList<QByteArray>>> pastedBlock(QStringView clipboard, QString* refusal,
                                                    bool* colonReplaced = nullptr);

} // namespace sb
