#pragma once
// The browser terminals' adapter: the board serves the host console, the judge pads and the
// audience page over HTTP, and each page keeps one WebSocket. A page's command becomes the
// engine's command exactly as its UDP terminal's datagram would; the engine's changes go out
// to every page as fresh snapshots, and a command is confirmed to its page once it is saved.
#include "contest/engine.h"
#include "terminals/udp/udpsocket.h"
#include "terminals/web/boardview.h"
#include "terminals/web/httpfront.h"
#include "terminals/web/linkstore.h"
#include "terminals/web/snapshots.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace sb {

class WebSocketLink;

inline constexpr quint16 kWebPort = 23532;

class WebTerminals : public QObject, public ContestObserver {
    Q_OBJECT
  public:
    // Limits a page cannot pass.
    static constexpr qsizetype kMaxMessage = 4096;
    static constexpr int kBurst = 100;            // messages a page may send at once
    static constexpr int kMessagesPerSecond = 50; // and then per second
    static constexpr int kPingMs = 10000;
    static constexpr int kSilentMs = 30000;              // no answer to pings for this long: gone
    static constexpr qint64 kForgiveMs = 10 * 60 * 1000; // wrong tokens are forgotten

    WebTerminals(ContestEngine& engine, LinkStore& links, AddressLister addresses,
                 QObject* parent = nullptr);
    ~WebTerminals() override;

    // Listens on the port; retried by retry() while it cannot be bound.
    void start(quint16 port);
    // Every IPv4 address of the computer unless set before start() (tests: loopback).
    void setListenAddress(const QHostAddress& address) { listenAddress_ = address; }
    void retry();
    bool listening() const { return front_->listening(); }
    quint16 port() const { return front_->listening() ? front_->port() : port_; }
    HttpFront& front() { return *front_; }

    // The time an audience device must wait between votes; 0 for no limit.
    void setVoteInterval(int ms);
    int voteInterval() const { return voteIntervalMs_; }
    // A renewed link: the pages still open with the old one are closed.
    void renewed(LinkId id);
    // A UDP judge terminal was heard: its address and port, and its heading once it sent a
    // mark.
    void udpJudgeHeard(const QString& sender, const QByteArray& heading);
    // Where /board and /overlay take the board as it is shown; they show nothing without it.
    void setBoardView(std::function<BoardView()> source);
    // The board's look changed outside the contest (a style, a layout): the pages that show
    // it hear of it shortly.
    void boardViewChanged();
    // Pages showing the board hear of changes at most this often.
    static constexpr int kViewerIntervalMs = 250;

    // The host console's list of judge terminals.
    QList<TerminalSeen> terminalsSeen() const;

    int connections() const { return static_cast<int>(clients_.size()); }

    void commandSettled(const QByteArray& clientId) override;
    void eventsDelivered() override;

  signals:
    void statusChanged();

  protected:
    bool event(QEvent* event) override;

  private:
    enum class Role { Audience, Judge, Host, Viewer };
    static constexpr QEvent::Type kFlushEvent = QEvent::Type(QEvent::User + 23);
    struct Client;
    struct Queued;

    void handle(QTcpSocket* socket, const HttpRequest& request);
    void serveUpgrade(QTcpSocket* socket, const HttpRequest& request);
    void refuseToken(QTcpSocket* socket, const HttpRequest& request);
    bool admitted(const QHostAddress& peer) const;
    std::optional<std::pair<Role, int>> roleOf(QByteArrayView path, QByteArrayView prefix) const;
    void connected(WebSocketLink* socket, Role role, const QByteArray& detail,
                   const QString& address);
    void received(Client* client, const QString& message);
    void refuse(Client* client, const QString& id, const QString& reason);
    void flush();
    void apply(const Queued& q);
    void pushSnapshots();
    void pushViewers();
    QString viewerText() const;
    void send(Client* client, const QString& text);
    void tick();
    void closeClient(Client* client);

    ContestEngine& engine_;
    LinkStore& links_;
    AddressLister addresses_;
    QList<QNetworkAddressEntry> local_;
    std::unique_ptr<HttpFront> front_;
    quint16 port_ = kWebPort;
    QHostAddress listenAddress_{QHostAddress::AnyIPv4};
    bool started_ = false;
    int voteIntervalMs_ = 1000;

    std::vector<std::unique_ptr<Client>> clients_;
    QList<QPointer<WebSocketLink>> closed_; // deleted later, or with the adapter
    std::vector<Queued> queue_;
    bool flushScheduled_ = false;
    bool pushScheduled_ = false;
    // Pages waiting for a command's confirmation, by client id.
    QHash<QByteArray, QList<Client*>> awaiting_;
    // Audience devices (cookie and address) and their last vote.
    QHash<QString, qint64> lastVote_;
    // Wrong tokens by address, to slow down guessing.
    struct Failures {
        int count = 0;
        qint64 lastMs = 0;
    };
    QHash<QString, Failures> failures_;
    QHash<QString, TerminalSeen> udpJudges_;
    QHash<int, qint64> padLastHeard_;
    // What was last sent, so unchanged snapshots are not sent again.
    QString lastAudience_;
    QHash<int, QString> lastJudge_;
    QString lastHost_;
    QString lastViewer_;
    std::function<BoardView()> boardView_;
    QTimer viewerTimer_; // spaces the board's snapshots out
    bool viewerDue_ = false;
    QTimer ticker_;
    QElapsedTimer clock_;
    QHash<QByteArray, QByteArray> resources_;
};

} // namespace sb
