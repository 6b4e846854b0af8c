#include "deductions.h"

#include "contest/state.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/sheettext.h"

#include <cmath>

namespace sb {

QString deductionAmountRefusal(double amount) {
    if (!std::isfinite(amount))
        return QStringLiteral("扣分必须是数字");
    if (amount < 0)
        return QStringLiteral("扣分不能是负数");
    if (amount == 0)
        return QStringLiteral("扣分必须大于 0");
    if (amount > kMostDeducted)
        return QStringLiteral("扣分不能超过 %1").arg(kMostDeducted);
    // Two decimals, as the judges' marks: the score's four stay exact after it.
    const double hundredths = amount * 100;
    if (std::fabs(hundredths - std::round(hundredths)) > 1e-6)
        return QStringLiteral("扣分最多两位小数");
    return {};
}

std::variant<double, QString> readDeductionAmount(QStringView typed) {
    const QStringView text = typed.trimmed();
    if (text.startsWith(u'-'))
        return QStringLiteral("扣分不能是负数");
    // Digits with an optional point: no sign, exponent, "nan" or "inf", which toDouble takes.
    bool digits = !text.isEmpty();
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c < u'0' || c > u'9')
            digits = false;
    }
    if (!digits || points > 1 || text == u"." || text.size() > 12)
        return QStringLiteral("扣分必须是数字");
    const double amount = text.toDouble();
    if (QString why = deductionAmountRefusal(amount); !why.isEmpty())
        return why;
    return amount;
}

bool keepableReason(QByteArrayView reason) {
    return !reason.isEmpty() && reason.size() <= kMaxDeductionReasonBytes &&
           !reason.contains(',') && !reason.contains(':');
}

std::variant<QByteArray, QString> readDeductionReason(QStringView typed) {
    const CellText cell = cellText(typed);
    if (!cell.ok())
        return cell.refusal;
    if (cell.text.isEmpty())
        return QStringLiteral("请填写扣分原因");
    // The list's own separator becomes the full-width comma, as the colon does; the length is
    // the one kept, or a reason taken would be dropped when the list is read again.
    QByteArray reason = cell.text;
    reason.replace(',', GBK("，"));
    if (reason.size() > kMaxDeductionReasonBytes)
        return QStringLiteral("扣分原因太长（最多 %1 个汉字）").arg(kMaxDeductionReasonBytes / 2);
    return reason;
}

QByteArray deductionAmountText(double amount) {
    QByteArray text = QByteArray::number(amount, 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

QList<Deduction> readDeductions(QByteArrayView stored) {
    QList<Deduction> list;
    if (stored.isEmpty())
        return list;
    for (const QByteArray& entry : stored.toByteArray().split(',')) {
        const QList<QByteArray> fields = entry.split(':');
        if (fields.size() != 3)
            continue;
        Deduction d{convert::toInt(fields[0]), convert::toDouble(fields[1]), fields[2]};
        // An entry edited into something no check would take is no deduction.
        if (d.contestant < 1 || !deductionAmountRefusal(d.amount).isEmpty() ||
            !keepableReason(d.reason))
            continue;
        list.append(std::move(d));
    }
    return list;
}

QByteArray deductionsText(const QList<Deduction>& deductions) {
    QByteArray text;
    for (const Deduction& d : deductions) {
        if (!text.isEmpty())
            text += ',';
        text +=
            convert::intText(d.contestant) + ':' + deductionAmountText(d.amount) + ':' + d.reason;
    }
    return text;
}

QByteArray deductionCommandText(const Deduction& d) {
    return GBK("扣分:") + convert::intText(d.contestant) + GBK("号选手:") +
           deductionAmountText(d.amount) + ':' + d.reason;
}

double deductedFrom(const ContestState& state, int contestant) {
    return deductedFrom(state.deductions, contestant);
}

double deductedFrom(const QList<Deduction>& deductions, int contestant) {
    double total = 0.0;
    for (const Deduction& d : deductions)
        if (d.contestant == contestant)
            total += d.amount;
    return total;
}

} // namespace sb
