// The browser terminals' commands: checked as they arrive, applied together, confirmed once
// saved; and the snapshots that keep every page up to date.
#include "contest/scoring.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "terminals/web/webterminals.h"
#include "terminals/web/webterminalsprivate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

namespace sb {
namespace {

// Anchored at both ends of the whole text: "$" alone also matches before a final line feed.
bool validId(const QString& id) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{8,64}")));
    return pattern.match(id).hasMatch();
}

// A mark or a dropped mark as typed: ASCII digits with at most two decimals.
bool wellFormedMark(const QString& mark) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]{0,3})(\\.[0-9]{1,2})?")));
    return pattern.match(mark).hasMatch();
}

} // namespace

void WebTerminals::received(Client* client, const QString& message) {
    client->lastHeardMs = nowMs();
    if (client->role == Role::Judge)
        padLastHeard_[client->judge] = client->lastHeardMs;
    // A page may send a burst, then a steady few a second; a flood is refused, and a page
    // that keeps flooding is closed.
    const qint64 elapsed = clock_.elapsed();
    client->budget =
        std::min<double>(kBurst, client->budget + static_cast<double>(elapsed - client->budgetMs) *
                                                      kMessagesPerSecond / 1000.0);
    client->budgetMs = elapsed;
    if (client->budget < 1.0) {
        if (++client->strikes > kBurst)
            client->socket->close(4008, QStringLiteral("too many messages"));
        else
            refuse(client, {}, QStringLiteral("消息太频繁，请稍候"));
        return;
    }
    client->budget -= 1.0;
    client->strikes = 0;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    const QJsonObject o = document.object();
    const QString type = o.value(QStringLiteral("t")).toString();
    if (document.isNull() || !document.isObject() || type.isEmpty()) {
        refuse(client, {}, QStringLiteral("消息格式错误"));
        return;
    }
    if (type == QLatin1String("ping"))
        return;
    const QString id = o.value(QStringLiteral("id")).toString();
    if (!validId(id)) {
        refuse(client, {}, QStringLiteral("命令缺少编号"));
        return;
    }
    Queued q;
    q.client = client;
    q.id = id.toLatin1();
    q.repeat = o.value(QStringLiteral("resend")).toBool();
    const QJsonValue n = o.value(QStringLiteral("n"));
    const bool hasNumber = n.isDouble() && n.toDouble() == std::floor(n.toDouble()) &&
                           n.toDouble() >= 0 && n.toDouble() <= kBoardSize;
    const int number = hasNumber ? n.toInt() : -1;
    const QString mark = o.value(QStringLiteral("mark")).toString();

    if (client->role == Role::Audience && type == QLatin1String("vote")) {
        if (!hasNumber) {
            refuse(client, id, QStringLiteral("消息格式错误"));
            return;
        }
        // One vote per device in each interval. A resend of a vote already counted is the
        // same vote, not a new one; any other vote waits its turn, whatever it claims.
        if (voteIntervalMs_ > 0 && !(q.repeat && engine_.applied(q.id, true))) {
            qint64& last = lastVote_[client->device];
            const qint64 now = clock_.elapsed();
            if (last != 0 && now - last < voteIntervalMs_) {
                refuse(client, id, QStringLiteral("投票太频繁，请稍候"));
                return;
            }
            last = now;
        }
        q.command = Vote{q.id};
        q.wire = GBK("观众:支持选手:") + q.id;
        q.contestant = number;
    } else if (client->role == Role::Judge && type == QLatin1String("mark")) {
        const int maxMark = engine_.state().settings.maxMark;
        if (!hasNumber || !wellFormedMark(mark)) {
            refuse(client, id, QStringLiteral("分数必须是数字"));
            return;
        }
        if (maxMark > 0 && mark.toDouble() > maxMark) {
            refuse(client, id, QStringLiteral("分数超出范围 (0–%1)").arg(maxMark));
            return;
        }
        q.command = JudgeMark{{}, mark.toLatin1()};
        q.contestant = number;
        q.isMark = true;
    } else if (client->role == Role::Host && type == QLatin1String("select")) {
        if (!hasNumber || number < 1) {
            refuse(client, id, QStringLiteral("没有这位选手"));
            return;
        }
        q.command = SelectContestant{number};
        q.wire = GBK("主持人:序号:") + QByteArray::number(number);
    } else if (client->role == Role::Host && type == QLatin1String("drop")) {
        const QString kind = o.value(QStringLiteral("kind")).toString();
        const bool highest = kind == QLatin1String("highest");
        if ((!highest && kind != QLatin1String("lowest")) || !wellFormedMark(mark)) {
            refuse(client, id, QStringLiteral("消息格式错误"));
            return;
        }
        q.command = DropMark{highest ? DropKind::Highest : DropKind::Lowest,
                             saturatedFloat(mark.toDouble())};
        q.wire =
            (highest ? GBK("主持人:去除最高分:") : GBK("主持人:去除最低分:")) + mark.toLatin1();
        q.contestant = number;
    } else if (client->role == Role::Host && type == QLatin1String("compute")) {
        q.command = Compute{};
        q.wire = GBK("主持人:计算得分");
    } else if (client->role == Role::Host && type == QLatin1String("initialise")) {
        q.command = Initialise{};
        q.wire = GBK("主持人:初始化");
    } else {
        refuse(client, id, QStringLiteral("未知命令"));
        return;
    }
    queue_.push_back(std::move(q));
    // Commands that arrive together are applied together: one save, then the answers.
    if (!flushScheduled_) {
        flushScheduled_ = true;
        QCoreApplication::postEvent(this, new QEvent(kFlushEvent), Qt::HighEventPriority);
    }
}

bool WebTerminals::event(QEvent* event) {
    // Ahead of the board's repaint and every other posted event: the answers wait for it.
    if (event->type() != kFlushEvent)
        return QObject::event(event);
    flush();
    return true;
}

void WebTerminals::flush() {
    flushScheduled_ = false;
    std::vector<Queued> queue;
    queue.swap(queue_);
    ContestEngine::Transaction transaction(engine_);
    for (const Queued& q : queue)
        apply(q);
}

void WebTerminals::apply(const Queued& q) {
    const ContestState& s = engine_.state();
    const QString id = QString::fromLatin1(q.id);
    QByteArray wire = q.wire;
    Command command = q.command;
    // What was applied before (a resend after a lost answer) is confirmed again, whatever
    // happened since; anything else is checked against the contest as it is now.
    if (!engine_.applied(q.id, q.repeat)) {
        const int current = s.currentRow >= 1 && s.currentRow < s.rows() ? s.currentRow : 0;
        if (q.contestant >= 0 && q.contestant != current) {
            refuse(q.client, id, QStringLiteral("当前选手已变更，未计入"));
            return;
        }
        if (const auto* select = std::get_if<SelectContestant>(&command);
            select && select->row >= s.rows()) {
            refuse(q.client, id, QStringLiteral("没有这位选手"));
            return;
        }
        if (q.isMark) {
            const int judge = q.client ? q.client->judge : 0;
            if (!q.client || !hasJudge(s, judge)) {
                refuse(q.client, id, QStringLiteral("此评委席位未启用"));
                return;
            }
            if (s.markingClosed) {
                refuse(q.client, id, QStringLiteral("已计算得分，不能再修改"));
                return;
            }
            // The pad's link names its column: headings may be empty or equal.
            auto& mark = std::get<JudgeMark>(command);
            mark.column = judgeColumn(judge);
            mark.heading = s.cell(1, mark.column).text;
            wire = GBK("评委:得分:") + mark.heading + ':' + mark.mark;
        }
    }
    if (q.client)
        awaiting_[q.id].append(q.client);
    const Origin origin{q.client ? q.client->source : QStringLiteral("web"), wire, q.id, q.repeat};
    engine_.apply(command, origin);
}

void WebTerminals::commandSettled(const QByteArray& clientId) {
    const QList<Client*> waiting = awaiting_.take(clientId);
    if (waiting.isEmpty())
        return;
    const QString text = compactJson({{QStringLiteral("t"), QStringLiteral("confirmed")},
                                      {QStringLiteral("id"), QString::fromLatin1(clientId)}});
    for (Client* client : waiting)
        send(client, text);
}

void WebTerminals::eventsDelivered() {
    // Snapshots follow a burst of changes a moment later, once for all of them.
    if (!pushScheduled_) {
        pushScheduled_ = true;
        QTimer::singleShot(20, this, [this] {
            pushScheduled_ = false;
            pushSnapshots();
        });
    }
}

void WebTerminals::pushSnapshots() {
    const BoardHeading heading{engine_.title(), engine_.round()};
    const ContestState& s = engine_.state();
    std::optional<QString> audience, host;
    QHash<int, QString> judges;
    for (const auto& c : clients_) {
        QString* last = nullptr;
        QString text;
        switch (c->role) {
        case Role::Audience:
            if (!audience)
                audience = compactJson(audienceSnapshot(s, heading, voteIntervalMs_));
            text = *audience;
            last = &lastAudience_;
            break;
        case Role::Judge:
            if (!judges.contains(c->judge))
                judges.insert(c->judge, compactJson(judgeSnapshot(s, heading, c->judge)));
            text = judges.value(c->judge);
            last = &lastJudge_[c->judge];
            break;
        case Role::Viewer:
            // The board's pages are spaced out: their snapshot is the largest.
            boardViewChanged();
            continue;
        case Role::Host:
            if (!host)
                host = compactJson(hostSnapshot(s, heading, terminalsSeen()));
            text = *host;
            last = &lastHost_;
            break;
        }
        // A page already has a snapshot it was sent: only a changed one goes out.
        if (text != *last)
            send(c.get(), text);
    }
    if (audience)
        lastAudience_ = *audience;
    if (host)
        lastHost_ = *host;
    for (auto it = judges.cbegin(); it != judges.cend(); ++it)
        lastJudge_[it.key()] = it.value();
}

void WebTerminals::setBoardView(std::function<BoardView()> source) {
    boardView_ = std::move(source);
    boardViewChanged();
}

void WebTerminals::boardViewChanged() {
    viewerDue_ = true;
    // The first change after a quiet spell goes out at once; those that follow within the
    // interval go together at its end.
    if (!viewerTimer_.isActive())
        pushViewers();
}

QString WebTerminals::viewerText() const {
    return compactJson(
        viewerSnapshot(boardView_ ? boardView_() : BoardView{}, engine_.state(), engine_.title()));
}

void WebTerminals::pushViewers() {
    viewerDue_ = false;
    const bool any = std::any_of(clients_.begin(), clients_.end(),
                                 [](const auto& c) { return c->role == Role::Viewer; });
    if (!any)
        return;
    viewerTimer_.start();
    const QString text = viewerText();
    if (text == lastViewer_)
        return;
    lastViewer_ = text;
    for (const auto& c : clients_)
        if (c->role == Role::Viewer)
            send(c.get(), text);
}

void WebTerminals::tick() {
    retry();
    const qint64 now = nowMs();
    // A page that stopped answering (a phone gone to sleep, a half-open connection) is closed.
    std::vector<WebSocketLink*> silent;
    for (const auto& c : clients_) {
        if (now - c->lastHeardMs > kSilentMs)
            silent.push_back(c->socket);
        else
            c->socket->ping();
    }
    for (WebSocketLink* socket : silent)
        socket->abort();
    const qint64 elapsed = clock_.elapsed();
    for (auto it = lastVote_.begin(); it != lastVote_.end();)
        it = elapsed - it.value() > voteIntervalMs_ ? lastVote_.erase(it) : std::next(it);
    // Wrong tokens long forgiven.
    for (auto it = failures_.begin(); it != failures_.end();)
        it = now - it->lastMs > kForgiveMs ? failures_.erase(it) : std::next(it);
    lastHost_.clear(); // the terminals' last-heard times move on
    pushSnapshots();
}

void WebTerminals::renewed(LinkId id) {
    std::vector<WebSocketLink*> old;
    for (const auto& c : clients_)
        if ((c->role == Role::Host && id.isHost()) ||
            (c->role == Role::Judge && c->judge == id.judge))
            old.push_back(c->socket);
    for (WebSocketLink* socket : old)
        socket->close(4001, QStringLiteral("link renewed"));
}

void WebTerminals::udpJudgeHeard(const QString& sender, const QByteArray& heading) {
    // One entry per computer: a terminal started again comes from another port.
    const QString address = sender.section(u':', 0, 0);
    TerminalSeen& seen = udpJudges_[address];
    seen.kind = QStringLiteral("udp");
    if (!heading.isEmpty())
        seen.who = gbk::decode(heading) + QStringLiteral(" (") + address + u')';
    else if (seen.who.isEmpty())
        seen.who = address;
    seen.lastHeardMs = nowMs();
}

QList<TerminalSeen> WebTerminals::terminalsSeen() const {
    const qint64 now = nowMs();
    const ContestState& s = engine_.state();
    QList<TerminalSeen> out;
    for (auto it = padLastHeard_.cbegin(); it != padLastHeard_.cend(); ++it) {
        const bool open = std::any_of(clients_.begin(), clients_.end(), [&](const auto& c) {
            return c->role == Role::Judge && c->judge == it.key();
        });
        const QString heading =
            hasJudge(s, it.key()) ? gbk::decode(s.cell(1, judgeColumn(it.key())).text) : QString();
        out.append({QStringLiteral("pad"),
                    heading.isEmpty() ? QStringLiteral("评委%1").arg(it.key()) : heading, open,
                    it.value()});
    }
    for (TerminalSeen seen : udpJudges_) {
        // A UDP terminal has no connection: it counts as there while it was heard lately.
        seen.connected = now - seen.lastHeardMs < 3 * kPingMs;
        out.append(seen);
    }
    std::sort(out.begin(), out.end(),
              [](const TerminalSeen& a, const TerminalSeen& b) { return a.who < b.who; });
    return out;
}

} // namespace sb
