#include "engine.h"

#include "contest/columnmap.h"
#include "contest/deductions.h"
#include "contest/results.h"
#include "contest/scoring.h"
#include "core/boardsettings.h"
#include "core/convert.h"
#include "core/gbk.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>

namespace sb {
namespace {

template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Spelled out: clang 14 does not deduce an aggregate's arguments by itself.
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

ContestEngine::ContestEngine(SettingsStore& store) : store_(store) {
    // The criterion tie-break rules read the breakdowns where the store keeps them.
    state_.criterionMarksOf = [this](int row, int judge) {
        return criterionMarks(row, BoardColumns::judge(judge));
    };
}

void ContestEngine::setTimeSource(std::function<int64_t()> now) {
    now_ = std::move(now);
}

void ContestEngine::addObserver(ContestObserver* observer) {
    observers_.push_back(observer);
}

void ContestEngine::removeObserver(ContestObserver* observer) {
    std::erase(observers_, observer);
}

void ContestEngine::begin() {
    if (depth_++ == 0)
        store_.beginBatch();
}

void ContestEngine::end() {
    if (--depth_ > 0)
        return;
    // Saved first; then every observer hears of it, in the order it happened.
    const bool saved = commitOrSave();
    std::vector<Queued> events;
    events.swap(events_);
    if (events.empty())
        return;
    // While nothing can be saved nothing is confirmed that a crash would lose; the change
    // stays in memory and is saved with the next write that succeeds.
    for (const Queued& event : events)
        if (saved || !event.needsSave)
            for (ContestObserver* observer : observers_)
                event.deliver(*observer);
    for (ContestObserver* observer : observers_)
        observer->eventsDelivered();
}

void ContestEngine::retrySave() {
    // The end of any transaction saves what is pending, an empty one included.
    Transaction retry(*this);
}

void ContestEngine::report(Event event, bool needsSave) {
    Transaction transaction(*this);
    events_.push_back({std::move(event), needsSave});
}

void ContestEngine::start() {
    replay();
    criteria_ = sheetFromText(store_.read(keys::criteriaSheet()));
    state_.criteria = criteria_;
    readStoredSettings();
    state_.settings = stored_;
    // The contest resumes where it stood, after a crash as after a close. A contestant the
    // list does not hold is no contestant: no mark may land on a row nobody was chosen for.
    const int current = readBoardNumber(store_, BoardSettingName::CurrentContestant);
    state_.currentRow = current >= 1 && current < state_.rows() ? current : 0;
    state_.markingClosed = readBoardSwitch(store_, BoardSettingName::MarkingClosed);
    readTieBreaks();
    readClock(true);
}

void ContestEngine::readTieBreaks() {
    constexpr BoardSettingName chain[] = {BoardSettingName::TieBreak1, BoardSettingName::TieBreak2,
                                          BoardSettingName::TieBreak3};
    static_assert(std::size(chain) == kTieBreakSlots);
    for (size_t i = 0; i < std::size(chain); ++i)
        state_.tieBreaks[i] = readBoardNumber(store_, chain[i]);
}

void ContestEngine::readStoredSettings() {
    for (const CompetitionSetting& row : kCompetitionSettings) {
        const QByteArray text = store_.read(row.key());
        std::visit(
            Overloaded{
                [&](CompetitionSetting::IntField f) { stored_.*f = convert::toInt(text); },
                [&](CompetitionSetting::FloatField f) { stored_.*f = convert::toFloat(text); },
            },
            row.field);
    }
    stored_.showDeductions = readBoardSwitch(store_, BoardSettingName::DeductionColumn) ? 1 : 0;
    // With a sheet the highest mark is the sheet's, whatever the file says (edited by hand).
    if (!criteria_.empty())
        stored_.maxMark = static_cast<int32_t>(criteria_.highestHundredths() / 100);
}

void ContestEngine::layout() {
    Transaction transaction(*this);
    stored_.showDeductions = readBoardSwitch(store_, BoardSettingName::DeductionColumn) ? 1 : 0;
    state_.settings = stored_;
    loadBoard();
    readTieBreaks();
    readClock(false);
    recomputeBoard(state_);
    refresh();
    // A layout reads every cell's own style again; a designated mark must stay struck out,
    // after a restyle as after a restart.
    markStoredDrops();
}

void ContestEngine::loadBoard() {
    store_.reload();
    readCells();
}

void ContestEngine::readCells() {
    using convert::toFloat;
    for (int r = 1; r <= kBoardSize; ++r) {
        state_.droppedLowest[static_cast<size_t>(r)] = toFloat(store_.read(keys::droppedLowest(r)));
        state_.droppedHighest[static_cast<size_t>(r)] =
            toFloat(store_.read(keys::droppedHighest(r)));
        for (int c = 1; c <= kBoardSize; ++c)
            state_.cell(r, c).text = store_.read(keys::cellValue(r, c));
    }
    state_.deductions = readDeductions(store_.read(keys::deductions()));
    state_.clockTimes = readContestantTimes(readBoardText(store_, BoardSettingName::ClockTimes));
    restoreScores();
    restoreBoardDrops();
}

void ContestEngine::restoreScores() {
    // Scores are computed only when the host asks, so they cannot be worked out again from
    // the marks: they are kept as shown. Without the key, the cells stay as the file has them.
    // A kept score that no compute could have given (not a number, or past what the board's
    // marks and votes allow) was not given by one, and is read as not computed.
    const QList<QByteArray> scores = store_.read(keys::shownScores()).split(',');
    const int scoreColumn = BoardColumns(state_.settings).score();
    const ScoreRange possible = possibleScores(state_);
    for (int r = 2; r <= kBoardSize; ++r) {
        QByteArray score = scores.value(r - 2);
        if (!possible.holds(score))
            score.clear();
        state_.cell(r, BoardColumns::kContestant).score = score;
        if (!score.isEmpty())
            state_.cell(r, scoreColumn).text = score;
    }
}

void ContestEngine::keepScores() {
    QByteArray scores;
    bool any = false;
    for (int r = 2; r <= state_.rows(); ++r) {
        if (r > 2)
            scores += ',';
        const QByteArray& score = state_.cell(r, BoardColumns::kContestant).score;
        scores += score;
        any = any || !score.isEmpty();
    }
    set(keys::shownScores(), any ? scores : QByteArray());
}

void ContestEngine::closeMarking(bool closed) {
    if (state_.markingClosed == closed)
        return;
    state_.markingClosed = closed;
    set(keys::markingClosed(), closed ? "1" : "0");
}

void ContestEngine::refresh() {
    // Every shown heading but the judges' names carries the marker.
    const ColumnMap map(state_.settings);
    const BoardColumns& columns = map.columns();
    const QByteArray& marker = headingMarker();
    for (const int b : {BoardColumns::kContestant, BoardColumns::kUnit, columns.support(),
                        columns.score(), columns.rank()})
        if (map.shows(b))
            state_.cell(1, b).text = marker;
    report([](ContestObserver& o) { o.boardRefreshed(); });
}

void ContestEngine::apply(const Command& command, const Origin& origin) {
    Transaction transaction(*this);
    if (origin.clientId.isEmpty()) {
        run(command, origin);
        return;
    }
    const QByteArray id = origin.clientId.toByteArray();
    if (!applied(id, origin.repeat)) {
        run(command, origin);
        // Bounded, since a hall's votes each bring one: the record answers for older ids, and
        // only resends ask it.
        if (appliedIds_.size() >= 10000)
            appliedIds_.clear();
        appliedIds_.insert(id);
    }
    report([id](ContestObserver& o) { o.commandSettled(id); }, true);
}

bool ContestEngine::applied(const QByteArray& clientId, bool repeat) {
    return appliedIds_.contains(clientId) ||
           (repeat && journal_ && journal_->knowsClientId(clientId));
}

void ContestEngine::run(const Command& command, const Origin& origin) {
    const int current = state_.currentRow;
    // One handler per command, and no catch-all: a command added to the variant without a
    // handler here does not compile.
    std::visit(Overloaded{
                   [&](const HostJoin& c) { hostJoin(c); },
                   [&](const JudgeJoin&) { terminalJoin(); },
                   [&](const AudienceJoin&) { terminalJoin(); },
                   [&](const SelectContestant& c) {
                       beginChange("select", origin, c.row);
                       select(c.row);
                       endChange(c.row >= 0 && c.row < state_.rows());
                   },
                   [&](const DropMark& c) {
                       beginChange("drop", origin, current);
                       dropMark(c);
                       endChange();
                   },
                   [&](const Initialise&) {
                       // The closing round keeps a performance's time up to now.
                       recordClockTime();
                       beginChange("initialise", origin);
                       initialise();
                       endChange(true);
                   },
                   [&](const Compute&) {
                       // Dropped as a host would before computing, and recorded so.
                       if (dropModeOf(state_.settings) == DropMode::Board)
                           dropByBoard();
                       deductOvertime();
                       beginChange("compute", origin);
                       compute();
                       endChange(true);
                   },
                   [&](const JudgeMark& c) {
                       beginChange("mark", origin, current, c.heading, c.column);
                       judgeMark(c);
                       endChange();
                   },
                   [&](const Vote& c) {
                       beginChange("vote", origin, current);
                       vote(c);
                       endChange();
                   },
                   [&](const Deduct& c) {
                       const Deduction d{c.contestant, c.amount, c.reason};
                       // The record names what was taken off, whoever sent it.
                       const QByteArray text = deductionCommandText(d);
                       Origin described = origin;
                       if (described.command.isEmpty())
                           described.command = text;
                       beginChange("deduct", described, c.contestant);
                       deduct(d);
                       endChange();
                   },
                   [&](const SetAudienceStandings& c) {
                       CompetitionSettings typed = stored_;
                       typed.audienceStandings = c.mode;
                       beginChange("settings", origin);
                       storeChangedSettings(typed);
                       endChange();
                   },
                   [&](const ClockCommand& c) { runClock(c, origin); },
               },
               command);
}

void ContestEngine::sendContestantInfo() {
    const int row = state_.currentRow;
    report([row, name = state_.cell(row + 1, BoardColumns::kContestant).text,
            maxMark = state_.settings.maxMark](ContestObserver& o) {
        o.contestantInfoReady(row, name, maxMark);
    });
}

void ContestEngine::announceContestants() {
    recomputeBoard(state_);
    report([n = contestantCount(), summary = state_.contestantSummary](ContestObserver& o) {
        o.contestantUpdateReady(n, summary);
    });
}

void ContestEngine::hostJoin(const HostJoin& command) {
    recomputeBoard(state_);
    report([n = contestantCount(), summary = state_.contestantSummary](ContestObserver& o) {
        o.joinGranted(n, summary);
    });
    if (command.row && *command.row > 0 && *command.row < state_.rows() &&
        *command.row != state_.currentRow) {
        clockToNextContestant();
        state_.currentRow = *command.row;
        set(keys::currentContestant(), convert::intText(state_.currentRow));
        closeMarking(false);
    }
}

void ContestEngine::terminalJoin() {
    sendContestantInfo();
}

void ContestEngine::setHeaderText(int box, const QByteArray& text) {
    set(keys::styleText(box + 4), text);
    report([box, text](ContestObserver& o) { o.headerTextChanged(box, text); });
}

void ContestEngine::select(int row) {
    ContestState& s = state_;
    if (row < 0 || row >= s.rows())
        return;
    // Marking closes for the contestant computed: choosing them again does not reopen it.
    if (row != s.currentRow) {
        closeMarking(false);
        clockToNextContestant();
    }
    s.currentRow = row;
    set(keys::currentContestant(), convert::intText(row));
    setHeaderText(1, convert::intText(row) + GBK("号选手"));
    if (s.currentRow != s.previousRow) {
        sendContestantInfo();
        report([previous = s.previousRow, current = s.currentRow](ContestObserver& o) {
            o.currentContestantChanged(previous, current);
        });
    }
    s.previousRow = s.currentRow;
}

void ContestEngine::dropMark(const DropMark& command) {
    // The board chooses the drops itself: a named one would be struck out but not subtracted.
    if (dropModeOf(state_.settings) == DropMode::Board)
        return;
    const int r = state_.currentRow;
    if (!isContestantRow(r)) {
        countIgnored(IgnoredReason::NoContestant);
        return;
    }
    const size_t slot = static_cast<size_t>(r + 1);
    // The host's drop takes the place of those the board chose for the row before.
    const bool byBoard = state_.boardDrops[slot] != BoardDrops{};
    if (byBoard) {
        state_.boardDrops[slot] = {};
        keepBoardDrops();
        report([](ContestObserver& o) { o.droppedMarksCleared(); });
    }
    if (command.kind == DropKind::Highest) {
        state_.droppedHighest[slot] = command.value;
        set(keys::droppedHighest(r + 1), convert::floatText(command.value));
    } else {
        state_.droppedLowest[slot] = command.value;
        set(keys::droppedLowest(r + 1), convert::floatText(command.value));
    }
    if (byBoard)
        markStoredDrops();
    else
        markDroppedMark(r, command.value, command.kind);
}

void ContestEngine::markStoredDrops() {
    for (int row = 1; row < state_.rows(); ++row) {
        const size_t slot = static_cast<size_t>(row + 1);
        if (state_.boardDrops[slot] != BoardDrops{}) {
            markBoardDrops(row + 1);
            continue;
        }
        if (state_.droppedHighest[slot] != 0.0f)
            markDroppedMark(row, state_.droppedHighest[slot], DropKind::Highest);
        if (state_.droppedLowest[slot] != 0.0f)
            markDroppedMark(row, state_.droppedLowest[slot], DropKind::Lowest);
    }
}

void ContestEngine::dropByBoard() {
    // The outermost mark of each end is kept where a host's drop is, so an earlier board
    // reading the file subtracts the same mark (the only one, with one at each end).
    const auto outermost = [&](int r, uint32_t mask, bool highest) {
        std::optional<float> out;
        for (int j = 1; j <= state_.judges(); ++j) {
            if (!(mask >> (j - 1) & 1u))
                continue;
            const float v =
                saturatedFloat(convert::toDouble(state_.cell(r, BoardColumns::judge(j)).text));
            if (!out || (highest ? v > *out : v < *out))
                out = v;
        }
        return out.value_or(0.0f);
    };
    struct Chosen {
        int row;
        BoardDrops drops;
        float highest, lowest;
    };
    std::vector<Chosen> changed;
    for (int r = 2; r <= state_.rows(); ++r) {
        const size_t slot = static_cast<size_t>(r);
        const BoardDrops d = boardDropsOf(state_, r);
        const Chosen c{r, d, outermost(r, d.highest, true), outermost(r, d.lowest, false)};
        // A mark changed in its cell since is a change too, though the same judge's goes.
        if (d != state_.boardDrops[slot] || c.highest != state_.droppedHighest[slot] ||
            c.lowest != state_.droppedLowest[slot])
            changed.push_back(c);
    }
    if (changed.empty())
        return;
    // What it dropped, for the history: "自动去分 3号 最高分 9.9 最低分 8.7".
    const auto marksOf = [&](int r, uint32_t mask) {
        QByteArray marks;
        for (int j = 1; j <= state_.judges(); ++j)
            if (mask >> (j - 1) & 1u)
                marks += (marks.isEmpty() ? "" : ",") + state_.cell(r, BoardColumns::judge(j)).text;
        return marks;
    };
    QByteArray said = GBK("自动去分");
    for (const Chosen& c : changed) {
        said += ' ' + convert::intText(c.row - 1) + GBK("号");
        if (c.drops.highest)
            said += GBK(" 最高分 ") + marksOf(c.row, c.drops.highest);
        if (c.drops.lowest)
            said += GBK(" 最低分 ") + marksOf(c.row, c.drops.lowest);
        if (c.drops == BoardDrops{})
            said += GBK(" 不去分");
    }
    beginChange("drop", Origin{QStringLiteral("board"), said, {}, false});
    for (const Chosen& c : changed) {
        const size_t slot = static_cast<size_t>(c.row);
        state_.boardDrops[slot] = c.drops;
        state_.droppedHighest[slot] = c.highest;
        state_.droppedLowest[slot] = c.lowest;
        set(keys::droppedHighest(c.row),
            c.drops.highest ? convert::floatText(c.highest) : QByteArray());
        set(keys::droppedLowest(c.row),
            c.drops.lowest ? convert::floatText(c.lowest) : QByteArray());
    }
    keepBoardDrops();
    endChange();
    report([](ContestObserver& o) { o.droppedMarksCleared(); });
    markStoredDrops();
}

void ContestEngine::markBoardDrops(int r) {
    const BoardDrops& d = state_.boardDrops[static_cast<size_t>(r)];
    const ColumnMap map(state_.settings);
    for (const bool highest : {true, false}) {
        bool named = false;
        for (int j = 1; j <= state_.judges(); ++j) {
            const int b = BoardColumns::judge(j);
            if (!((highest ? d.highest : d.lowest) >> (j - 1) & 1u) || !map.shows(b))
                continue;
            if (named)
                report([r, b](ContestObserver& o) { o.markAlsoDropped(r, b); });
            else
                report([r, b, highest](ContestObserver& o) { o.markDropped(r, b, highest); });
            named = true;
        }
    }
    refresh();
}

void ContestEngine::keepBoardDrops() {
    QByteArray drops;
    bool any = false;
    for (int r = 2; r <= state_.rows(); ++r) {
        const BoardDrops& d = state_.boardDrops[static_cast<size_t>(r)];
        if (r > 2)
            drops += ',';
        if (d != BoardDrops{}) {
            drops += convert::intText(d.highest) + '/' + convert::intText(d.lowest);
            any = true;
        }
    }
    set(keys::boardDrops(), any ? drops : QByteArray());
}

void ContestEngine::restoreBoardDrops() {
    // Only masks of the board's judges: a value past them is no drop the board made.
    const QList<QByteArray> drops = store_.read(keys::boardDrops()).split(',');
    const uint32_t judges = (1u << state_.judges()) - 1u;
    for (int r = 2; r <= kBoardSize; ++r) {
        const QList<QByteArray> ends = drops.value(r - 2).split('/');
        BoardDrops d;
        if (ends.size() == 2) {
            d.highest = static_cast<uint32_t>(std::max(0, convert::toInt(ends[0]))) & judges;
            d.lowest = static_cast<uint32_t>(std::max(0, convert::toInt(ends[1]))) & judges;
        }
        state_.boardDrops[static_cast<size_t>(r)] = d;
    }
}

void ContestEngine::markDroppedMark(int row, float value, DropKind kind) {
    // The first shown cell holding the named mark is struck out; the support and score
    // columns are searched too, as the terminals have always seen it.
    const ColumnMap map(state_.settings);
    for (int b = BoardColumns::kFirstJudge; b <= map.columns().score(); ++b) {
        if (!map.shows(b))
            continue;
        if (saturatedFloat(convert::toDouble(state_.cell(row + 1, b).text)) != value)
            continue;
        report([row, b, highest = kind == DropKind::Highest](ContestObserver& o) {
            o.markDropped(row + 1, b, highest);
        });
        refresh();
        return;
    }
}

RoundResult ContestEngine::currentRound() const {
    RoundResult round = resultsOf(state_, round_, title());
    // The values given on the sheet, beside their totals.
    for (const Criterion& c : criteria_.criteria)
        round.criteria.append(c.name);
    for (ContestantResult& c : round.contestants)
        for (qsizetype j = 0; j < c.marks.size(); ++j)
            c.marks[j].values = criterionMarks(c.number + 1, BoardColumns::judge(int(j) + 1));
    return round;
}

QByteArray ContestEngine::title() const {
    return store_.read(keys::styleText(2));
}

void ContestEngine::resetAnswers() {
    // The round closes: its final board is kept, and a new round begins.
    RoundResult closed = currentRound();
    closed.closedMs = QDateTime::currentMSecsSinceEpoch();
    batch_.closedRounds.push_back(std::move(closed));
    ++round_;
    const int R = state_.rows();
    for (int r = 2; r <= R; ++r)
        clearEntries(r);
    keepDeductions();
    keepClockTimes();
    // A clock left running would count the old round's performance into the new one.
    clockToRoundStart();
    closeMarking(false);
    keepScores();
    keepBoardDrops();
    report([](ContestObserver& o) { o.computedWithoutDrops({}); });
    // Cleared cells lose any dropped-mark strike-out, so a new mark never shows as dropped.
    report([](ContestObserver& o) { o.droppedMarksCleared(); });
}

void ContestEngine::clearEntries(int r) {
    // The judges' columns and every one after them.
    for (int c = BoardColumns::kFirstJudge; c <= kBoardSize; ++c) {
        BoardCell& cell = state_.cell(r, c);
        cell.text.clear();
        cell.highest.clear();
        cell.lowest.clear();
        cell.score.clear();
        cell.rank.clear();
        set(keys::cellValue(r, c), {});
        set(keys::criterionMarks(r, c), {});
    }
    // The contestant's computed results go too, so no stale score or rank survives.
    BoardCell& contestant = state_.cell(r, BoardColumns::kContestant);
    contestant.highest.clear();
    contestant.lowest.clear();
    contestant.score.clear();
    contestant.rank.clear();
    set(keys::droppedHighest(r), {});
    set(keys::droppedLowest(r), {});
    state_.deductions.removeIf([r](const Deduction& d) { return d.contestant == r - 1; });
    state_.clockTimes[static_cast<size_t>(r - 1)].reset();
    state_.droppedLowest[static_cast<size_t>(r)] = 0.0f;
    state_.droppedHighest[static_cast<size_t>(r)] = 0.0f;
    state_.boardDrops[static_cast<size_t>(r)] = {};
}

void ContestEngine::clearEntriesOf(const std::vector<int>& contestants) {
    if (contestants.empty())
        return;
    for (const int n : contestants) {
        clearEntries(n + 1);
        // Whoever is current now has not been computed yet.
        if (n == state_.currentRow)
            closeMarking(false);
    }
    keepDeductions();
    keepClockTimes();
    keepScores();
    keepBoardDrops();
    report([](ContestObserver& o) { o.droppedMarksCleared(); });
    markStoredDrops();
    refresh();
}

void ContestEngine::initialise() {
    resetAnswers();
    announceContestants();
    refresh();
}

void ContestEngine::compute() {
    // Asked before the compute: it is the marks as they stood that went without.
    report([unnamed = unnamedDropContestants(state_)](ContestObserver& o) {
        o.computedWithoutDrops(unnamed);
    });
    state_.computeRequested = 1;
    closeMarking(true);
    announceContestants();
    // Host terminals have always had two identical updates for one compute; the second
    // recomputation computes nothing, the request being cleared by the first.
    announceContestants();
    keepScores();
    refresh();
}

void ContestEngine::judgeMark(const JudgeMark& command) {
    ContestState& s = state_;
    if (!isContestantRow(s.currentRow))
        countIgnored(IgnoredReason::NoContestant);
    else {
        const int b = judgeColumnOf(command);
        QByteArray mark = command.mark;
        QByteArray breakdown;
        if (!command.criteria.isEmpty()) {
            // Values that do not fit the sheet are no mark: nothing is written or recorded.
            const auto checked = checkSheetMark(criteria_, command.criteria);
            const SheetMark* given = std::get_if<SheetMark>(&checked);
            if (criteria_.empty() || !given)
                return;
            mark = hundredthsText(given->totalHundredths);
            breakdown = criterionMarksText(given->values);
        }
        if (b != 0) {
            const int r = s.currentRow + 1;
            if (change_)
                change_->column = b;
            s.cell(r, b).text = mark;
            set(keys::cellValue(r, b), mark);
            // A total given whole (a UDP judge's) has no breakdown: none stays from before.
            set(keys::criterionMarks(r, b), breakdown);
            report([r, b](ContestObserver& o) { o.cellChanged(r, b); });
        }
    }
    announceContestants(); // recomputes the board first
}

int ContestEngine::judgeColumnOf(const JudgeMark& command) const {
    // Only the judges' columns take marks: the support column after them holds the votes,
    // whatever its heading says.
    const ColumnMap map(state_.settings);
    if (command.column != 0)
        return map.columns().isJudge(command.column) && map.shows(command.column) ? command.column
                                                                                  : 0;
    return judgeColumnNamed(state_, command.heading);
}

void ContestEngine::vote(const Vote& command) {
    ContestState& s = state_;
    if (!isContestantRow(s.currentRow)) {
        countIgnored(IgnoredReason::NoContestant);
        return;
    }
    const int r = s.currentRow + 1;
    const int column = BoardColumns(s.settings).support();
    BoardCell& cell = s.cell(r, column);
    cell.text = convert::intText(int64_t{convert::toInt(cell.text)} + 1);
    set(keys::cellValue(r, column), cell.text);
    report([r, column](ContestObserver& o) { o.cellChanged(r, column); });
    if (command.echo)
        report([echo = *command.echo](ContestObserver& o) { o.voteConfirmed(echo); }, true);
}

void ContestEngine::deduct(Deduction d) {
    // Every origin's amount is checked here as well: a refused one is no change at all.
    if (!isContestantRow(d.contestant) || !deductionAmountRefusal(d.amount).isEmpty() ||
        !keepableReason(d.reason))
        return;
    // Kept as written, so that the stored list reads back the same amount.
    d.amount = std::round(d.amount * 100) / 100;
    state_.deductions.append(d);
    keepDeductions();
    adjustShownScore(d.contestant, d.amount);
    announceContestants();
    refresh();
}

void ContestEngine::keepDeductions() {
    set(keys::deductions(), deductionsText(state_.deductions));
}

void ContestEngine::adjustShownScore(int contestant, double amount) {
    const int r = contestant + 1;
    BoardCell& row = state_.cell(r, BoardColumns::kContestant);
    if (row.score.isEmpty())
        return;
    row.score = convert::scoreText(convert::toDouble(row.score) - amount);
    const int column = BoardColumns(state_.settings).score();
    state_.cell(r, column).text = row.score;
    keepScores();
    report([r, column](ContestObserver& o) { o.cellChanged(r, column); });
}

void ContestEngine::editCell(int row, int column, const QByteArray& text) {
    Transaction transaction(*this);
    beginChange("edit", Origin{}, row - 1, row == 1 ? text : QByteArray());
    state_.cell(row, column).text = text;
    set(keys::cellValue(row, column), text);
    // A mark typed over one given on the sheet is a whole mark now.
    set(keys::criterionMarks(row, column), {});
    endChange();
    report([row, column](ContestObserver& o) { o.cellChanged(row, column); });
    announceContestants();
    recomputeBoard(state_);
}

ContestEngine::PasteResult ContestEngine::paste(int tableRow, int tableColumn,
                                                const QList<QList<QByteArray>>& block) {
    Transaction transaction(*this);
    const PastePlan plan = planPaste(state_, tableRow, tableColumn, block);
    const QByteArray command = GBK("粘贴到表格第") + convert::intText(tableRow + 1) + GBK("行第") +
                               convert::intText(tableColumn + 1) + GBK("列");
    beginChange("paste", Origin{QStringLiteral("operator"), command, {}, false});
    for (const CellEdit& edit : plan.cells) {
        state_.cell(edit.row, edit.column).text = edit.text;
        set(keys::cellValue(edit.row, edit.column), edit.text);
    }
    // In the same change, so that undoing the paste brings the entries back with the names.
    clearEntriesOf(plan.cleared);
    endChange();
    for (const CellEdit& edit : plan.cells)
        report([row = edit.row, column = edit.column](ContestObserver& o) {
            o.cellChanged(row, column);
        });
    announceContestants();
    recomputeBoard(state_);
    return {static_cast<int>(plan.cells.size()), plan.skipped};
}

bool ContestEngine::importContestants(const ImportPlan& plan, const Origin& origin) {
    if (!plan.refusal.isEmpty())
        return false;
    Transaction transaction(*this);
    beginChange("import", origin);
    for (const CellEdit& edit : plan.cells) {
        state_.cell(edit.row, edit.column).text = edit.text;
        set(keys::cellValue(edit.row, edit.column), edit.text);
        report([row = edit.row, column = edit.column](ContestObserver& o) {
            o.cellChanged(row, column);
        });
    }
    if (plan.countChanges()) {
        stored_.teamCount = plan.contestantsAfter + 1;
        set(keys::teamCount(), convert::intText(stored_.teamCount));
    }
    clearEntriesOf(plan.cleared);
    endChange();
    announceContestants();
    recomputeBoard(state_);
    return true;
}

void ContestEngine::editStyleText(int style, const QByteArray& text) {
    Transaction transaction(*this);
    beginChange("edit", Origin{});
    set(keys::styleText(style), text);
    endChange();
}

void ContestEngine::storeSettings(const CompetitionSettings& typed, const Origin& origin) {
    Transaction transaction(*this);
    beginChange("settings", origin);
    storeChangedSettings(typed);
    endChange();
}

void ContestEngine::storeChangedSettings(const CompetitionSettings& given) {
    CompetitionSettings typed = given;
    // With a sheet the highest mark is the sheet's, whatever is typed.
    if (!criteria_.empty())
        typed.maxMark = static_cast<int32_t>(criteria_.highestHundredths() / 100);
    bool changed = false;
    // Only what changed is written, so a value stored in another spelling stays as it is.
    const auto store = [&](const CompetitionSetting& row, auto field, auto toText) {
        if (stored_.*field == typed.*field)
            return;
        stored_.*field = typed.*field;
        if (row.atOnce)
            state_.settings.*field = typed.*field;
        set(row.key(), toText(typed.*field));
        changed = true;
    };
    for (const CompetitionSetting& row : kCompetitionSettings)
        std::visit(Overloaded{
                       [&](CompetitionSetting::IntField f) { store(row, f, convert::intText); },
                       [&](CompetitionSetting::FloatField f) { store(row, f, convert::floatText); },
                   },
                   row.field);
    if (changed)
        report([](ContestObserver& o) { o.settingsStored(); });
}

int32_t ContestEngine::boardValue(BoardSettingName name) const {
    return readBoardValue(store_, name);
}

void ContestEngine::storeBoardValue(BoardSettingName name, int32_t value) {
    if (writeBoardValue(store_, name, value))
        report([name](ContestObserver& o) { o.boardSettingStored(name); });
}

QByteArray ContestEngine::boardText(BoardSettingName name) const {
    return readBoardText(store_, name);
}

void ContestEngine::storeBoardText(BoardSettingName name, const QByteArray& text) {
    if (readBoardText(store_, name) == text)
        return;
    store_.write(boardSetting(name).settingKey(), text);
    report([name](ContestObserver& o) { o.boardSettingStored(name); });
}

void ContestEngine::initialiseAnswers() {
    Transaction transaction(*this);
    recordClockTime();
    beginChange("initialise", Origin{});
    resetAnswers();
    endChange(true);
    recomputeBoard(state_);
    refresh();
    report([n = contestantCount(), summary = state_.contestantSummary](ContestObserver& o) {
        o.contestantUpdateReady(n, summary);
    });
    refresh();
}

} // namespace sb

namespace sb {

QList<QByteArray> ContestEngine::criterionMarks(int row, int column) const {
    return criterionMarksOf(store_.read(keys::criterionMarks(row, column)));
}

QString ContestEngine::sheetMarkRefusal(const JudgeMark& command) const {
    if (command.criteria.isEmpty())
        return {};
    if (criteria_.empty())
        return QStringLiteral("本场没有评分细则 (no scoring sheet)");
    const auto checked = checkSheetMark(criteria_, command.criteria);
    if (const QString* refusal = std::get_if<QString>(&checked))
        return *refusal;
    return {};
}

QList<QByteArray> ContestEngine::marksAffectedBy(const CriteriaSheet& sheet) const {
    QList<QByteArray> affected;
    if (sheet == criteria_)
        return affected;
    const bool everyMark = sheet.highestHundredths() != criteria_.highestHundredths();
    const BoardColumns columns(state_.settings);
    for (int r = 2; r <= state_.rows(); ++r)
        for (int j = 1; j <= columns.judges(); ++j) {
            const int b = BoardColumns::judge(j);
            if (state_.cell(r, b).text.isEmpty())
                continue;
            if (!everyMark && criterionMarks(r, b).isEmpty())
                continue;
            const QByteArray& heading = state_.cell(1, b).text;
            affected.append(convert::intText(r - 1) + GBK("号选手 ") +
                            (namesNobody(heading) ? numberedJudge(j) : heading));
        }
    return affected;
}

QString ContestEngine::storeCriteria(const CriteriaSheet& sheet, bool confirmed,
                                     const Origin& origin) {
    if (QString refusal = sheetRefusal(sheet); !refusal.isEmpty())
        return refusal;
    if (sheet == criteria_)
        return {};
    const QList<QByteArray> affected = marksAffectedBy(sheet);
    if (!affected.isEmpty() && !confirmed)
        return QStringLiteral("本轮已有评分，更改评分细则会影响：%1 (marks of the round are "
                              "affected; confirm first)")
            .arg(gbk::decode(affected.join(GBK("、"))));
    Transaction transaction(*this);
    // The history shows each sheet as it was set, the operator's action included.
    const QByteArray action = GBK("评分细则：") + (sheet.empty() ? GBK("无") : sheetText(sheet));
    Origin named = origin;
    if (named.command.isEmpty())
        named.command = action;
    beginChange("settings", named);
    criteria_ = sheet;
    state_.criteria = sheet;
    set(keys::criteriaSheet(), sheetText(sheet));
    // The marks given on the old sheet keep their totals; their values fit it no more.
    for (int r = 2; r <= state_.rows(); ++r)
        for (int j = 1; j <= state_.judges(); ++j)
            set(keys::criterionMarks(r, BoardColumns::judge(j)), {});
    if (!sheet.empty()) {
        // The board's highest mark follows from the sheet, at once: the pads show it.
        CompetitionSettings typed = stored_;
        typed.maxMark = static_cast<int32_t>(sheet.highestHundredths() / 100);
        storeChangedSettings(typed);
        state_.settings.maxMark = typed.maxMark;
    }
    endChange(true);
    report([](ContestObserver& o) { o.boardSettingStored(BoardSettingName::Criteria); });
    sendContestantInfo();
    return {};
}

} // namespace sb
