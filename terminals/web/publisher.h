#pragma once
// The snapshots that keep every page up to date. The host's and the judges' go out as soon as
// the engine's changes are delivered, ahead of the board's repaint; the audience's are
// coalesced, a few a second, and written a slice of pages at a time, so that a full hall never
// holds up a judge's mark. A page holds at most one snapshot not yet written: a page that does
// not read is sent the newest once it reads again, never a backlog.
#include "core/boardevents.h"
#include "terminals/web/pagecodec.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

namespace sb {

struct PageSession;

class Publisher : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPacedMs = 300; // at most one coalesced round in this time
    // At most one urgent round in this time: under a flood of votes every turn of the event
    // loop changes the contest, and the host's snapshot made each turn would take the votes'
    // time; a judge's mark still shows within a few milliseconds.
    static constexpr int kUrgentMs = 10;
    static constexpr int kSlice = 100; // coalesced pages written per turn of the event loop
    using Render = std::function<QJsonObject(PageRole, int judge)>;

    explicit Publisher(Render render, QObject* parent = nullptr);

    // A page joins and is sent its snapshot at once; a page leaves.
    void add(PageSession* page);
    void remove(PageSession* page);
    // What the pages show changed: every snapshot is made again, the urgent ones in this turn.
    void changed();
    // The urgent round now, whatever the time since the last: after a judge's or the host's
    // own command.
    void publishUrgentNow();
    // Only what the host console shows changed (its list of terminals).
    void hostChanged();
    // Only what the coalesced pages show changed (the vote interval, the board's look).
    void pacedChanged();

    // Pages waiting for their coalesced round (tests).
    bool pacing() const { return pacer_.isActive() || writing_; }

  protected:
    bool event(QEvent* event) override;

  private:
    void postUrgent();
    void publishUrgent();
    void schedulePaced();
    void startRound();
    void publishSlice();
    void offer(PageSession* page, const QString& text);
    void write(PageSession* page, const QString& text);
    void drain(PageSession* page);
    const QString& snapshot(PageRole role, int judge);

    Render render_;
    std::vector<PageSession*> urgent_, paced_;
    bool urgentPosted_ = false;
    bool urgentStale_ = false; // changed since the last urgent round
    QElapsedTimer sinceUrgent_;
    QTimer urgentTimer_;
    bool pacedStale_ = false;
    bool writing_ = false; // a round is being written, a slice a turn
    size_t cursor_ = 0;    // its next page
    std::map<std::pair<PageRole, int>, QString> round_;
    QElapsedTimer sinceRound_;
    QTimer pacer_;
};

} // namespace sb
