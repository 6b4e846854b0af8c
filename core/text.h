#pragma once
// Small shared helpers on GBK byte texts and numbers.
#include <QByteArray>
#include <cstdint>
#include <initializer_list>

namespace sb {

// Joins any number of texts into one.
QByteArray joinTexts(std::initializer_list<QByteArrayView> parts);

// Length of a text in bytes (a Chinese character counts 2 in GBK).
inline int byteLength(QByteArrayView text) {
    return static_cast<int>(text.size());
}

// Exact, case-sensitive byte comparison.
inline bool sameText(QByteArrayView a, QByteArrayView b) {
    return a == b;
}

// The terminals split every message into fields on this byte, with no escaping. GBK and
// GB18030 never use it inside a character, so a text holds it only as itself.
inline constexpr char kFieldSeparator = ':';
// The full-width colon "：" in GBK: what stands for the separator in a text of the operator's,
// so that it reads the same and adds no field.
inline constexpr QByteArrayView kFieldSeparatorStandIn{"\xA3\xBA"};
// A text as it may go into one field of a terminal's message: each separator becomes its
// stand-in. Texts typed, pasted or imported never hold one; a settings file of the earlier
// board may, and keeps it, so this is applied where a text leaves or is compared on the wire.
QByteArray wireField(const QByteArray& text);

// Converts a real to an integer by truncation toward zero, saturating at the int32 limits
// (and giving 0 for NaN) so that no conversion is undefined.
int32_t truncToInt(double value);

} // namespace sb
