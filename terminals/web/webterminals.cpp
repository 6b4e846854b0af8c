#include "webterminals.h"

#include "terminals/web/pageroutes.h"
#include "terminals/web/pagesession.h"

#include "contest/columnmap.h"
#include "contest/judgenames.h"
#include "core/filelimit.h"
#include "core/freedmemory.h"
#include "core/gbk.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QResource>
#include <QTcpSocket>

namespace sb {

namespace {

QByteArray contentTypeOf(const QByteArray& name) {
    if (name.endsWith(".html"))
        return "text/html; charset=utf-8";
    if (name.endsWith(".js"))
        return "text/javascript; charset=utf-8";
    if (name.endsWith(".json"))
        return "application/json; charset=utf-8";
    return "text/css; charset=utf-8";
}

// Gives the device value only if it is exactly 32 lowercase hex digits. A malformed one is skipped
// like a missing one, so handle() issues a fresh cookie for it.
QByteArray cookieDevice(const QByteArray& cookies) {
    for (const QByteArray& part : cookies.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.startsWith("sbdev=")) {
            const QByteArray value = p.mid(6);
            static const QRegularExpression hex(
                QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
            if (hex.match(QString::fromLatin1(value)).hasMatch())
                return value;
        }
    }
    return {};
}

} // namespace

// With 1024 open files the audience gets 1024 - 256 = 768 pages; with 200 the difference is
// negative and clamps to 0; with 5000 the 4744 left are cut to kMaxAudience, 4000.
int WebTerminals::audienceLimit(qint64 openFiles) {
    if (openFiles < 0)
        return kMaxAudience;
    return int(std::clamp<qint64>(openFiles - kHandleReserve, 0, kMaxAudience));
}

WebTerminals::WebTerminals(ContestEngine& engine, LinkStore& links, AddressLister addresses,
                           QObject* parent)
    : QObject(parent), engine_(engine), links_(links), addresses_(std::move(addresses)),
      front_(std::make_unique<HttpFront>(
          [this](QTcpSocket* socket, const HttpRequest& request) { handle(socket, request); },
          [this](const QHostAddress& peer) { return admitted(peer); })),
      maxAudience_(audienceLimit(openFileLimit())),
      publisher_([this](PageRole role, int judge) { return snapshot(role, judge); }) {
    // The pages' bytes where the program holds them, not copies: nothing is read until a
    // page is asked for, and the board starts sooner and smaller.
    // The pages' catalogs, one per language, are served as lang/<code>.json.
    for (const QString& folder : {QString(), QStringLiteral("lang/")}) {
        const QDir pages(QStringLiteral(":/pages/") + folder);
        for (const QString& name : pages.entryList(QDir::Files)) {
            const QResource resource(pages.filePath(name));
            if (!resource.isValid())
                continue;
            resources_.insert(
                (folder + name).toUtf8(),
                resource.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                              static_cast<qsizetype>(resource.size()))
                    : resource.uncompressedData());
        }
    }
    // A page links another by its file, as plain HTML beside it would; it is served with the
    // other's path from the table, so no page knows another's path. Only those pages are copied.
    for (auto page = resources_.begin(); page != resources_.end(); ++page) {
        if (!page.key().endsWith(".html"))
            continue;
        for (const PageRoute& route : kPageRoutes) {
            const QByteArray file = "href=\"" + QByteArray(route.file) + '"';
            if (!route.needsToken() && page.value().contains(file))
                page.value().replace(file, "href=\"" + QByteArray(route.path) + '"');
        }
    }
    ticker_.setInterval(kPingMs);
    connect(&ticker_, &QTimer::timeout, this, &WebTerminals::tick);
    releaseMemory_.setSingleShot(true);
    releaseMemory_.setInterval(1000);
    connect(&releaseMemory_, &QTimer::timeout, this, [this] {
        closedSinceRelease_ = 0;
        releaseFreedMemory();
    });
    clock_.start();
    engine_.addObserver(this);
}

WebTerminals::~WebTerminals() {
    // First of all, so that the engine no longer calls this observer while its pages are being
    // taken apart.
    engine_.removeObserver(this);
    // The pages' sockets belong to no parent: those still open, and those closed but not yet
    // deleted, go with the adapter.
    for (const auto& page : pages_) {
        // Disconnected before deletion: the handlers hold plain pointers to sessions, and nothing
        // the deletion emits may reach them.
        page->connection->disconnect(this);
        delete page->connection;
    }
    // Connections that deleteLater() has already destroyed read as null here, and deleting null
    // does nothing.
    for (const QPointer<WebSocketConnection>& connection : closed_)
        delete connection.data();
}

void WebTerminals::start(quint16 port) {
    setVoteInterval(engine_.boardValue(BoardSettingName::VoteInterval));
    port_ = port;
    started_ = true;
    retry();
    ticker_.start();
}

void WebTerminals::retry() {
    if (!started_)
        return;
    // The hall's subnets as they are now: Wi-Fi may have come up since.
    local_.clear();
    for (const LocalAddress& a : addresses_())
        local_.append(a.entry);
    // The signal marks only the step from not listening to listening; a failed attempt is silent
    // and is repeated at the next tick.
    if (!front_->listening() && front_->listen(listenAddress_, port_))
        emit statusChanged();
}

// Judged by the subnets as retry() last read them, so once started a network that has just come up
// counts from the next tick, at most about ten seconds later.
bool WebTerminals::admitted(const QHostAddress& peer) const {
    return senderAllowed(peer, local_);
}

void WebTerminals::setBoardView(std::function<BoardView()> source) {
    boardView_ = std::move(source);
    boardViewChanged();
}

void WebTerminals::boardViewChanged() {
    publisher_.pacedChanged();
}

void WebTerminals::boardSettingStored(BoardSettingName name) {
    if (name == BoardSettingName::VoteInterval)
        setVoteInterval(engine_.boardValue(name));
    if (name == BoardSettingName::AudienceClock)
        publisher_.changed();
    else if (name == BoardSettingName::Language)
        publisher_.changed(); // a page that follows the board's language changes with it
}

void WebTerminals::setVoteInterval(int ms) {
    // A negative interval becomes 0, no limit. The interval is part of the audience's snapshot, so
    // the publisher must hear of the change.
    voteIntervalMs_ = std::max(0, ms);
    publisher_.changed();
}

// -- HTTP -------------------------------------------------------------------------------------

void WebTerminals::handle(QTcpSocket* socket, const HttpRequest& request) {
    if (request.method != "GET") {
        front_->respond(socket, {405, "text/plain", "only GET\n", {{"Allow", "GET"}}});
        return;
    }
    if (request.isUpgrade()) {
        serveUpgrade(socket, request);
        return;
    }
    QList<std::pair<QByteArray, QByteArray>> headers{
        {"Cache-Control", "no-store"},
        {"Content-Security-Policy", "default-src 'self'; connect-src 'self' ws: wss:; "
                                    "img-src 'self' data:; style-src 'self' 'unsafe-inline'"}};
    if (request.path.startsWith("/static/")) {
        // The pages' scripts and style, shared by them all, and their catalogs.
        static const QRegularExpression asset(QRegularExpression::anchoredPattern(
            QStringLiteral("[a-z0-9-]+\\.(js|css)|lang/[a-zA-Z_]+\\.json")));
        const QByteArray name = request.path.mid(8);
        if (!asset.match(QString::fromLatin1(name)).hasMatch() || !resources_.contains(name)) {
            front_->respond(socket, {404, "text/plain", "not found\n", {}});
            return;
        }
        front_->respond(socket, {200, contentTypeOf(name), resources_.value(name), headers});
        return;
    }
    const RouteMatch match = matchPage(request.path, links_);
    if (match.refused) {
        refuseToken(socket, request);
        return;
    }
    if (!match.route || !resources_.contains(match.route->file)) {
        front_->respond(socket, {404, "text/plain", "not found\n", {}});
        return;
    }
    const PageRoute& route = *match.route;
    if (route.deviceCookie && cookieDevice(request.header("cookie")).isEmpty()) {
        headers.append({"Set-Cookie", "sbdev=" + LinkStore::randomToken() +
                                          "; Path=/; Max-Age=31536000; SameSite=Strict"});
    }
    front_->respond(socket,
                    {200, contentTypeOf(route.file), pageText(route, match.holder), headers});
}

QByteArray WebTerminals::pageText(const PageRoute& route, LinkId holder) const {
    QByteArray html = resources_.value(route.file);
    if (!route.socket)
        return html;
    // The page's script opens the socket its row names: no page knows another's paths.
    static constexpr QByteArrayView head("<head>");
    // The tag goes directly after the opening head tag. html is a copy that detaches on insert, so
    // the stored page stays as loaded; a page without a plain head tag is sent unchanged.
    const qsizetype at = html.indexOf(head);
    if (at >= 0)
        html.insert(at + head.size(), "\n<meta name=\"sb-socket\" content=\"" +
                                          socketPath(route, links_, holder) + "\">");
    return html;
}

void WebTerminals::refuseToken(QTcpSocket* socket, const HttpRequest& request) {
    // Guessing is slowed down: after a few wrong tokens from one address, every answer to it
    // waits longer, up to a few seconds.
    Failures& f = failures_[request.peer.toString()];
    const qint64 now = nowMs();
    // Done before the count goes up, so the first wrong token after more than ten quiet minutes
    // counts as number one again.
    if (now - f.lastMs > kForgiveMs)
        f.count = 0;
    f.lastMs = now;
    ++f.count;
    // Wrong tokens 1 to 3 are answered without delay, the 4th after 250 ms, the 5th after 500,
    // then 1000, 2000, 4000, and from the 9th on 8000. The inner min keeps the shift at 5 or less
    // however high the count climbs.
    const int delay = f.count <= 3 ? 0 : std::min(8000, 250 << std::min(f.count - 4, 5));
    QPointer<QTcpSocket> guarded(socket);
    // The socket is the timer's context, so if it is deleted during the wait the answer is dropped
    // with it. The wait blocks nobody else, as it passes in the event loop.
    QTimer::singleShot(delay, socket, [this, guarded] {
        if (guarded)
            front_->respond(guarded, {404, "text/plain", "not found\n", {}});
    });
}

void WebTerminals::serveUpgrade(QTcpSocket* socket, const HttpRequest& request) {
    const RouteMatch match = matchSocket(request.path, links_);
    if (!match.route || match.refused) {
        refuseToken(socket, request);
        return;
    }
    // A page of another site may not open a terminal's socket in a hall member's browser.
    const QByteArray origin = request.header("origin");
    // Browsers send Origin with a WebSocket handshake and page scripts cannot alter it. Clients
    // that send none are let through to the remaining checks.
    if (!origin.isEmpty() && origin != "http://" + request.header("host")) {
        front_->respond(socket, {403, "text/plain", "forbidden\n", {}});
        return;
    }
    // Has to come before the connection is made: up to here a refusal is still an ordinary HTTP
    // answer through front_.
    if (const std::optional<HttpResponse> refused = WebSocketConnection::refusal(request)) {
        front_->respond(socket, *refused);
        return;
    }
    // Answers go at once: a confirmation must not wait behind the last snapshot's ACK.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kPageSendBuffer);
    // Made without a parent. It belongs to the session in pages_ or, once closed or turned away,
    // to closed_ and deleteLater().
    auto* connection = new WebSocketConnection(socket, request, kMaxMessage);
    // The host and the judges are always served; the audience within the hall's maximum.
    if (match.route->role == PageRole::Audience && audiencePages_ >= maxAudience_) {
        // Turned away only after the handshake, because a close code and its reason can only be
        // sent over an open WebSocket.
        turnAway(connection);
        return;
    }
    // The judge's number comes from the holder of the token, not from anything the page says.
    connected(connection, *match.route, match.holder.judge, cookieDevice(request.header("cookie")),
              request.peer.toString());
}

// -- Pages ------------------------------------------------------------------------------------

void WebTerminals::connected(WebSocketConnection* connection, const PageRoute& route, int judge,
                             const QByteArray& device, const QString& address) {
    auto owned = std::make_unique<PageSession>();
    PageSession* page = owned.get();
    const PageRole role = route.role;
    page->connection = connection;
    page->role = role;
    page->judge = role == PageRole::Judge ? judge : 0;
    page->paced = route.paced;
    // A new page starts with its full burst and counts as just heard, so the first tick cannot
    // take it for silent. The budget runs on clock_, the last-heard time on nowMs(); the two must
    // not be mixed.
    page->budget = kBurst;
    page->address = address;
    page->lastHeardMs = nowMs();
    page->budgetMs = clock_.elapsed();
    switch (role) {
    case PageRole::Audience:
        // Key of the vote limit. Without a cookie only the address is left, so such devices behind
        // one address share a single wait.
        page->device = QString::fromLatin1(device) + u'@' + address;
        page->source = QStringLiteral("web:audience@") + address;
        ++audiencePages_;
        break;
    case PageRole::Judge:
        page->source = QStringLiteral("web:judge%1@%2").arg(page->judge).arg(address);
        padLastHeard_[page->judge] = page->lastHeardMs;
        publisher_.hostChanged(); // the host's list of pads
        break;
    case PageRole::Host:
        page->source = QStringLiteral("web:host@") + address;
        break;
    case PageRole::Viewer:
        page->source = QStringLiteral("web:board@") + address;
        break;
    }
    // These handlers keep a plain pointer to the session. It stays valid because closePage()
    // disconnects them before the session is destroyed, and because pages_ moves only the owning
    // pointers when it grows.
    connect(connection, &WebSocketConnection::textMessageReceived, this,
            [this, page](const QByteArray& message) { received(page, message); });
    connect(connection, &WebSocketConnection::binaryMessageReceived, this,
            [this, page] { refuse(page, {}, QStringLiteral("消息格式错误")); });
    connect(connection, &WebSocketConnection::pong, this, [this, page] { heard(page); });
    // Queued: a write that finds the connection reset ends it at once, in the middle of a
    // turn that still holds this page (the other answers of its commands, a round of
    // snapshots); the page goes once that turn is over.
    connect(
        connection, &WebSocketConnection::disconnected, this, [this, page] { closePage(page); },
        Qt::QueuedConnection);
    pages_.push_back(std::move(owned));
    publisher_.add(page);
}

void WebTerminals::turnAway(WebSocketConnection* connection) {
    // Told why, so that the page says so and tries again later, instead of at once.
    connection->close(kFullCode, QStringLiteral("人数已满"));
    // A page turned away gets no session: it is neither counted nor pinged, and it deletes itself
    // once disconnected. closed_ keeps it only so that the destructor can delete it if that has
    // not happened by then.
    connect(connection, &WebSocketConnection::disconnected, connection, &QObject::deleteLater);
    closed_.removeAll(nullptr);
    closed_.append(connection);
}

// A pad's time is kept by judge number as well as in its session, so the host's list can still
// show when a closed pad was last heard.
void WebTerminals::heard(PageSession* page) {
    page->lastHeardMs = nowMs();
    if (page->role == PageRole::Judge)
        padLastHeard_[page->judge] = page->lastHeardMs;
}

void WebTerminals::closePage(PageSession* page) {
    // Both containers hold plain pointers to the page. Entries left with nobody waiting are
    // dropped, while queued commands stay with a null page and are still applied.
    for (auto it = awaiting_.begin(); it != awaiting_.end();) {
        it->removeAll(page);
        it = it->isEmpty() ? awaiting_.erase(it) : std::next(it);
    }
    for (Queued& q : queue_)
        if (q.page == page)
            q.page = nullptr;
    // Compares addresses only, so page is not read until it is known to be in pages_. A second
    // call for the same page stops here and the counts are not lowered twice.
    const auto at = std::find_if(pages_.begin(), pages_.end(),
                                 [page](const auto& p) { return p.get() == page; });
    if (at == pages_.end())
        return;
    publisher_.remove(page);
    if (page->role == PageRole::Judge)
        publisher_.hostChanged();
    if (page->role == PageRole::Audience)
        --audiencePages_;
    // The connection outlives the session until the event loop deletes it, so its handlers must be
    // cut off first.
    page->connection->disconnect(this);
    page->connection->deleteLater();
    closed_.removeAll(nullptr);
    closed_.append(page->connection);
    // Destroys the session: page must not be used below this line.
    pages_.erase(at);
    // With 150 phones leaving together, the 100th starts the timer and each later one restarts it,
    // so memory is released once, a second after the 150th.
    if (++closedSinceRelease_ >= kReleaseAfter)
        releaseMemory_.start(); // again: the wave may not be over
}

QJsonObject WebTerminals::snapshot(PageRole role, int judge) const {
    QJsonObject o = pageSnapshot(role, judge);
    // The clock on every page, on the audience's only while its setting says so.
    if (role != PageRole::Audience || engine_.boardValue(BoardSettingName::AudienceClock) == 1)
        o.insert(QStringLiteral("clock"), clockSnapshot(engine_.state().clock));
    addPageLanguage(o, engine_.boardValue(BoardSettingName::Language));
    return o;
}

QJsonObject WebTerminals::pageSnapshot(PageRole role, int judge) const {
    const BoardHeading heading{engine_.title(), engine_.round()};
    const ContestState& s = engine_.state();
    switch (role) {
    case PageRole::Audience:
        return audienceSnapshot(s, heading, voteIntervalMs_);
    case PageRole::Judge: {
        QJsonObject o = judgeSnapshot(s, heading, judge);
        if (hasJudge(s, judge))
            addJudgeSheet(o, engine_.criteria(), [&](int row) {
                return engine_.criterionMarks(row, BoardColumns::judge(judge));
            });
        else
            addJudgeSheet(o, engine_.criteria(), [](int) { return QList<QByteArray>{}; });
        return o;
    }
    case PageRole::Viewer:
        return viewerSnapshot(boardView_ ? boardView_() : BoardView{}, s, engine_.title());
    case PageRole::Host:
        break;
    }
    return hostSnapshot(s, heading, terminalsSeen());
}

void WebTerminals::tick() {
    retry();
    const qint64 now = nowMs();
    // A page that stopped answering (a phone gone to sleep, a half-open connection) is closed.
    std::vector<WebSocketConnection*> silent;
    for (const auto& page : pages_) {
        // Ticks come every 10 s and the limit is 30 s, so a page that falls silent is dropped 30
        // to 40 s after it was last heard. Silent sockets are gathered first and aborted
        // afterwards, so nothing abort() sets off runs inside this loop.
        if (now - page->lastHeardMs > kSilentMs)
            silent.push_back(page->connection);
        else
            page->connection->ping();
    }
    for (WebSocketConnection* connection : silent)
        connection->abort();
    const qint64 elapsed = clock_.elapsed();
    // An entry older than the interval no longer holds back a vote; dropping it keeps the table to
    // devices that voted recently. These times come from clock_, not nowMs().
    for (auto it = lastVote_.begin(); it != lastVote_.end();)
        it = elapsed - it.value() > voteIntervalMs_ ? lastVote_.erase(it) : std::next(it);
    // Wrong tokens long forgiven.
    for (auto it = failures_.begin(); it != failures_.end();)
        it = now - it->lastMs > kForgiveMs ? failures_.erase(it) : std::next(it);
    publisher_.hostChanged(); // the terminals' last-heard times move on
}

// A host link closes the host's pages, a judge's link only that judge's; audience and board pages
// stay open. The sessions themselves go later, through closePage(), when the sockets report that
// they are disconnected.
void WebTerminals::renewed(LinkId id) {
    std::vector<WebSocketConnection*> old;
    for (const auto& page : pages_)
        if ((page->role == PageRole::Host && id.isHost()) ||
            (page->role == PageRole::Judge && page->judge == id.judge))
            old.push_back(page->connection);
    for (WebSocketConnection* connection : old)
        connection->close(4001, QStringLiteral("connection renewed"));
}

void WebTerminals::udpJudgeHeard(const QString& sender, const QByteArray& heading) {
    // One entry per computer: a terminal started again comes from another port.
    const QString address = sender.section(u':', 0, 0);
    // Anyone on the hall's network can send: the console keeps a judge's worth of computers,
    // forgetting the one heard longest ago.
    if (!udpJudges_.contains(address) && udpJudges_.size() >= kMaxUdpJudgesSeen) {
        // Makes room before the new entry goes in, so the table does not grow past its maximum. A
        // computer already listed pushes nobody out.
        auto oldest = udpJudges_.begin();
        for (auto it = udpJudges_.begin(); it != udpJudges_.end(); ++it)
            if (it->lastHeardMs < oldest->lastHeardMs)
                oldest = it;
        udpJudges_.erase(oldest);
    }
    TerminalSeen& seen = udpJudges_[address];
    seen.kind = QStringLiteral("udp");
    // A message without a heading leaves a name learnt earlier in place; a computer that has not
    // yet sent one is listed by its address.
    if (!heading.isEmpty())
        seen.who = gbk::decode(heading).left(kMaxHeadingSeenCharacters) + QStringLiteral(" (") +
                   address + u')';
    else if (seen.who.isEmpty())
        seen.who = address;
    seen.lastHeardMs = nowMs();
}

QList<TerminalSeen> WebTerminals::terminalsSeen() const {
    const qint64 now = nowMs();
    const QList<QByteArray> names = judgeNames(engine_.state());
    QList<TerminalSeen> out;
    for (auto it = padLastHeard_.cbegin(); it != padLastHeard_.cend(); ++it) {
        const bool open = std::any_of(pages_.begin(), pages_.end(), [&](const auto& p) {
            return p->role == PageRole::Judge && p->judge == it.key();
        });
        // A pad of a judge the board no longer has is still called by its place.
        out.append({QStringLiteral("pad"),
                    gbk::decode(names.value(it.key() - 1, numberedJudge(it.key()))), open,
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
