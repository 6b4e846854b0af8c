#pragma once
// Which judge a heading names, and what every window, page, export and sheet calls a judge.
//
// A judge is known by the heading of their column alone: a UDP judge terminal sends that
// heading with each mark, and the mark goes to the first judge column that has it. So a
// heading that shows as blank (empty, or only spaces: ASCII ones, ideographic ones, tabs)
// names nobody, and two judges whose headings are equal as they go on the wire are both
// unnamed: both terminals' marks land in one column, and no reader can tell the two apart.
// An unnamed judge is called by their place, 评委N.
#include "contest/state.h"

#include <QByteArrayView>
#include <QList>
#include <vector>

namespace sb {

struct UnnamedJudge {
    int judge = 0;  // from 1
    int sameAs = 0; // the first other judge with this heading; 0 when it names nobody

    bool operator==(const UnnamedJudge&) const = default;
};
// headings: the judges' headings (GBK), judge 1's first.
std::vector<UnnamedJudge> unnamedJudges(const QList<QByteArray>& headings);
// The judges of the board's heading row.
std::vector<UnnamedJudge> unnamedJudges(const ContestState& state);

// A heading that shows as blank, whatever spaces it is made of.
bool namesNobody(QByteArrayView heading);
// What an unnamed judge (from 1) is called (GBK).
QByteArray numberedJudge(int judge);

// The names of the first `judges` judges (GBK), judge 1's first: their heading, or 评委N for an
// unnamed judge and for one beyond the headings.
QList<QByteArray> judgeNames(const QList<QByteArray>& headings, qsizetype judges);
QList<QByteArray> judgeNames(const QList<QByteArray>& headings);
QList<QByteArray> judgeNames(const ContestState& state);

// The judges' headings in the board's heading row (GBK), judge 1's first.
QList<QByteArray> judgeHeadings(const ContestState& state);

} // namespace sb
