// The browser terminals' commands: throttled and decoded as they arrive, applied together
// once per turn of the event loop, confirmed once saved.
#include "contest/columnmap.h"
#include "contest/scoring.h"
#include "terminals/hallnet/messages.h"
#include "terminals/web/pagesession.h"
#include "terminals/web/webterminals.h"

#include <QCoreApplication>
#include <thread>

namespace sb {

void WebTerminals::received(PageSession* page, const QByteArray& utf8) {
    heard(page);
    if (!withinBudget(page))
        return;
    PageMessage decoded = decodePageMessage(page->role, utf8, engine_.state().settings.maxMark);
    if (const auto* refusal = std::get_if<PageRefusal>(&decoded)) {
        refuse(page, refusal->id, refusal->reason);
        return;
    }
    if (const auto* time = std::get_if<PageTimeRequest>(&decoded)) {
        // Answered before anything else the page waits for: its delay is the offset's error.
        page->answer(timeAnswerText(time->pageMs, engine_.boardTimeMs()));
        return;
    }
    auto* command = std::get_if<PageCommand>(&decoded);
    if (!command)
        return; // a ping
    if (!voteAllowed(page, *command)) {
        refuse(page, command->id, QStringLiteral("投票太频繁，请稍候"));
        return;
    }
    if (page->role == PageRole::Host || page->role == PageRole::Judge) {
        // A judge's mark or the host's command goes ahead of the audience's votes still
        // waiting in this turn: saved, confirmed and on the host console at once.
        {
            ContestEngine::Transaction transaction(engine_);
            Queued q{page, std::move(*command)};
            apply(q);
        }
        publisher_.publishUrgentNow();
        return;
    }
    queue_.push_back({page, std::move(*command)});
    // Votes that arrive in one turn are applied together: one save, then the answers.
    if (!flushScheduled_) {
        flushScheduled_ = true;
        QCoreApplication::postEvent(this, new QEvent(eventType(BoardEvent::WebVotesQueued)),
                                    Qt::HighEventPriority);
    }
}

bool WebTerminals::withinBudget(PageSession* page) {
    // A page may send a burst, then a steady few a second; a flood is refused, and a page
    // that keeps flooding is closed.
    const qint64 elapsed = clock_.elapsed();
    page->budget =
        std::min<double>(kBurst, page->budget + static_cast<double>(elapsed - page->budgetMs) *
                                                    kMessagesPerSecond / 1000.0);
    page->budgetMs = elapsed;
    if (page->budget < 1.0) {
        if (++page->strikes > kBurst)
            page->connection->close(4008, QStringLiteral("too many messages"));
        else
            refuse(page, {}, QStringLiteral("消息太频繁，请稍候"));
        return false;
    }
    page->budget -= 1.0;
    page->strikes = 0;
    return true;
}

bool WebTerminals::voteAllowed(const PageSession* page, const PageCommand& command) {
    // One vote per device in each interval. A resend of a vote already counted is the same
    // vote, not a new one; any other vote waits its turn, whatever it claims.
    if (!std::holds_alternative<Vote>(command.command) || voteIntervalMs_ <= 0 ||
        (command.repeat && engine_.applied(command.id, true)))
        return true;
    qint64& last = lastVote_[page->device];
    const qint64 now = clock_.elapsed();
    if (last != 0 && now - last < voteIntervalMs_)
        return false;
    last = now;
    return true;
}

void WebTerminals::refuse(PageSession* page, const QByteArray& id, const QString& reason) {
    if (page)
        page->answer(refusedText(id, reason));
}

bool WebTerminals::event(QEvent* event) {
    // Ahead of the board's repaint and every other posted event: the answers wait for it.
    if (event->type() != eventType(BoardEvent::WebVotesQueued))
        return QObject::event(event);
    flush();
    return true;
}

void WebTerminals::flush() {
    flushScheduled_ = false;
    // A turn takes a bounded share of the votes: the sockets are read again before the rest,
    // so a judge's mark read meanwhile does not wait for a backlog to be answered.
    const auto share =
        queue_.begin() + std::min<qsizetype>(kVotesPerTurn, qsizetype(queue_.size()));
    std::vector<Queued> votes(std::make_move_iterator(queue_.begin()),
                              std::make_move_iterator(share));
    queue_.erase(queue_.begin(), share);
    if (!queue_.empty()) {
        flushScheduled_ = true;
        QCoreApplication::postEvent(this, new QEvent(eventType(BoardEvent::WebVotesQueued)),
                                    Qt::HighEventPriority);
    }
    ContestEngine::Transaction transaction(engine_);
    for (Queued& q : votes)
        apply(q);
}

void WebTerminals::apply(Queued& q) {
    PageCommand& c = q.command;
    // What was applied before (a resend after a lost answer) is confirmed again, whatever
    // happened since; anything else is checked against the contest as it is now.
    if (!engine_.applied(c.id, c.repeat)) {
        if (const std::optional<QString> reason = refusalNow(q.page, c)) {
            refuse(q.page, c.id, *reason);
            return;
        }
        if (q.page)
            markPadsColumn(*q.page, c);
    }
    if (q.page)
        awaiting_[c.id].append(q.page);
    const Origin origin{q.page ? q.page->source : QStringLiteral("web"), c.wire, c.id, c.repeat};
    engine_.apply(c.command, origin);
}

std::optional<QString> WebTerminals::refusalNow(const PageSession* page,
                                                const PageCommand& c) const {
    const ContestState& s = engine_.state();
    const int current = s.currentRow >= 1 && s.currentRow < s.rows() ? s.currentRow : 0;
    if (c.contestant >= 0 && c.contestant != current)
        return QStringLiteral("当前选手已变更，未计入");
    if (const auto* select = std::get_if<SelectContestant>(&c.command);
        select && select->row >= s.rows())
        return QStringLiteral("没有这位选手");
    if (const auto* deduct = std::get_if<Deduct>(&c.command);
        deduct && deduct->contestant >= s.rows())
        return QStringLiteral("没有这位选手");
    if (std::holds_alternative<JudgeMark>(c.command)) {
        if (!page || !hasJudge(s, page->judge))
            return QStringLiteral("此评委席位未启用");
        if (s.markingClosed)
            return QStringLiteral("已计算得分，不能再修改");
        // Values off the sheet are refused here, with the criterion named: the engine would
        // drop them without a word.
        if (const QString sheet = engine_.sheetMarkRefusal(std::get<JudgeMark>(c.command));
            !sheet.isEmpty())
            return sheet;
    }
    return std::nullopt;
}

void WebTerminals::markPadsColumn(const PageSession& page, PageCommand& c) const {
    auto* mark = std::get_if<JudgeMark>(&c.command);
    if (!mark)
        return;
    // The pad's link names its column: headings may be empty or equal.
    mark->column = BoardColumns::judge(page.judge);
    mark->heading = engine_.state().cell(1, mark->column).text;
    // A sheet stands for the total a UDP judge would send.
    if (!mark->criteria.isEmpty())
        if (const auto checked = checkSheetMark(engine_.criteria(), mark->criteria);
            const auto* given = std::get_if<SheetMark>(&checked))
            mark->mark = hundredthsText(given->totalHundredths);
    c.wire = msg::judgeMark(mark->heading, mark->mark);
}

void WebTerminals::commandSettled(const QByteArray& clientId) {
    const QList<PageSession*> waiting = awaiting_.take(clientId);
    if (waiting.isEmpty())
        return;
    const QByteArray text = confirmedText(clientId);
    bool urgent = false;
    for (PageSession* page : waiting) {
        page->answer(text);
        urgent = urgent || page->role != PageRole::Audience;
    }
    // A console or pad on this same computer (a browser beside the board) is woken by its
    // answer onto this core, and the kernel queues it behind whatever the board does next:
    // the consoles' snapshots, the UDP terminals' update, a repaint, 0.2 ms and more. It reads
    // its answer first. Not for the audience: their answers go out hundreds at a time.
    if (urgent)
        std::this_thread::yield();
}

void WebTerminals::eventsDelivered() {
    publisher_.changed();
}

} // namespace sb
