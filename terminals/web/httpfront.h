#pragma once
// The board's small HTTP front: it reads one request head per connection, within a size and
// a time limit, and hands it on. The board serves a few fixed pages and WebSocket upgrades,
// so it needs no more of HTTP than that; whatever a client leaves unfinished is cut off.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace sb {

struct HttpRequest {
    QByteArray method;
    QByteArray path;                       // as sent, before any "?"
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QHostAddress peer;
    QByteArray header(const char* name) const { return headers.value(name); }
    bool isUpgrade() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

class HttpFront : public QObject {
    Q_OBJECT
  public:
    static constexpr qsizetype kMaxHead = 8 * 1024;
    static constexpr int kHeadTimeoutMs = 10000;
    // Connections the system holds for the board before it takes them: a hall's phones all
    // come back at once after a Wi-Fi blip or a restart, and Qt's default of 50 drops most.
    static constexpr int kListenBacklog = 1024;
    // How long a client has to send its request head, and to take the answer.
    void setTimeout(int ms) { timeoutMs_ = ms; }

    // Takes the socket's request; the socket is the handler's from then on (to answer with
    // respond(), or to hand over as a WebSocket).
    using Handler = std::function<void(QTcpSocket*, const HttpRequest&)>;
    // Whether to take a connection at all, before anything is read from it.
    using Admission = std::function<bool(const QHostAddress&)>;

    HttpFront(Handler handler, Admission admission, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    bool listening() const { return server_.isListening(); }
    int listenBacklog() const { return server_.listenBacklogSize(); }
    quint16 port() const { return server_.serverPort(); }
    void close() { server_.close(); }

    // Answers and closes; a client that does not read the answer is cut off in time too.
    void respond(QTcpSocket* socket, const HttpResponse& response) const;
    static QByteArray reason(int status);

  private:
    void accept();
    void readHead(QTcpSocket* socket);

    QTcpServer server_;
    Handler handler_;
    Admission admission_;
    int timeoutMs_ = kHeadTimeoutMs;
};

// Parses a request head ending in an empty line; nullopt when it is not HTTP/1.x.
std::optional<HttpRequest> parseRequestHead(QByteArrayView head);

} // namespace sb
