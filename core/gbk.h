#pragma once
// GBK text handling. The board keeps every text as GBK bytes (as on the wire and in the
// settings file); conversion to QString happens only where a widget shows or takes text.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace sb::gbk {

// Decodes GBK as Windows code page 936 has it (0x80 is the euro sign), and the rest of
// GB18030, its superset, for display. Each byte that still cannot be decoded shows as one
// U+FFFD, so nothing invalid ever reaches a widget.
QString decode(QByteArrayView bytes);

// Encodes text typed into a widget: as code page 936 where it has the character (the euro is
// 0x80), otherwise as GB18030, so no character is lost.
QByteArray encode(QStringView text);

// Encodes text shown in a widget that was decoded from `original`: the original bytes when
// the text was not changed, so bytes that showed as U+FFFD, or a euro stored as 0xA2E3, are
// written back as they were; otherwise encode(shown).
QByteArray encodeKeeping(QStringView shown, const QByteArray& original);

// UTF-8 source text to GBK bytes; used for the system's own literals.
QByteArray fromUtf8(std::string_view utf8);

// Whether decode needs no U+FFFD for the bytes: valid code page 936 or GB18030 text.
bool isValid(QByteArrayView bytes);

} // namespace sb::gbk

// A GBK literal, converted once per use site.
#define GBK(utf8)                                                                                  \
    ([]() -> const QByteArray& {                                                                   \
        static const QByteArray converted = ::sb::gbk::fromUtf8(utf8);                             \
        return converted;                                                                          \
    }())
