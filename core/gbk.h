#pragma once
// GBK text handling. The board keeps every text as GBK bytes (as on the wire and in the
// settings file); conversion to QString happens only where a widget shows or takes text.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace sb::gbk {

// Decodes GBK (read as GB18030, its superset) for display. Bytes that are not valid are kept
// out of the result as U+FFFD each, so nothing invalid ever reaches a widget.
QString decode(QByteArrayView bytes);

// Encodes text typed into a widget. GB18030 is a superset of GBK, so no character is lost.
QByteArray encode(QStringView text);

// UTF-8 source text to GBK bytes; used for the system's own literals.
QByteArray fromUtf8(std::string_view utf8);

// Whether the bytes form valid GB18030/GBK text.
bool isValid(QByteArrayView bytes);

} // namespace sb::gbk

// A GBK literal, converted once per use site.
#define GBK(utf8)                                                                                  \
    ([]() -> const QByteArray& {                                                                   \
        static const QByteArray converted = ::sb::gbk::fromUtf8(utf8);                             \
        return converted;                                                                          \
    }())
