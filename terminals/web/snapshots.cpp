#include "snapshots.h"

#include "contest/columnmap.h"
#include "contest/deductions.h"
#include "contest/judgenames.h"
#include "contest/results.h"
#include "contest/scoring.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/tiebreakrules.h"

namespace sb {
namespace {

QString text(const QByteArray& gbkText) {
    return gbk::decode(gbkText);
}

// Common to every page: the board, the round and the current contestant.
QJsonObject common(const ContestState& state, const BoardHeading& heading) {
    const int n = state.currentRow;
    const bool valid = n >= 1 && n < state.rows();
    return QJsonObject{
        {QStringLiteral("t"), QStringLiteral("state")},
        {QStringLiteral("title"), text(heading.title)},
        {QStringLiteral("round"), heading.round},
        {QStringLiteral("contestant"), valid ? n : 0},
        {QStringLiteral("name"),
         valid ? text(state.cell(n + 1, BoardColumns::kContestant).text) : QString()}};
}

// The judges (1 to J) whose marks the board dropped by itself in row r.
QJsonArray boardDropped(const ContestState& state, int r) {
    QJsonArray judges;
    const BoardDrops& drops = state.boardDrops[static_cast<size_t>(r)];
    for (int j = 1; j <= state.judges(); ++j)
        if (drops.dropped(j))
            judges.append(j);
    return judges;
}

// Zero becomes an empty text, so the field stays blank when no value is recorded.
QString droppedText(float value) {
    return value == 0.0f ? QString() : QString::fromLatin1(convert::floatText(value));
}

// The rule that decided the row's rank among equal scores, or nothing.
QString rankBasisText(const ContestState& state, int row) {
    return tieBreakRuleText(state, state.rankBasis[static_cast<size_t>(row)]);
}

} // namespace

QString deductedText(const ContestState& state, int contestant) {
    const double deducted = deductedFrom(state, contestant);
    return deducted > 0 ? QString::fromLatin1(deductionAmountText(deducted)) : QString();
}

QJsonObject clockSnapshot(const ClockState& clock) {
    return QJsonObject{{QStringLiteral("dur"), qint64(clock.durationMs)},
                       {QStringLiteral("warn"), qint64(clock.warningMs)},
                       {QStringLiteral("zero"), static_cast<int>(clock.atZero)},
                       {QStringLiteral("run"), clock.running},
                       {QStringLiteral("started"), clock.started},
                       {QStringLiteral("since"), qint64(clock.runningSinceMs)},
                       {QStringLiteral("used"), qint64(clock.usedBeforeMs)}};
}

// Guards the reads of a judge's column: judgeSnapshot() reads its cells only when this holds.
bool hasJudge(const ContestState& state, int judge) {
    return judge >= 1 && judge <= state.judges();
}

QJsonObject audienceSnapshot(const ContestState& state, const BoardHeading& heading,
                             int voteIntervalMs) {
    QJsonObject o = common(state, heading);
    o.insert(QStringLiteral("voteIntervalMs"), voteIntervalMs);
    if (standingsShown(state)) {
        // Units only while the board shows them.
        const bool units = ColumnMap(state.settings).shows(BoardColumns::kUnit);
        // Only who has marks is ranked; the rest wait below, with no score and no rank.
        const AudienceStandingsList list =
            audienceStandingsOf(resultsOf(state, heading.round, heading.title));
        QJsonArray standings;
        for (const ContestantResult& c : list.ranked) {
            QJsonObject line{{QStringLiteral("rank"), text(c.rank)},
                             {QStringLiteral("n"), c.number},
                             {QStringLiteral("name"), text(c.name)},
                             {QStringLiteral("score"), text(c.score)}};
            if (units)
                line.insert(QStringLiteral("unit"), text(c.unit));
            standings.append(line);
        }
        o.insert(QStringLiteral("standings"), standings);
        QJsonArray pending;
        for (const ContestantResult& c : list.pending) {
            QJsonObject line{{QStringLiteral("n"), c.number},
                             {QStringLiteral("name"), text(c.name)}};
            if (units)
                line.insert(QStringLiteral("unit"), text(c.unit));
            pending.append(line);
        }
        o.insert(QStringLiteral("pending"), pending);
    } else if (audienceStandingsOf(state.settings) == AudienceStandings::AtRoundEnd) {
        o.insert(QStringLiteral("standingsLater"), true); // the page says when they come
    }
    return o;
}

QJsonObject judgeSnapshot(const ContestState& state, const BoardHeading& heading, int judge) {
    QJsonObject o = common(state, heading);
    const int column = BoardColumns::judge(judge);
    const bool present = hasJudge(state, judge);
    o.insert(QStringLiteral("judge"), judge);
    o.insert(QStringLiteral("heading"), present ? text(state.cell(1, column).text) : QString());
    o.insert(QStringLiteral("judgeName"), present ? text(judgeNames(state)[judge - 1]) : QString());
    o.insert(QStringLiteral("maxMark"), state.settings.maxMark);
    o.insert(QStringLiteral("computed"), state.markingClosed);
    QJsonArray marks;
    for (int r = 2; r <= state.rows(); ++r)
        marks.append(QJsonObject{
            {QStringLiteral("n"), r - 1},
            {QStringLiteral("name"), text(state.cell(r, BoardColumns::kContestant).text)},
            {QStringLiteral("mark"), present ? text(state.cell(r, column).text) : QString()}});
    o.insert(QStringLiteral("marks"), marks);
    return o;
}

void addJudgeSheet(QJsonObject& snapshot, const CriteriaSheet& sheet,
                   const std::function<QList<QByteArray>(int row)>& valuesOf) {
    if (sheet.empty())
        return;
    QJsonArray criteria;
    for (const Criterion& c : sheet.criteria)
        criteria.append(QJsonObject{
            {QStringLiteral("name"), text(c.name)},
            {QStringLiteral("max"), QString::fromLatin1(hundredthsText(c.maxHundredths))},
            {QStringLiteral("step"), QString::fromLatin1(hundredthsText(c.stepHundredths))},
            {QStringLiteral("weight"), QString::fromLatin1(hundredthsText(c.weightHundredths))}});
    snapshot.insert(QStringLiteral("criteria"), criteria);
    QJsonArray marks = snapshot.value(QStringLiteral("marks")).toArray();
    for (qsizetype i = 0; i < marks.size(); ++i) {
        QJsonObject m = marks[i].toObject();
        QJsonArray given;
        for (const QByteArray& v : valuesOf(static_cast<int>(i) + 2))
            given.append(QString::fromLatin1(v));
        if (!given.isEmpty())
            m.insert(QStringLiteral("values"), given);
        marks[i] = m;
    }
    snapshot.insert(QStringLiteral("marks"), marks);
}

void addPageLanguage(QJsonObject& snapshot, int32_t language) {
    snapshot.insert(QStringLiteral("language"), static_cast<int>(language));
}

QJsonObject hostSnapshot(const ContestState& state, const BoardHeading& heading,
                         const QList<TerminalSeen>& terminals) {
    QJsonObject o = common(state, heading);
    const BoardColumns columns(state.settings);
    const int J = columns.judges();
    const QList<QByteArray> headings = judgeHeadings(state);
    const QList<QByteArray> names = judgeNames(headings);
    QJsonArray judges;
    for (int j = 1; j <= J; ++j)
        judges.append(QJsonObject{{QStringLiteral("j"), j},
                                  {QStringLiteral("heading"), text(headings[j - 1])},
                                  {QStringLiteral("name"), text(names[j - 1])}});
    o.insert(QStringLiteral("judges"), judges);
    QJsonArray indistinct;
    for (const UnnamedJudge& unnamed : unnamedJudges(headings))
        indistinct.append(unnamed.judge);
    o.insert(QStringLiteral("indistinctJudges"), indistinct);
    o.insert(QStringLiteral("dropHighest"), isOn(state.settings.dropHighest));
    o.insert(QStringLiteral("dropLowest"), isOn(state.settings.dropLowest));
    o.insert(QStringLiteral("dropMode"), static_cast<int>(dropModeOf(state.settings)));
    o.insert(QStringLiteral("dropCount"), dropCountOf(state.settings));
    QJsonArray unnamedDrops;
    for (const int n : unnamedDropContestants(state))
        unnamedDrops.append(n);
    o.insert(QStringLiteral("unnamedDrops"), unnamedDrops);
    o.insert(QStringLiteral("computed"), state.markingClosed);
    o.insert(QStringLiteral("audienceStandings"),
             static_cast<int>(audienceStandingsOf(state.settings)));
    // The tie-break chain in effect, by its rules' names.
    QJsonArray tieBreaks;
    for (const int32_t choice : state.tieBreaks)
        if (tieBreakRule(choice))
            tieBreaks.append(tieBreakRuleText(state, choice));
    o.insert(QStringLiteral("tieBreaks"), tieBreaks);
    const int supportAt = columns.support(), scoreAt = columns.score(), rankAt = columns.rank();
    QJsonArray rows;
    for (int r = 2; r <= state.rows(); ++r) {
        const BoardCell& c = state.cell(r, BoardColumns::kContestant);
        const BoardCell& unit = state.cell(r, BoardColumns::kUnit);
        QJsonArray marks;
        for (int j = 1; j <= J; ++j)
            marks.append(text(state.cell(r, BoardColumns::judge(j)).text));
        rows.append(QJsonObject{{QStringLiteral("n"), r - 1},
                                {QStringLiteral("name"), text(c.text)},
                                {QStringLiteral("unit"), text(unit.text)},
                                {QStringLiteral("marks"), marks},
                                {QStringLiteral("support"), text(state.cell(r, supportAt).text)},
                                {QStringLiteral("highest"), text(c.highest)},
                                {QStringLiteral("lowest"), text(c.lowest)},
                                {QStringLiteral("score"), text(state.cell(r, scoreAt).text)},
                                {QStringLiteral("rank"), text(state.cell(r, rankAt).text)},
                                {QStringLiteral("rankBasis"), rankBasisText(state, r)},
                                {QStringLiteral("droppedHighest"),
                                 droppedText(state.droppedHighest[static_cast<size_t>(r)])},
                                {QStringLiteral("droppedLowest"),
                                 droppedText(state.droppedLowest[static_cast<size_t>(r)])},
                                {QStringLiteral("boardDropped"), boardDropped(state, r)},

                                {QStringLiteral("deducted"), deductedText(state, r - 1)}});
    }
    o.insert(QStringLiteral("rows"), rows);
    QJsonArray seen;
    for (const TerminalSeen& t : terminals)
        seen.append(QJsonObject{{QStringLiteral("kind"), t.kind},
                                {QStringLiteral("who"), t.who},
                                {QStringLiteral("connected"), t.connected},
                                {QStringLiteral("lastHeardMs"), t.lastHeardMs}});
    o.insert(QStringLiteral("terminals"), seen);
    return o;
}

} // namespace sb
