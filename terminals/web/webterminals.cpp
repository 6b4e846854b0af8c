#include "webterminals.h"

#include "terminals/web/webterminalsprivate.h"

#include "core/convert.h"
#include "core/gbk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>

namespace sb {

namespace {

QByteArray contentTypeOf(const QByteArray& name) {
    if (name.endsWith(".html"))
        return "text/html; charset=utf-8";
    if (name.endsWith(".js"))
        return "text/javascript; charset=utf-8";
    return "text/css; charset=utf-8";
}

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

WebTerminals::WebTerminals(ContestEngine& engine, LinkStore& links, AddressLister addresses,
                           QObject* parent)
    : QObject(parent), engine_(engine), links_(links), addresses_(std::move(addresses)),
      front_(std::make_unique<HttpFront>(
          [this](QTcpSocket* socket, const HttpRequest& request) { handle(socket, request); },
          [this](const QHostAddress& peer) { return admitted(peer); })) {
    const QDir pages(QStringLiteral(":/pages"));
    for (const QString& name : pages.entryList(QDir::Files)) {
        QFile file(pages.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            resources_.insert(name.toUtf8(), file.readAll());
    }
    viewerTimer_.setSingleShot(true);
    viewerTimer_.setInterval(kViewerIntervalMs);
    connect(&viewerTimer_, &QTimer::timeout, this, [this] {
        if (viewerDue_)
            pushViewers();
    });
    ticker_.setInterval(kPingMs);
    connect(&ticker_, &QTimer::timeout, this, &WebTerminals::tick);
    clock_.start();
    engine_.addObserver(this);
}

WebTerminals::~WebTerminals() {
    engine_.removeObserver(this);
    // The pages' sockets belong to no parent: those still open, and those closed but not yet
    // deleted, go with the adapter.
    for (const auto& client : clients_) {
        client->socket->disconnect(this);
        delete client->socket;
    }
    for (const QPointer<WebSocketLink>& socket : closed_)
        delete socket.data();
}

void WebTerminals::start(quint16 port) {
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
    if (!front_->listening() && front_->listen(listenAddress_, port_))
        emit statusChanged();
}

bool WebTerminals::admitted(const QHostAddress& peer) const {
    return senderAllowed(peer, local_);
}

void WebTerminals::setVoteInterval(int ms) {
    voteIntervalMs_ = std::max(0, ms);
    lastAudience_.clear();
    pushSnapshots();
}

// -- HTTP -------------------------------------------------------------------------------------

std::optional<std::pair<WebTerminals::Role, int>>
WebTerminals::roleOf(QByteArrayView path, QByteArrayView prefix) const {
    if (path == prefix.toByteArray() + "audience")
        return std::pair{Role::Audience, 0};
    if (path == prefix.toByteArray() + "board")
        return std::pair{Role::Viewer, 0};
    for (const auto& [name, role] : {std::pair{QByteArrayView("judge/"), Role::Judge},
                                     std::pair{QByteArrayView("host/"), Role::Host}}) {
        const QByteArray start = prefix.toByteArray() + name.toByteArray();
        if (!path.startsWith(start))
            continue;
        const std::optional<LinkId> id = links_.find(path.sliced(start.size()));
        if (id && id->isHost() == (role == Role::Host))
            return std::pair{role, id->judge};
        return std::nullopt;
    }
    return std::nullopt;
}

void WebTerminals::handle(QTcpSocket* socket, const HttpRequest& request) {
    if (request.method != "GET") {
        front_->respond(socket, {405, "text/plain", "only GET\n", {{"Allow", "GET"}}});
        return;
    }
    if (request.isUpgrade()) {
        serveUpgrade(socket, request);
        return;
    }
    const QByteArray& path = request.path;
    QByteArray page;
    QList<std::pair<QByteArray, QByteArray>> headers{
        {"Cache-Control", "no-store"},
        {"Content-Security-Policy", "default-src 'self'; connect-src 'self' ws: wss:; "
                                    "img-src 'self' data:; style-src 'self' 'unsafe-inline'"}};
    if (path == "/") {
        page = "index.html";
    } else if (path.startsWith("/static/")) {
        static const QRegularExpression asset(
            QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9-]+\\.(js|css)")));
        const QByteArray name = path.mid(8);
        if (asset.match(QString::fromLatin1(name)).hasMatch() && resources_.contains(name))
            page = name;
    } else if (path == "/audience") {
        page = "audience.html";
        if (cookieDevice(request.header("cookie")).isEmpty()) {
            headers.append({"Set-Cookie", "sbdev=" + LinkStore::randomToken() +
                                              "; Path=/; Max-Age=31536000; SameSite=Strict"});
        }
    } else if (path == "/board" || path == "/overlay") {
        page = path.mid(1) + ".html"; // read-only, like the audience page
    } else if (path.startsWith("/judge/") || path.startsWith("/host/")) {
        const auto role = roleOf(path, "/");
        if (!role) {
            refuseToken(socket, request);
            return;
        }
        page = role->first == Role::Host ? "host.html" : "judge.html";
    }
    if (page.isEmpty() || !resources_.contains(page)) {
        front_->respond(socket, {404, "text/plain", "not found\n", {}});
        return;
    }
    front_->respond(socket, {200, contentTypeOf(page), resources_.value(page), headers});
}

void WebTerminals::refuseToken(QTcpSocket* socket, const HttpRequest& request) {
    // Guessing is slowed down: after a few wrong tokens from one address, every answer to it
    // waits longer, up to a few seconds.
    Failures& f = failures_[request.peer.toString()];
    const qint64 now = nowMs();
    if (now - f.lastMs > kForgiveMs)
        f.count = 0;
    f.lastMs = now;
    ++f.count;
    const int delay = f.count <= 3 ? 0 : std::min(8000, 250 << std::min(f.count - 4, 5));
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(delay, socket, [this, guarded] {
        if (guarded)
            front_->respond(guarded, {404, "text/plain", "not found\n", {}});
    });
}

void WebTerminals::serveUpgrade(QTcpSocket* socket, const HttpRequest& request) {
    const auto role = roleOf(request.path, "/ws/");
    if (!role) {
        refuseToken(socket, request);
        return;
    }
    // A page of another site may not open a terminal's socket in a hall member's browser.
    const QByteArray origin = request.header("origin");
    if (!origin.isEmpty() && origin != "http://" + request.header("host")) {
        front_->respond(socket, {403, "text/plain", "forbidden\n", {}});
        return;
    }
    if (const std::optional<HttpResponse> refused = WebSocketLink::refusal(request)) {
        front_->respond(socket, *refused);
        return;
    }
    const QByteArray detail = role->first == Role::Judge ? QByteArray::number(role->second)
                                                         : cookieDevice(request.header("cookie"));
    // Answers go at once: a confirmation must not wait behind the last snapshot's ACK.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connected(new WebSocketLink(socket, request, kMaxMessage), role->first, detail,
              request.peer.toString());
}

// -- WebSockets -------------------------------------------------------------------------------

void WebTerminals::connected(WebSocketLink* socket, Role role, const QByteArray& detail,
                             const QString& address) {
    auto client = std::make_unique<Client>();
    client->socket = socket;
    client->role = role;
    client->address = address;
    client->lastHeardMs = nowMs();
    client->budgetMs = clock_.elapsed();
    switch (client->role) {
    case Role::Audience:
        client->device = QString::fromLatin1(detail) + u'@' + address;
        client->source = QStringLiteral("web:audience@") + address;
        break;
    case Role::Judge:
        client->judge = detail.toInt();
        client->source = QStringLiteral("web:judge%1@%2").arg(client->judge).arg(address);
        padLastHeard_[client->judge] = client->lastHeardMs;
        break;
    case Role::Host:
        client->source = QStringLiteral("web:host@") + address;
        break;
    case Role::Viewer:
        client->source = QStringLiteral("web:board@") + address;
        break;
    }
    Client* c = client.get();
    connect(socket, &WebSocketLink::textMessageReceived, this,
            [this, c](const QString& message) { received(c, message); });
    connect(socket, &WebSocketLink::binaryMessageReceived, this,
            [this, c] { refuse(c, {}, QStringLiteral("消息格式错误")); });
    connect(socket, &WebSocketLink::pong, this, [this, c] {
        c->lastHeardMs = nowMs();
        if (c->role == Role::Judge)
            padLastHeard_[c->judge] = c->lastHeardMs;
    });
    connect(socket, &WebSocketLink::disconnected, this, [this, c] { closeClient(c); });
    clients_.push_back(std::move(client));
    const BoardHeading heading{engine_.title(), engine_.round()};
    const ContestState& s = engine_.state();
    if (c->role == Role::Viewer) {
        // The newcomer at once; the others too if the board changed since their last view.
        const QString text = viewerText();
        for (const auto& other : clients_)
            if (other.get() == c || (other->role == Role::Viewer && text != lastViewer_))
                send(other.get(), text);
        lastViewer_ = text;
    } else {
        QJsonObject snapshot = c->role == Role::Audience
                                   ? audienceSnapshot(s, heading, voteIntervalMs_)
                               : c->role == Role::Judge ? judgeSnapshot(s, heading, c->judge)
                                                        : hostSnapshot(s, heading, terminalsSeen());
        send(c, compactJson(snapshot));
    }
    if (c->role == Role::Judge)
        lastHost_.clear(); // the host's list of pads changed
    pushSnapshots();
}

void WebTerminals::closeClient(Client* client) {
    for (auto it = awaiting_.begin(); it != awaiting_.end();) {
        it->removeAll(client);
        it = it->isEmpty() ? awaiting_.erase(it) : std::next(it);
    }
    for (Queued& q : queue_)
        if (q.client == client)
            q.client = nullptr;
    const auto at = std::find_if(clients_.begin(), clients_.end(),
                                 [client](const auto& c) { return c.get() == client; });
    if (at == clients_.end())
        return;
    if (client->role == Role::Judge)
        lastHost_.clear();
    client->socket->disconnect(this);
    client->socket->deleteLater();
    closed_.removeAll(nullptr);
    closed_.append(client->socket);
    clients_.erase(at);
    pushSnapshots();
}

void WebTerminals::send(Client* client, const QString& text) {
    client->socket->sendTextMessage(text);
    // Written now, not when the event loop comes round after repainting the board.
    client->socket->flush();
}

void WebTerminals::refuse(Client* client, const QString& id, const QString& reason) {
    if (!client)
        return;
    send(client, compactJson({{QStringLiteral("t"), QStringLiteral("refused")},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("reason"), reason}}));
}

} // namespace sb
