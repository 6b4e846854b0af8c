#pragma once
// The browser terminals' adapter: the board serves the host console, the judge pads and the
// audience page over HTTP, and each page keeps one WebSocket. Three parts: the page codec
// (pagecodec.h) reads a page's messages and writes the answers; the sessions here route the
// requests by the table of pages (pageroutes.h), check tokens and cookies, keep a PageSession
// for each open page, admit pages within the hall's limits, throttle them and apply their
// commands together; the publisher (publisher.h) keeps every page's
// snapshot up to date. A page's command becomes the engine's command exactly as its UDP
// terminal's datagram would, and is confirmed to its page once it is saved.
#include "contest/engine.h"
#include "terminals/hallnet/hallnet.h"
#include "terminals/web/boardview.h"
#include "terminals/web/httpfront.h"
#include "terminals/web/linkstore.h"
#include "terminals/web/pagecodec.h"
#include "terminals/web/publisher.h"
#include "terminals/web/snapshots.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <memory>

namespace sb {

class WebSocketConnection;
struct PageRoute;
struct PageSession;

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
    // What the system holds for a page that does not read (doubled by Linux). Left to itself
    // it grows to megabytes a page; beyond this the board keeps one snapshot, the newest.
    static constexpr int kPageSendBuffer = 32 * 1024;

    // Audience pages at most, whatever the system allows: each holds one socket, and
    // about 20 KB.
    static constexpr int kMaxAudience = 4000;
    // File handles kept from the audience for everything else: the settings file, its record,
    // the UDP socket, the host's and the judges' pages, and requests still being read.
    static constexpr int kHandleReserve = 256;
    // An audience page past the maximum is answered, then closed with this code ("try again
    // later") and the reason 人数已满.
    static constexpr quint16 kFullCode = 1013;
    // The audience pages a board serves with this many open files (-1: no limit).
    static int audienceLimit(qint64 openFiles);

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
    Publisher& publisher() { return publisher_; }

    // The time an audience device must wait between votes; 0 for no limit. Read from its
    // setting at start and whenever it is stored; tests set it here.
    void setVoteInterval(int ms);
    int voteInterval() const { return voteIntervalMs_; }
    // The audience pages served at most (from the open-file limit at start; tests set it).
    void setMaxAudience(int pages) { maxAudience_ = pages; }
    int maxAudience() const { return maxAudience_; }
    // A renewed link: the pages still open with the old one are closed.
    void renewed(LinkId id);
    // A UDP judge terminal was heard: its address and port, and its heading once it sent a
    // mark for a judge's column. The host console keeps at most kMaxUdpJudgesSeen computers,
    // each heading to kMaxHeadingSeenCharacters, however many send and whatever they send.
    void udpJudgeHeard(const QString& sender, const QByteArray& heading);
    static constexpr int kMaxUdpJudgesSeen = 4 * kMaxJudges;
    static constexpr int kMaxHeadingSeenCharacters = 40;
    // Where /board and /overlay take the board as it is shown; they show nothing without it.
    void setBoardView(std::function<BoardView()> source);
    // The board's look changed outside the contest (a style, a layout): the pages that show
    // it hear of it shortly.
    void boardViewChanged();
    // Pages showing the board hear of changes at most this often: they are coalesced like the
    // audience's.
    static constexpr int kViewerIntervalMs = Publisher::kPacedMs;

    // The host console's list of judge terminals.
    QList<TerminalSeen> terminalsSeen() const;

    int connections() const { return static_cast<int>(pages_.size()); }

    void commandSettled(const QByteArray& clientId) override;
    void eventsDelivered() override;
    void boardSettingStored(BoardSettingName name) override;

  signals:
    void statusChanged();

  protected:
    bool event(QEvent* event) override;

  private:
    // A command taken from a page, applied with the others that arrived in the same turn.
    struct Queued {
        PageSession* page = nullptr; // null once its page has gone: the command still counts
        PageCommand command;
    };

    // Requests (webterminals.cpp).
    void handle(QTcpSocket* socket, const HttpRequest& request);
    QByteArray pageText(const PageRoute& route, LinkId holder) const;
    void serveUpgrade(QTcpSocket* socket, const HttpRequest& request);
    void refuseToken(QTcpSocket* socket, const HttpRequest& request);
    bool admitted(const QHostAddress& peer) const;
    // Pages.
    void connected(WebSocketConnection* connection, const PageRoute& route, int judge,
                   const QByteArray& device, const QString& address);
    void turnAway(WebSocketConnection* connection);
    void closePage(PageSession* page);
    void heard(PageSession* page);
    QJsonObject snapshot(PageRole role, int judge) const;
    QJsonObject pageSnapshot(PageRole role, int judge) const;
    void tick();
    // Commands (pagecommands.cpp).
    void received(PageSession* page, const QByteArray& utf8);
    bool withinBudget(PageSession* page);
    bool voteAllowed(const PageSession* page, const PageCommand& command);
    void refuse(PageSession* page, const QByteArray& id, const QString& reason);
    void flush();
    void apply(Queued& q);
    // Why the contest as it is now refuses a command, or nothing.
    std::optional<QString> refusalNow(const PageSession* page, const PageCommand& command) const;
    // A pad's mark goes to the column its link names, recorded as its UDP terminal would send it.
    void markPadsColumn(const PageSession& page, PageCommand& command) const;

    ContestEngine& engine_;
    LinkStore& links_;
    AddressLister addresses_;
    QList<QNetworkAddressEntry> local_;
    std::unique_ptr<HttpFront> front_;
    quint16 port_ = kWebPort;
    QHostAddress listenAddress_{QHostAddress::AnyIPv4};
    bool started_ = false;
    int voteIntervalMs_ = 1000;
    int maxAudience_ = kMaxAudience;
    std::function<BoardView()> boardView_;
    int audiencePages_ = 0;

    Publisher publisher_;
    std::vector<std::unique_ptr<PageSession>> pages_;
    QList<QPointer<WebSocketConnection>> closed_; // deleted later, or with the adapter
    std::deque<Queued> queue_;
    // Votes applied in one transaction at most; the rest wait for the next turn.
    static constexpr int kVotesPerTurn = 500;
    bool flushScheduled_ = false;
    // Pages waiting for a command's confirmation, by client id.
    QHash<QByteArray, QList<PageSession*>> awaiting_;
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
    QTimer ticker_;
    // Once a crowd has gone (a wave of phones closing), what their sockets held goes back to
    // the system: a second after the last of at least kReleaseAfter pages closed.
    static constexpr int kReleaseAfter = 100;
    int closedSinceRelease_ = 0;
    QTimer releaseMemory_;
    QElapsedTimer clock_;
    QHash<QByteArray, QByteArray> resources_;
};

} // namespace sb
