#pragma once
// The contest engine: the contest's state and every rule of it. Front ends (the UDP
// terminals, the board window, the operator's windows) turn what they receive into commands;
// the engine changes its state, saves it, and only then reports events to its observers, so
// nothing is acknowledged before it is on disk.
#include "contest/commands.h"
#include "contest/contestantlist.h"
#include "contest/criteria.h"
#include "contest/journal.h"
#include "contest/state.h"
#include "core/boardsettings.h"
#include "core/settingsstore.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace sb {

// What the engine reports. Board coordinates are 1-based (row 1 holds the headings); every
// event is delivered after the change that caused it is saved.
class ContestObserver {
  public:
    virtual ~ContestObserver() = default;
    // One cell's text changed.
    virtual void cellChanged(int /*row*/, int /*column*/) {}
    // Many cells changed: show the whole board again.
    virtual void boardRefreshed() {}
    // The host chose another contestant (table rows: contestant n is row n).
    virtual void currentContestantChanged(int /*previousRow*/, int /*currentRow*/) {}
    // A mark of a contestant's row is shown as dropped: the highest or the lowest.
    virtual void markDropped(int /*row*/, int /*column*/, bool /*highest*/) {}
    virtual void droppedMarksCleared() {}
    // Another mark of the row that the board dropped by itself (DropMode::Board, more than one
    // at an end): struck out beside the one markDropped names.
    virtual void markAlsoDropped(int /*row*/, int /*column*/) {}
    // A compute scored these contestants (numbers) without a drop the switches ask for, the
    // host having named none (DropMode::Host); empty when every row had its drops.
    virtual void computedWithoutDrops(const QList<int>& /*contestants*/) {}
    // Header box 1 to 6 shows a new text.
    virtual void headerTextChanged(int /*box*/, const QByteArray& /*text*/) {}
    // Competition settings were stored (those marked atOnce are in effect already).
    virtual void settingsStored() {}
    // One of the board's own settings was stored (storeBoardValue): read it again.
    virtual void boardSettingStored(BoardSettingName /*name*/) {}
    // The performance clock was set, started, paused, resumed or reset (state().clock).
    virtual void clockChanged() {}

    // Messages for the terminals.
    virtual void joinGranted(int /*contestants*/, const QByteArray& /*summary*/) {}
    virtual void contestantUpdateReady(int /*contestants*/, const QByteArray& /*summary*/) {}
    virtual void contestantInfoReady(int /*row*/, const QByteArray& /*name*/, int /*maxMark*/) {}
    virtual void voteConfirmed(const QByteArray& /*echo*/) {}
    // A command that carried a client id is saved (or was already applied and saved before).
    virtual void commandSettled(const QByteArray& /*clientId*/) {}

    // The events of one transaction have all been delivered.
    virtual void eventsDelivered() {}
};

// Who sent a command, and the command as it arrived, for the record.
struct Origin {
    QString source = QStringLiteral("operator");
    QByteArrayView command; // copied only when the change is recorded
    // A terminal that resends after a lost connection names each command; one id is applied
    // once, however often it arrives. repeat marks a resend, which is also looked up in the
    // record, so a command applied before a restart is not applied again.
    QByteArrayView clientId;
    bool repeat = false;
};

class ContestEngine {
  public:
    explicit ContestEngine(SettingsStore& store);
    ~ContestEngine();

    // With a record, changes are acknowledged once they are in it, and the settings file
    // follows: schedule is asked to call flushMirror() soon after. Set before start().
    void setJournal(ContestJournal* journal, std::function<void()> schedule);

    // The board's time, in milliseconds since the epoch, that the clock runs on; tests give
    // their own to move time without waiting. The system's clock until one is given.
    void setTimeSource(std::function<int64_t()> now);
    int64_t boardTimeMs() const { return now_(); }

    void addObserver(ContestObserver* observer);
    void removeObserver(ContestObserver* observer);

    const ContestState& state() const { return state_; }
    // The settings as stored, including values typed since the last layout.
    const CompetitionSettings& storedSettings() const { return stored_; }

    // Brings the settings file up to date from the record after a crash, when the record
    // wrote it last, then reads the competition settings; contestant 1 becomes current.
    void start();
    // What start() found in the record: changes replayed into the settings file, and changes
    // left out because the file was replaced or edited since the record saw it.
    int replayed() const { return replayed_; }
    int notReplayed() const { return notReplayed_; }
    int round() const { return round_; }
    // The board's title, as stored.
    QByteArray title() const;
    // The results of the round in progress, as the board stands.
    RoundResult currentRound() const;
    // A layout pass: the stored settings take effect and the board is read from the file.
    void layout();

    // Commands from the terminals; see commands.h.
    void apply(const Command& command, const Origin& origin = {});
    // Whether a command with this client id was applied: in this run, or (for a resend)
    // before a restart, as the record knows.
    bool applied(const QByteArray& clientId, bool repeat);
    // A datagram that was not handled, counted in the record.
    void countIgnored(IgnoredReason reason);

    // The operator's changes.
    // A cell typed in the table (board coordinates); names, units, headings and marks.
    void editCell(int row, int column, const QByteArray& text);
    // A block pasted from a spreadsheet, from a table cell on, as planPaste plans it. The
    // round's entries of a contestant whose name it changes are cleared. One change in the
    // record, which is undone as one.
    struct PasteResult {
        int written = 0;
        int skipped = 0;
    };
    PasteResult paste(int tableRow, int tableColumn, const QList<QList<QByteArray>>& block);
    // A contestant list, as planned by planImport: names, units and the number of
    // contestants, and the clearing of the round's entries of those renamed or taken out, as
    // one change. The new number takes effect at the next layout. False when the plan cannot
    // be applied.
    bool importContestants(const ImportPlan& plan, const Origin& origin = {});
    // A text typed on the board: the title (style 2) or a header box (styles 5 to 10). The
    // engine writes header box 1 (style 5) too, so every write of these keys is recorded here.
    void editStyleText(int style, const QByteArray& text);
    // Stores changed competition settings at once; they take effect at the next layout, those
    // marked atOnce at once.
    void storeSettings(const CompetitionSettings& settings, const Origin& origin = {});
    // The board's own settings that an operator changes (core/boardsettings.h): a number, or a
    // switch as 0 or 1, as its row reads it. Stored at once and not recorded, as no part of
    // the contest; the observers hear of a change.
    int32_t boardValue(BoardSettingName name) const;
    void storeBoardValue(BoardSettingName name, int32_t value);
    // A text setting of the board's own (GBK), as stored; a change is reported as a value's is.
    QByteArray boardText(BoardSettingName name) const;
    void storeBoardText(BoardSettingName name, const QByteArray& text);
    // The scoring sheet in effect (empty: one mark per judge). A sheet stored takes effect at
    // once and sets the board's highest mark to its total.
    const CriteriaSheet& criteria() const { return criteria_; }
    // The marks of the round a change of the sheet concerns: those given on a sheet, which
    // keep their totals but lose their breakdowns, and, for a sheet of another highest mark,
    // every mark given. As "3号选手 评委乙", GBK.
    QList<QByteArray> marksAffectedBy(const CriteriaSheet& sheet) const;
    // Stores the sheet as one change, or says why not (nothing is stored): a sheet the board
    // cannot use, or marks it affects while the operator has not confirmed.
    QString storeCriteria(const CriteriaSheet& sheet, bool confirmed, const Origin& origin = {});
    // A judge's values for the mark in a board cell, as given; empty for a mark given whole.
    QList<QByteArray> criterionMarks(int row, int column) const;
    // Why a judge's values on the sheet cannot be taken, with the criterion named; empty
    // when they can (the engine refuses them the same way, recording nothing).
    QString sheetMarkRefusal(const JudgeMark& command) const;

    // "答题初始化": clears the round's marks, votes and results.
    void initialiseAnswers();
    // Restores the values from before a recorded mark, vote, drop, paste or import, as a change
    // of its own; a deduction undone gives back its points alone, whatever came after it. A number
    // of contestants it restores takes effect at the next layout. Returns why not when it cannot.
    QString undo(qint64 id);
    // Writes the settings file now, and tells the record which changes it holds.
    void flushMirror();

    // Saves again what a failed save left in memory, as the end of every transaction does: for
    // a tick that applies no command.
    void retrySave();

    // Commands applied inside one transaction are saved together, and their events are
    // delivered after that save. Transactions nest.
    class Transaction {
      public:
        explicit Transaction(ContestEngine& engine) : engine_(engine) { engine_.begin(); }
        ~Transaction() { engine_.end(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        ContestEngine& engine_;
    };

  private:
    bool commitOrSave();
    bool commitPending();
    void replay();
    // A settings write that the record keeps with the change being applied.
    void set(const SettingKey& key, QByteArrayView value);
    void beginChange(const char* kind, const Origin& origin, int contestant = 0,
                     const QByteArray& judge = {}, int column = 0);
    // Keeps the change when it changed something, or always.
    void endChange(bool always = false);
    void reloadContest();
    // The clock's commands (contest/engineclock.cpp).
    void runClock(const ClockCommand& command, const Origin& origin);
    // The clock's settings into state().clock: at the start also its running state as kept; at
    // a layout a new round's duration for a clock not started.
    void readClock(bool starting);
    // Writes the clock's running state, inside the change that altered it.
    void keepClock();
    // The current contestant's time used and overtime as the clock stands, when it started.
    void keepClockTime();
    void keepClockTimes();
    // keepClockTime as a change of its own, the board's, before a change that counts the time.
    void recordClockTime();
    // Stopped, not started, at the round's duration.
    void clockToRoundStart();
    // Before another contestant becomes current: the one leaving keeps their time, and the
    // clock is ready at the round's duration.
    void clockToNextContestant();
    // Before a compute: overtime taken off as the board's own 超时, once per contestant.
    void deductOvertime();

    using Event = std::function<void(ContestObserver&)>;
    struct Queued {
        Event deliver;
        // A confirmation tells a terminal its change is kept: it goes only once saved.
        bool needsSave = false;
    };
    void begin();
    void end();
    void report(Event event, bool needsSave = false);

    void run(const Command& command, const Origin& origin);
    void hostJoin(const HostJoin& command);
    void terminalJoin();
    void select(int row);
    void dropMark(const DropMark& command);
    void markDroppedMark(int row, float value, DropKind kind);
    // The stored designations struck out again, on a table that has just been laid out.
    void markStoredDrops();
    // DropMode::Board: the marks of every row chosen again before a compute, and recorded as a
    // drop by the board when they change.
    void dropByBoard();
    void markBoardDrops(int row);
    void keepBoardDrops();
    void restoreBoardDrops();
    void initialise();
    void compute();
    void judgeMark(const JudgeMark& command);
    // The board column a mark goes to, 0 for none.
    int judgeColumnOf(const JudgeMark& command) const;
    // Where the contest stands, kept in the board's own settings so a restart resumes it.
    void closeMarking(bool closed);
    void keepScores();
    void restoreScores();
    void vote(const Vote& command);
    void deduct(Deduction deduction);
    // Writes the round's deductions, once the rows they belong to are changed.
    void keepDeductions();
    // Takes an amount off a contestant's shown score (a negative one gives it back); a
    // contestant not yet computed gets the deductions at the compute.
    void adjustShownScore(int contestant, double amount);
    QString undoDeduction(const RecordedChange& target);
    // Writes the settings that differ from those stored, inside a change.
    void storeChangedSettings(const CompetitionSettings& typed);

    void loadBoard();
    void readCells();
    void refresh();
    void resetAnswers();
    // A contestant's round entries (board row): marks, votes, drops, score and rank.
    void clearEntries(int row);
    // Those of these contestants, shown and kept as cleared.
    void clearEntriesOf(const std::vector<int>& contestants);
    void readStoredSettings();
    // The tie-break chain of the board's own settings into the state.
    void readTieBreaks();
    void announceContestants();
    void sendContestantInfo();
    void setHeaderText(int box, const QByteArray& text);
    int contestantCount() const { return state_.rows() - 1; }
    bool isContestantRow(int row) const { return row >= 1 && row < state_.rows(); }

    SettingsStore& store_;
    ContestState state_;
    CompetitionSettings stored_;
    CriteriaSheet criteria_;
    std::vector<ContestObserver*> observers_;
    int depth_ = 0;
    std::vector<Queued> events_;

    ContestJournal* journal_ = nullptr;
    std::function<void()> scheduleMirror_;
    std::function<int64_t()> now_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
    std::optional<RecordedChange> change_;
    // Client ids applied in this run; the record keeps those of earlier runs.
    QSet<QByteArray> appliedIds_;
    JournalBatch batch_;
    int round_ = 1;
    // The round's clock duration as last read (ClockDuration), in milliseconds.
    int64_t roundDurationMs_ = 0;
    int replayed_ = 0;
    int notReplayed_ = 0;
    std::atomic<qint64> lastCommitted_{0};
    // The settings file's last replacement, reported by the store on any thread.
    std::mutex mirrorMutex_;
    std::optional<MirrorMark> replaced_;
};

} // namespace sb
