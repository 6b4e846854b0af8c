#pragma once
// Value conversions between the texts of the settings file and the wire, and numbers.
// A text that does not start with a number reads as 0; numbers are written locale-free.
#include <QByteArray>
#include <cstdint>

namespace sb::convert {

// The decimal integer at the start of the text (leading blanks and a sign allowed), saturated
// to the int32 range; 0 when there is none.
int32_t toInt(QByteArrayView text);

// The decimal real at the start of the text, in 64 bits; 0 when there is none or when it is
// beyond the range of a double.
double toDouble(QByteArrayView text);

// As toDouble, narrowed to a 32-bit float; 0 when it does not fit one.
float toFloat(QByteArrayView text);

// "真" sets a flag; every other text clears it.
bool toFlag(QByteArrayView text);

QByteArray intText(int64_t value);
// The same text held on the stack, for keys built by the thousand without an allocation each.
class IntDigits {
  public:
    explicit IntDigits(int64_t value);
    QByteArrayView view() const { return {text_, length_}; }

  private:
    char text_[24];
    qsizetype length_;
};
// Shortest plain decimal text (no exponent, no trailing zeros) that reads back as the same
// 32-bit float: 9.5, 8, 10000, 0.01.
QByteArray floatText(float value);
// Exactly four decimals, rounded: 8.2500.
QByteArray scoreText(double value);
// "真" for a set flag, "假" for a clear one.
QByteArray flagText(bool value);

} // namespace sb::convert
