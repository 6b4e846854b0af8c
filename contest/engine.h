#pragma once
// The contest engine: the contest's state and every rule of it. Front ends (the UDP
// terminals, the board window, the operator's windows) turn what they receive into commands;
// the engine changes its state, saves it, and only then reports events to its observers, so
// nothing is acknowledged before it is on disk.
#include "contest/commands.h"
#include "contest/state.h"
#include "core/settingsstore.h"

#include <functional>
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
    // Header box 1 to 6 shows a new text.
    virtual void headerTextChanged(int /*box*/, const QByteArray& /*text*/) {}

    // Messages for the terminals.
    virtual void joinGranted(int /*contestants*/, const QByteArray& /*summary*/) {}
    virtual void contestantUpdateReady(int /*contestants*/, const QByteArray& /*summary*/) {}
    virtual void contestantInfoReady(int /*row*/, const QByteArray& /*name*/, int /*maxMark*/) {}
    virtual void voteConfirmed(const QByteArray& /*echo*/) {}

    // The events of one transaction have all been delivered.
    virtual void eventsDelivered() {}
};

class ContestEngine {
  public:
    explicit ContestEngine(SettingsStore& store);

    void addObserver(ContestObserver* observer);
    void removeObserver(ContestObserver* observer);

    const ContestState& state() const { return state_; }
    // The settings as stored, including values typed since the last layout.
    const CompetitionSettings& storedSettings() const { return stored_; }

    // Reads the competition settings at start; contestant 1 becomes current.
    void start();
    // A layout pass: the stored settings take effect and the board is read from the file.
    void layout();

    // Commands from the terminals; see commands.h.
    void apply(const Command& command);

    // The operator's changes.
    // A cell typed in the table (board coordinates); names, units, headings and marks.
    void editCell(int row, int column, const QByteArray& text);
    // Stores changed competition settings at once; they take effect at the next layout.
    void storeSettings(const CompetitionSettings& settings);
    // "答题初始化": clears the round's marks, votes and results.
    void initialiseAnswers();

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
    using Event = std::function<void(ContestObserver&)>;
    struct Queued {
        Event deliver;
        // A confirmation tells a terminal its change is kept: it goes only once saved.
        bool needsSave = false;
    };
    void begin();
    void end();
    void report(Event event, bool needsSave = false);

    void hostJoin(const HostJoin& command);
    void terminalJoin();
    void select(int row);
    void dropMark(const DropMark& command);
    void markDroppedMark(int row, float value, DropKind kind);
    void initialise();
    void compute();
    void judgeMark(const JudgeMark& command);
    void vote(const Vote& command);

    void loadBoard();
    void refresh();
    void resetAnswers();
    void announceContestants();
    void sendContestantInfo();
    void setHeaderText(int box, const QByteArray& text);
    int contestantCount() const { return state_.rows() - 1; }
    bool isContestantRow(int row) const { return row >= 1 && row < state_.rows(); }

    SettingsStore& store_;
    ContestState state_;
    CompetitionSettings stored_;
    std::vector<ContestObserver*> observers_;
    int depth_ = 0;
    std::vector<Queued> events_;
};

} // namespace sb
