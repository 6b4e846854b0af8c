/*
 * Accepts TCP connections, reads one HTTP request head from each and passes the socket on to a
 * handler. accept applies the admission check and starts a deadline, readHead waits for a complete
 * head and has parseRequestHead take it apart, and the handler then answers through respond or
 * takes over the socket for a WebSocket. Sockets delete themselves on disconnecting, except that
 * an upgraded one is left to its new owner.
 */
#include "httpfront.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace sb {

// The value must be exactly "websocket" in any letter case; a list of several protocols does not
// match.
bool HttpRequest::isUpgrade() const {
    return header("upgrade").toLower() == "websocket";
}

std::optional<HttpRequest> parseRequestHead(QByteArrayView head) {
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> start = lines[0].trimmed().split(' ');
    // Exactly three parts are required, so a doubled space, which splits into an extra empty part,
    // is refused. The target must be a path: "/board?x=1" passes and yields "/board", while a full
    // URL does not.
    if (start.size() != 3 || !start[2].startsWith("HTTP/1.") || !start[1].startsWith('/'))
        return std::nullopt;
    HttpRequest request;
    request.method = start[0];
    const qsizetype query = start[1].indexOf('?');
    request.path = query < 0 ? start[1] : start[1].left(query);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        // Catches both a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0)
            return std::nullopt;
        // Names are stored in lower case, so lookups must use lower case. Splitting at the first
        // colon keeps later ones: "Host: localhost:8080" stores "localhost:8080" under "host".
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return request;
}

HttpFront::HttpFront(Handler handler, Admission admission, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), admission_(std::move(admission)) {
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, &HttpFront::accept);
    // Must be set before listen() to take effect.
    server_.setListenBacklogSize(kListenBacklog);
}

bool HttpFront::listen(const QHostAddress& address, quint16 port) {
    // Calling again while listening succeeds without moving to the new address or port.
    if (server_.isListening())
        return true;
    return server_.listen(address, port);
}

void HttpFront::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (!admission_(socket->peerAddress())) {
            // A refused peer gets no HTTP answer, just a closed connection.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The whole head must arrive within the time limit, however slowly it trickles.
        auto* deadline = new QTimer(socket);
        deadline->setObjectName(QStringLiteral("headDeadline"));
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(timeoutMs_);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected; without this call, a request
        // already there in full might never be noticed.
        readHead(socket);
    }
}

void HttpFront::readHead(QTcpSocket* socket) {
    // Peeked until the whole head is there; then only the head is read, and a WebSocket's
    // first frames, if any came right behind it, stay in the socket.
    const QByteArray seen = socket->peek(kMaxHead + 1);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
        // Peeking one byte past the limit tells a head that is too long from one that may still be
        // completed.
        if (seen.size() > kMaxHead)
            respond(socket, {431, "text/plain", "request head too large\n", {}});
        return;
    }
    // Later bytes, such as a body or WebSocket frames, must not start a second parse.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // The parser gets the last header's line break but not the blank line: with end at 40 it sees
    // 42 bytes, and the read below consumes 44.
    std::optional<HttpRequest> request = parseRequestHead(QByteArrayView(seen).first(end + 2));
    if (!request) {
        respond(socket, {400, "text/plain", "bad request\n", {}});
        return;
    }
    request->peer = socket->peerAddress();
    socket->read(end + 4);
    if (request->isUpgrade()) {
        // A WebSocket outlives the head's deadline; the one that takes the socket owns it.
        delete socket->findChild<QTimer*>(QStringLiteral("headDeadline"));
        // Otherwise the socket would delete itself on disconnecting, behind its new owner's back.
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
    handler_(socket, *request);
}

QByteArray HttpFront::reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

void HttpFront::respond(QTcpSocket* socket, const HttpResponse& response) const {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\nX-Content-Type-Options: nosniff\r\n"
           "Referrer-Policy: no-referrer\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += response.body;
    socket->write(out);
    // Normally accept has made this connection already and the unique flag prevents a second; for
    // an upgrade that is turned down, it restores the one readHead removed.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater, Qt::UniqueConnection);
    // Qt sends the buffered answer before closing, whereas abort() here would discard it.
    socket->disconnectFromHost();
    // A client that never reads the answer still loses the connection in time.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(timeoutMs_, socket, [guarded] {
        if (guarded)
            guarded->abort();
    });
}

} // namespace sb
