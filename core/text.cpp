/*
 * Joins byte texts, replaces field separators and narrows reals to integers, each function working
 * on its arguments alone.
 */
#include "text.h"

#include <cmath>
#include <limits>

namespace sb {

QByteArray joinTexts(std::initializer_list<QByteArrayView> parts) {
    qsizetype size = 0;
    for (QByteArrayView p : parts)
        size += p.size();
    QByteArray out;
    out.reserve(size);
    for (QByteArrayView p : parts)
        out.append(p);
    return out;
}

QByteArray wireField(const QByteArray& text) {
    if (!text.contains(kFieldSeparator))
        return text;
    // Each separator grows the text by one byte: "a:b" goes from 3 to 4.
    QByteArray out = text;
    return out.replace(kFieldSeparator, kFieldSeparatorStandIn);
}

int32_t truncToInt(double value) {
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // Compared before the cast, which is undefined out of range; 3e9 gives 2147483647.
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

} // namespace sb
