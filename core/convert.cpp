#include "convert.h"

#include "gbk.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace sb::convert {
namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}
bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Finds the extent of a decimal real at the start of [p, end): returns its end, or p if none.
const char* scanReal(const char* p, const char* end) {
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-'))
        ++q;
    const char* digits = q;
    while (q < end && isDigit(*q))
        ++q;
    bool any = q > digits;
    if (q < end && *q == '.') {
        const char* frac = ++q;
        while (q < end && isDigit(*q))
            ++q;
        any = any || q > frac;
    }
    // Digits on either side of the point are enough: "5." and ".5" are numbers, a lone "." or sign
    // is not.
    if (!any)
        return p;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-'))
            ++e;
        const char* expDigits = e;
        while (e < end && isDigit(*e))
            ++e;
        // An exponent counts only with digits, so "2e" and "2e+" are read as 2.
        if (e > expDigits)
            q = e;
    }
    return q;
}

} // namespace

int32_t toInt(QByteArrayView text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    // One past the largest int32, so that -2147483648 is still reachable. Capping at every digit
    // keeps a long run of digits from overflowing value; the positive side is cut back below.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

double toDouble(QByteArrayView text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    const char* stop = scanReal(p, end);
    if (stop == p)
        return 0.0;
    bool negative = false;
    // from_chars does not accept a leading plus, so the sign is taken off here and applied at the
    // end.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, stop, value, std::chars_format::general);
    // A number out of double's range, such as 1e999, gives 0 rather than the nearest limit.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

float toFloat(QByteArrayView text) {
    const double value = toDouble(text);
    // Too large for a float also gives 0; saturatedFloat in the scoring would keep the largest
    // float.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(value);
}

bool toFlag(QByteArrayView text) {
    return text == GBK("真");
}

IntDigits::IntDigits(int64_t value)
    : length_(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_) {}

QByteArray intText(int64_t value) {
    return IntDigits(value).view().toByteArray();
}

QByteArray floatText(float value) {
    if (!std::isfinite(value))
        return QByteArray("0");
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QByteArray text(buffer, result.ptr - buffer);
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray scoreText(double value) {
    if (!std::isfinite(value))
        value = 0.0;
    // The largest double has 309 digits before the point, so sign, point and four decimals still
    // fit.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    return QByteArray(buffer, result.ptr - buffer);
}

QByteArray flagText(bool value) {
    return value ? GBK("真") : GBK("假");
}

} // namespace sb::convert
