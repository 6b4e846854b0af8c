#pragma once
// A scoring sheet (评分细则): up to 8 criteria, each with a highest mark, a step and a weight.
// A judge who marks on it gives one value per criterion; their mark is the weighted sum, to
// two decimals, and the board's highest mark is the sum of weight × highest mark. Numbers are
// kept in hundredths, so a step or a sum is checked exactly, not through a float.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace sb {

inline constexpr int kMaxCriteria = 8;
// The highest mark a judge's mark can reach: four whole digits (the pads' and terminals' rule).
inline constexpr int64_t kMaxMarkHundredths = 999900;

struct Criterion {
    QByteArray name;              // GBK
    int64_t maxHundredths = 0;    // 40 is 4000
    int64_t stepHundredths = 100; // 100, 50 or 10
    int64_t weightHundredths = 100;

    bool operator==(const Criterion&) const = default;
};

struct CriteriaSheet {
    QList<Criterion> criteria; // none: judges give one mark, as on every earlier board

    bool empty() const { return criteria.isEmpty(); }
    // Σ weight × highest mark, in hundredths of a mark.
    int64_t highestHundredths() const;
    bool operator==(const CriteriaSheet&) const = default;
};

// A decimal text as hundredths: ASCII digits with at most two decimals; nullopt otherwise.
std::optional<int64_t> hundredthsOf(QByteArrayView text);
// Hundredths as the board writes a mark: no trailing zeros after the point ("90.5", "91").
QByteArray hundredthsText(int64_t hundredths);

// The sheet as the board's own section keeps it: name:max:step:weight, comma-separated.
QByteArray sheetText(const CriteriaSheet& sheet);
// A kept text the board cannot use (damaged, or a file edited by hand) is no sheet.
CriteriaSheet sheetFromText(QByteArrayView text);

// Why the operator's sheet cannot be used, naming the criterion; empty when it can. Its
// highest marks must add up to a whole mark the board can take (1 to 9999).
QString sheetRefusal(const CriteriaSheet& sheet);

// A judge's values on a sheet, checked: their weighted total in hundredths, or why not, with
// the criterion named (over its highest mark, off its step, missing, not a number).
struct SheetMark {
    int64_t totalHundredths = 0;
    QList<QByteArray> values; // as given, one per criterion
};
std::variant<SheetMark, QString> checkSheetMark(const CriteriaSheet& sheet,
                                                const QList<QByteArray>& values);

// A judge's kept values (comma-separated, one per criterion) and back.
QByteArray criterionMarksText(const QList<QByteArray>& values);
QList<QByteArray> criterionMarksOf(QByteArrayView text);

} // namespace sb
