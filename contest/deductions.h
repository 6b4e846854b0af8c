#pragma once
// Points taken off a contestant: the amount and its reason, kept in the board's own section
// (key "deductions", which the earlier board ignores) and taken off the score at every compute.
// One set of checks for every way a deduction arrives: the host console, the operator's menu
// and the board's own rules (the performance clock's 超时).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <variant>

namespace sb {

struct ContestState;

// The most one deduction takes off: more than any contest's marks add up to is a slip.
inline constexpr double kMostDeducted = 1000.0;
// The longest reason kept, in GBK bytes.
inline constexpr int kMaxDeductionReasonBytes = 60;

struct Deduction {
    int contestant = 0; // contestant n is table row n
    double amount = 0.0;
    QByteArray reason; // GBK, with neither ':' nor ','

    bool operator==(const Deduction&) const = default;
};

// Why the engine cannot take this amount, or empty: more than 0, a finite number of at most
// two decimals, at most kMostDeducted.
QString deductionAmountRefusal(double amount);
// An amount as a person types it ("0.5", "2"): the number, or why it is refused.
std::variant<double, QString> readDeductionAmount(QStringView typed);
// Whether a reason (GBK) can be kept as it is: not empty, at most kMaxDeductionReasonBytes, and
// holding neither the list's ',' nor the entry's ':'. What readDeductionReason gives always is.
bool keepableReason(QByteArrayView reason);
// A reason from outside, by the rules of every text that enters the contest (GBK, no control
// characters, the terminals' separator replaced): the GBK text, or why it is refused.
std::variant<QByteArray, QString> readDeductionReason(QStringView typed);

// The amount as the board writes it: no more decimals than it has ("0.5", "2").
QByteArray deductionAmountText(double amount);
// The stored list: "contestant:amount:reason" entries separated by commas.
QList<Deduction> readDeductions(QByteArrayView stored);
QByteArray deductionsText(const QList<Deduction>& deductions);
// What the record and the history call one: "扣分:3号选手:0.5:超时" (GBK).
QByteArray deductionCommandText(const Deduction& deduction);

// The total taken off contestant n in the round as it stands, or in a list of deductions.
double deductedFrom(const ContestState& state, int contestant);
double deductedFrom(const QList<Deduction>& deductions, int contestant);

} // namespace sb
