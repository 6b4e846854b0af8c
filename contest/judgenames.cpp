#include "judgenames.h"

#include "contest/columnmap.h"
#include "core/gbk.h"
#include "core/text.h"

#include <algorithm>

namespace sb {

bool namesNobody(QByteArrayView heading) {
    return gbk::decode(heading).trimmed().isEmpty();
}

QByteArray numberedJudge(int judge) {
    return GBK("评委") + QByteArray::number(judge);
}

std::vector<UnnamedJudge> unnamedJudges(const QList<QByteArray>& headings) {
    QList<QByteArray> onWire;
    for (const QByteArray& heading : headings)
        onWire.append(wireField(heading));
    std::vector<UnnamedJudge> out;
    for (qsizetype j = 0; j < onWire.size(); ++j) {
        const int judge = static_cast<int>(j) + 1;
        if (namesNobody(onWire[j])) {
            out.push_back({judge, 0});
            continue;
        }
        for (qsizetype k = 0; k < onWire.size(); ++k)
            if (k != j && onWire[k] == onWire[j]) {
                out.push_back({judge, static_cast<int>(k) + 1});
                break;
            }
    }
    return out;
}

std::vector<UnnamedJudge> unnamedJudges(const ContestState& state) {
    return unnamedJudges(judgeHeadings(state));
}

QList<QByteArray> judgeNames(const QList<QByteArray>& headings, qsizetype judges) {
    const std::vector<UnnamedJudge> unnamed = unnamedJudges(headings);
    QList<QByteArray> names;
    for (qsizetype j = 0; j < judges; ++j) {
        const int judge = static_cast<int>(j) + 1;
        const bool named = j < headings.size() && std::none_of(unnamed.begin(), unnamed.end(),
                                                               [judge](const UnnamedJudge& u) {
                                                                   return u.judge == judge;
                                                               });
        names.append(named ? headings[j] : numberedJudge(judge));
    }
    return names;
}

QList<QByteArray> judgeNames(const QList<QByteArray>& headings) {
    return judgeNames(headings, headings.size());
}

QList<QByteArray> judgeNames(const ContestState& state) {
    return judgeNames(judgeHeadings(state));
}

QList<QByteArray> judgeHeadings(const ContestState& state) {
    QList<QByteArray> headings;
    for (int j = 1; j <= state.judges(); ++j)
        headings.append(state.cell(1, BoardColumns::judge(j)).text);
    return headings;
}

} // namespace sb
