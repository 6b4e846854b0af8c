#include "judgesreport.h"

#include "contest/judgenames.h"
#include "core/convert.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sb {
namespace {

constexpr int kFewestMarksForReference = 3;
constexpr int kFewestPairsForAgreement = 3;
constexpr double kNormalConsistency = 1.4826; // the MAD of a normal sample, as its sigma
constexpr double kFlagSpreads = 3.0;
constexpr double kFlagShareOfHighest = 0.05;
// Marks and scores are short decimals: differences that should be equal in decimal may
// differ in binary by far less than this.
constexpr double kDecimalSlack = 1e-9;

// Takes a copy, so sorting leaves the caller's order alone. The values must not be empty: with
// none, the even branch would index before the start. 7, 8, 9 and 10 give 8.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Ranks from 1, a tie taking the mean of the places it covers.
std::vector<double> averageRanks(const std::vector<double>& values) {
    // Sorts indices rather than values, so that each rank can be written back to its value's
    // original position.
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&values](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]])
            ++j;
        // i and j are the 0-based ends of a run of equal values. For 8, 9, 9, 10 the nines have i
        // = 1 and j = 2, so both get 1.5 + 1 = 2.5, and the ranks are 1, 2.5, 2.5, 4.
        const double rank = static_cast<double>(i + j) / 2.0 + 1.0;
        for (size_t k = i; k <= j; ++k)
            ranks[order[k]] = rank;
        i = j + 1;
    }
    return ranks;
}

// Pearson's correlation of the ranks; nullopt when either side has no spread.
std::optional<double> spearman(const std::vector<double>& x, const std::vector<double>& y) {
    // x and y are pairs by index, so they must be equally long, and not empty because the means
    // divide by n.
    const std::vector<double> rx = averageRanks(x);
    const std::vector<double> ry = averageRanks(y);
    const double n = static_cast<double>(x.size());
    const double mx = std::accumulate(rx.begin(), rx.end(), 0.0) / n;
    const double my = std::accumulate(ry.begin(), ry.end(), 0.0) / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < rx.size(); ++i) {
        sxy += (rx[i] - mx) * (ry[i] - my);
        sxx += (rx[i] - mx) * (rx[i] - mx);
        syy += (ry[i] - my) * (ry[i] - my);
    }
    if (sxx <= 0 || syy <= 0)
        return std::nullopt;
    return sxy / std::sqrt(sxx * syy);
}

// A mark counts when the judge sent one: an empty cell is a judge who did not mark.
std::optional<double> markValue(const ContestantResult& c, qsizetype judge) {
    // A row may hold fewer marks than the round has judges, so the index is checked first. A typed
    // 0 is a mark and counts.
    if (judge >= c.marks.size() || c.marks[judge].text.trimmed().isEmpty())
        return std::nullopt;
    return convert::toDouble(c.marks[judge].text);
}

} // namespace

JudgesReport judgesReportOf(const RoundResult& round, double highestAllowedMark) {
    JudgesReport report;
    report.round = round.round;
    report.highestAllowedMark = highestAllowedMark;
    const QList<QByteArray> names = judgeNames(round.judges);
    const qsizetype judges = round.judges.size();

    struct Counted {
        const ContestantResult* contestant;
        qsizetype judge;
        double mark;
        double reference;
        double deviation() const { return mark - reference; }
    };
    std::vector<Counted> counted;
    for (const ContestantResult& c : round.contestants) {
        std::vector<std::pair<qsizetype, double>> given;
        for (qsizetype j = 0; j < judges; ++j)
            if (const std::optional<double> mark = markValue(c, j))
                given.emplace_back(j, *mark);
        if (given.size() < kFewestMarksForReference)
            continue;
        std::vector<double> values;
        for (const auto& g : given)
            values.push_back(g.second);
        const double reference = median(values);
        for (const auto& [j, mark] : given)
            counted.push_back({&c, j, mark, reference});
    }

    if (!counted.empty()) {
        std::vector<double> absolute;
        for (const Counted& m : counted)
            absolute.push_back(std::fabs(m.deviation()));
        report.robustSpread = kNormalConsistency * median(absolute);
    }
    report.flagThreshold = std::max(kFlagSpreads * report.robustSpread,
                                    kFlagShareOfHighest * std::max(0.0, highestAllowedMark));

    for (qsizetype j = 0; j < judges; ++j) {
        JudgeFigures figures;
        figures.position = static_cast<int>(j + 1);
        figures.name = names[j];
        double sum = 0, squares = 0;
        std::vector<double> marks, scores;
        for (const Counted& m : counted) {
            if (m.judge != j)
                continue;
            ++figures.marks;
            sum += m.deviation();
            squares += m.deviation() * m.deviation();
            if (!m.contestant->score.trimmed().isEmpty()) {
                marks.push_back(m.mark);
                scores.push_back(convert::toDouble(m.contestant->score));
            }
        }
        if (figures.marks > 0) {
            figures.bias = sum / figures.marks;
            figures.spread = std::sqrt(squares / figures.marks);
        }
        if (marks.size() >= kFewestPairsForAgreement)
            figures.agreement = spearman(marks, scores);
        report.judges.append(figures);
    }

    for (const Counted& m : counted) {
        const double off = std::fabs(m.deviation());
        // A mark on the reference is never an outlier, even with no threshold at all.
        if (off > kDecimalSlack && off >= report.flagThreshold - kDecimalSlack)
            report.flagged.append({m.contestant->number, m.contestant->name,
                                   static_cast<int>(m.judge + 1), names[m.judge],
                                   m.contestant->marks[m.judge].text, m.reference, m.deviation()});
    }
    return report;
}

QList<JudgesReport> judgesReportsOf(const QList<RoundResult>& rounds) {
    QList<JudgesReport> reports;
    for (qsizetype i = 0; i < rounds.size(); ++i) {
        int highest = 10;
        // Starts at the round itself, so its own value wins. The rounds must be in playing order:
        // unknown, 20, unknown gives 20, 20, 10.
        for (qsizetype k = i; k < rounds.size(); ++k)
            if (rounds[k].highestMark) {
                highest = *rounds[k].highestMark;
                break;
            }
        reports.append(judgesReportOf(rounds[i], highest));
    }
    return reports;
}

} // namespace sb
