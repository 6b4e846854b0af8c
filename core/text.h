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

// Converts a real to an integer by truncation toward zero, saturating at the int32 limits
// (and giving 0 for NaN) so that no conversion is undefined.
int32_t truncToInt(double value);

} // namespace sb
