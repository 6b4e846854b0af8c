#include "criteria.h"

#include "core/gbk.h"

#include <QRegularExpression>

namespace sb {

int64_t CriteriaSheet::highestHundredths() const {
    int64_t ten_thousandths = 0;
    for (const Criterion& c : criteria)
        ten_thousandths += c.maxHundredths * c.weightHundredths;
    return (ten_thousandths + 50) / 100;
}

std::optional<int64_t> hundredthsOf(QByteArrayView text) {
    const qsizetype point = text.indexOf('.');
    const qsizetype whole = point < 0 ? text.size() : point;
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    // Six whole digits bound every product the sheet makes well inside 64 bits.
    if (whole < 1 || whole > 6 || decimals > 2 || (point >= 0 && decimals == 0))
        return std::nullopt;
    int64_t value = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == point)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    for (qsizetype d = decimals; d < 2; ++d)
        value *= 10;
    return value;
}

QByteArray hundredthsText(int64_t hundredths) {
    QByteArray text = QByteArray::number(hundredths / 100);
    const int64_t fraction = hundredths % 100;
    if (fraction != 0) {
        text += '.';
        text += char('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += char('0' + fraction % 10);
    }
    return text;
}

QByteArray sheetText(const CriteriaSheet& sheet) {
    QByteArray text;
    for (const Criterion& c : sheet.criteria) {
        if (!text.isEmpty())
            text += ',';
        text += c.name + ':' + hundredthsText(c.maxHundredths) + ':' +
                hundredthsText(c.stepHundredths) + ':' + hundredthsText(c.weightHundredths);
    }
    return text;
}

CriteriaSheet sheetFromText(QByteArrayView text) {
    CriteriaSheet sheet;
    if (text.trimmed().isEmpty())
        return sheet;
    for (const QByteArray& item : text.toByteArray().split(',')) {
        const QList<QByteArray> fields = item.split(':');
        if (fields.size() != 4)
            return {};
        const auto max = hundredthsOf(fields[1]);
        const auto step = hundredthsOf(fields[2]);
        const auto weight = hundredthsOf(fields[3]);
        if (!max || !step || !weight)
            return {};
        sheet.criteria.append({fields[0], *max, *step, *weight});
    }
    return sheetRefusal(sheet).isEmpty() ? sheet : CriteriaSheet{};
}

namespace {

QString nameOf(const Criterion& c, qsizetype index) {
    return c.name.isEmpty() ? QStringLiteral("第%1项").arg(index + 1) : gbk::decode(c.name);
}

} // namespace

QString sheetRefusal(const CriteriaSheet& sheet) {
    if (sheet.criteria.size() > kMaxCriteria)
        return QStringLiteral("评分细则最多 %1 项 (at most %1 criteria)").arg(kMaxCriteria);
    for (qsizetype i = 0; i < sheet.criteria.size(); ++i) {
        const Criterion& c = sheet.criteria[i];
        const QString name = nameOf(c, i);
        if (c.name.trimmed().isEmpty())
            return QStringLiteral("%1: 没有名称 (no name)").arg(name);
        // The separators of the kept text and of the terminals' messages.
        if (c.name.contains(',') || c.name.contains(':') || !gbk::isValid(c.name))
            return QStringLiteral("%1: 名称不能含有逗号或冒号 (no comma or colon in a name)")
                .arg(name);
        for (qsizetype j = 0; j < i; ++j)
            if (sheet.criteria[j].name == c.name)
                return QStringLiteral("%1: 名称重复 (two criteria of one name)").arg(name);
        if (c.stepHundredths != 100 && c.stepHundredths != 50 && c.stepHundredths != 10)
            return QStringLiteral("%1: 步长只能是 1、0.5 或 0.1 (step 1, 0.5 or 0.1)").arg(name);
        if (c.maxHundredths <= 0 || c.maxHundredths % c.stepHundredths != 0)
            return QStringLiteral("%1: 最高分须大于0且是步长的整数倍 (a highest mark above 0, "
                                  "a whole number of steps)")
                .arg(name);
        if (c.weightHundredths <= 0 || c.weightHundredths > 10000)
            return QStringLiteral("%1: 权重须在 0.01 到 100 之间 (a weight of 0.01 to 100)")
                .arg(name);
        if (c.maxHundredths > kMaxMarkHundredths)
            return QStringLiteral("%1: 最高分超出记分板的分数范围 (past the board's marks)")
                .arg(name);
    }
    if (sheet.empty())
        return {};
    const int64_t ten_thousandths = [&] {
        int64_t sum = 0;
        for (const Criterion& c : sheet.criteria)
            sum += c.maxHundredths * c.weightHundredths;
        return sum;
    }();
    // The board's highest mark is a whole number, and a judge's mark has four whole digits.
    if (ten_thousandths % 10000 != 0 || ten_thousandths > kMaxMarkHundredths * 100)
        return QStringLiteral("各项最高分×权重之和 %1 须是 1 到 9999 的整数 (the highest marks "
                              "times their weights must add up to a whole mark of 1 to 9999)")
            .arg(QString::number(static_cast<double>(ten_thousandths) / 10000.0, 'f', 4)
                     .remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
    return {};
}

std::variant<SheetMark, QString> checkSheetMark(const CriteriaSheet& sheet,
                                                const QList<QByteArray>& values) {
    SheetMark mark;
    int64_t ten_thousandths = 0;
    for (qsizetype i = 0; i < sheet.criteria.size(); ++i) {
        const Criterion& c = sheet.criteria[i];
        const QString name = nameOf(c, i);
        const QByteArray value = values.value(i).trimmed();
        if (value.isEmpty())
            return QStringLiteral("%1: 没有评分 (missing)").arg(name);
        const std::optional<int64_t> h = hundredthsOf(value);
        if (!h)
            return QStringLiteral("%1: 不是分数 (not a mark)").arg(name);
        if (*h > c.maxHundredths)
            return QStringLiteral("%1: 超过最高分 %2 (over its highest mark)")
                .arg(name, QString::fromLatin1(hundredthsText(c.maxHundredths)));
        if (*h % c.stepHundredths != 0)
            return QStringLiteral("%1: 须按 %2 分一档 (off its step)")
                .arg(name, QString::fromLatin1(hundredthsText(c.stepHundredths)));
        ten_thousandths += *h * c.weightHundredths;
        mark.values.append(hundredthsText(*h));
    }
    if (values.size() > sheet.criteria.size())
        return QStringLiteral("评分项多于评分细则 (more values than criteria)");
    mark.totalHundredths = (ten_thousandths + 50) / 100;
    return mark;
}

QByteArray criterionMarksText(const QList<QByteArray>& values) {
    return values.join(',');
}

QList<QByteArray> criterionMarksOf(QByteArrayView text) {
    if (text.isEmpty())
        return {};
    return text.toByteArray().split(',');
}

} // namespace sb
