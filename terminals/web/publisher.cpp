/*
 * Sends each page the JSON text that render_ makes for its role and judge, from two lists, urgent
 * and paced. A change posts an event for the urgent list, or starts a timer if its last round was
 * too recent, and marks the paced list stale for a round written in slices. Both paths end in
 * offer(), which writes, skips or holds the text, and drain() sends a held one when the connection
 * has nothing left to write. Pages are kept as plain pointers, so each must be removed before it
 * is destroyed.
 */
#include "publisher.h"

#include "terminals/web/pagesession.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <algorithm>

namespace sb {

Publisher::Publisher(Render render, QObject* parent) : QObject(parent), render_(std::move(render)) {
    pacer_.setSingleShot(true);
    connect(&pacer_, &QTimer::timeout, this, &Publisher::startRound);
    // elapsed() means nothing before a start, so the first paced round comes no sooner than
    // kPacedMs after construction.
    sinceRound_.start();
    urgentTimer_.setSingleShot(true);
    connect(&urgentTimer_, &QTimer::timeout, this, &Publisher::postUrgent);
    sinceUrgent_.start();
}

void Publisher::add(PageSession* page) {
    // With this as the context, the disconnect(this) in remove() also ends this use of the
    // captured page pointer.
    connect(page->connection, &WebSocketConnection::written, this, [this, page] { drain(page); });
    (page->paced ? paced_ : urgent_).push_back(page);
    offer(page, compactJson(render_(page->role, page->judge)));
}

void Publisher::remove(PageSession* page) {
    page->connection->disconnect(this);
    // The list is chosen as in add(), so paced must not change while the page is joined.
    std::vector<PageSession*>& list = page->paced ? paced_ : urgent_;
    const auto at = std::find(list.begin(), list.end(), page);
    if (at == list.end())
        return;
    // The round being written goes on with the page after it.
    if (&list == &paced_ && writing_ && size_t(at - list.begin()) < cursor_)
        --cursor_;
    // With cursor_ at 100, erasing index 40 moves the next page to 99, hence the step back;
    // erasing index 100 needs none.
    list.erase(at);
}

void Publisher::changed() {
    postUrgent();
    pacedChanged();
}

void Publisher::pacedChanged() {
    pacedStale_ = true;
    schedulePaced();
}

void Publisher::hostChanged() {
    postUrgent();
}

void Publisher::publishUrgentNow() {
    // An event already posted stays queued, but finds urgentStale_ cleared and sends nothing.
    urgentTimer_.stop();
    sinceUrgent_.restart();
    publishUrgent();
}

void Publisher::postUrgent() {
    // Ahead of the board's repaint and of the audience's slices; the changes of every
    // transaction in this turn go out together.
    urgentStale_ = true;
    if (urgentPosted_ || urgentTimer_.isActive())
        return;
    // If the last round was 4 ms ago, the timer waits the other 6 and calls this method again.
    if (const qint64 since = sinceUrgent_.elapsed(); since < kUrgentMs) {
        urgentTimer_.start(int(kUrgentMs - since));
        return;
    }
    urgentPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(eventType(BoardEvent::UrgentSnapshots)),
                                Qt::HighEventPriority);
}

bool Publisher::event(QEvent* event) {
    if (event->type() == eventType(BoardEvent::UrgentSnapshots)) {
        urgentPosted_ = false;
        if (urgentStale_) {
            sinceUrgent_.restart();
            publishUrgent();
        }
        return true;
    }
    if (event->type() == eventType(BoardEvent::PacedSlice)) {
        publishSlice();
        return true;
    }
    return QObject::event(event);
}

void Publisher::publishUrgent() {
    urgentStale_ = false;
    std::map<std::pair<PageRole, int>, QString> made;
    for (PageSession* page : urgent_) {
        QString& text = made[{page->role, page->judge}];
        if (text.isEmpty())
            text = compactJson(render_(page->role, page->judge));
        offer(page, text);
    }
}

void Publisher::schedulePaced() {
    // A round being written finishes first; the next starts a pace after the last began.
    if (!pacedStale_ || pacer_.isActive() || writing_)
        return;
    // 120 ms after the last round began this waits 180 ms; after 500 ms it waits 0.
    pacer_.start(int(std::max<qint64>(0, kPacedMs - sinceRound_.elapsed())));
}

void Publisher::startRound() {
    // Cleared before anything is rendered: a change between two slices sets it again, and the last
    // slice then schedules another round.
    pacedStale_ = false;
    round_.clear();
    cursor_ = 0;
    writing_ = true;
    sinceRound_.restart();
    publishSlice();
}

void Publisher::publishSlice() {
    // 250 pages go out as 100, 100 and 50. The size is read anew for each slice, since pages come
    // and go between them.
    const size_t end = std::min(paced_.size(), cursor_ + kSlice);
    for (; cursor_ < end; ++cursor_)
        offer(paced_[cursor_], snapshot(paced_[cursor_]->role, paced_[cursor_]->judge));
    if (cursor_ < paced_.size()) {
        // The rest in the next turn: what arrived meanwhile (a judge's mark) goes first.
        QCoreApplication::postEvent(this, new QEvent(eventType(BoardEvent::PacedSlice)),
                                    Qt::LowEventPriority);
        return;
    }
    writing_ = false;
    round_.clear();
    schedulePaced();
}

const QString& Publisher::snapshot(PageRole role, int judge) {
    QString& text = round_[{role, judge}];
    if (text.isEmpty())
        text = compactJson(render_(role, judge));
    return text;
}

void Publisher::offer(PageSession* page, const QString& text) {
    // The page already has this text, so an older one still held is out of date and is dropped.
    if (text == page->sent) {
        page->pending.clear();
        return;
    }
    if (page->connection->bytesToWrite() > 0) {
        page->pending = text; // replaces any older one
        return;
    }
    write(page, text);
}

void Publisher::write(PageSession* page, const QString& text) {
    page->connection->sendTextMessage(text);
    // Written now, not when the event loop comes round after repainting the board.
    page->connection->flush();
    page->sent = text;
    page->pending.clear();
}

void Publisher::drain(PageSession* page) {
    // pending is emptied first, so that a written signal raised during the write finds nothing to
    // send twice.
    if (!page->pending.isEmpty() && page->connection->bytesToWrite() == 0)
        write(page, std::exchange(page->pending, {}));
}

} // namespace sb
