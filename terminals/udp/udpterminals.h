#pragma once
// The UDP terminals' adapter: datagrams from the host, judge and audience terminals become
// the engine's commands, and the engine's events become the catalogue's messages, broadcast
// after the change they report is saved. It owns the socket and the handshake.
#include "contest/engine.h"
#include "terminals/udp/transport.h"
#include "terminals/udp/udpsocket.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace sb {

inline constexpr quint16 kUdpPort = 23532;

class UdpTerminals : public QObject, public ContestObserver, public DatagramSink {
    Q_OBJECT
  public:
    // With a transport given (tests), no socket is opened.
    explicit UdpTerminals(ContestEngine& engine, Transport* transport = nullptr,
                          QObject* parent = nullptr);
    // On a socket of its own, on any port, with the computer's addresses as given.
    UdpTerminals(ContestEngine& engine, quint16 port, AddressLister addresses,
                 QObject* parent = nullptr);
    ~UdpTerminals() override;

    // Binds the port and asks the terminals for the current contestant.
    void start();
    // Whether the port is bound: the board hears its terminals.
    bool listening() const { return !socket_ || socket_->bound(); }
    // Whether a network other than loopback is up for the terminals.
    bool hallNetworkUp() const { return !socket_ || socket_->hallNetworkUp(); }
    quint16 port() const { return port_; }

    // The last datagram handled, up to its first zero byte.
    const QByteArray& lastDatagram() const { return lastDatagram_; }

    // Datagrams read together are handled as one transaction: one save, then the replies.
    void beginBatch() override;
    void datagram(QByteArrayView payload, Sender sender = {}) override;
    void refused() override;
    void endBatch() override;

    void joinGranted(int contestants, const QByteArray& summary) override;
    void contestantUpdateReady(int contestants, const QByteArray& summary) override;
    void contestantInfoReady(int row, const QByteArray& name, int maxMark) override;
    void voteConfirmed(const QByteArray& echo) override;
    void eventsDelivered() override;

    // Every five seconds: looks at the interfaces again, retries the port while it cannot
    // be bound, and tells the terminals the board is there.
    void handshake();

  signals:
    // listening() or hallNetworkUp() changed.
    void statusChanged();
    // A judge's terminal was heard: its address, and the heading its mark was for when a
    // judge's column has it (else empty).
    void judgeHeard(const QString& address, const QByteArray& heading);

  private:
    void checkSocket(bool lookAgain);
    ContestEngine& engine_;
    std::unique_ptr<UdpSocket> socket_;
    Transport* transport_ = nullptr;
    quint16 port_ = kUdpPort;
    bool listening_ = true;
    bool hallNetworkUp_ = true;
    QTimer handshake_;
    std::optional<ContestEngine::Transaction> batch_;
    std::vector<QByteArray> outbox_;
    QByteArray lastDatagram_;
    // A burst comes from few terminals: their address as text is made once.
    Sender lastSender_{};
    QString lastSenderText_;
};

} // namespace sb
