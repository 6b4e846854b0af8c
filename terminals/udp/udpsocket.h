#pragma once
// The datagram socket 数据报1: receives every terminal's messages on port 23532 and
// broadcasts the board's messages on every IPv4 network the computer is on, or on the
// loopback network when no other can broadcast, so terminals on the board's own computer
// always hear it.
#include "terminals/hallnet/hallnet.h"
#include "terminals/udp/datagramio.h"
#include "terminals/udp/transport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QSocketNotifier>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sb {

// The loopback network's broadcast address.
inline constexpr quint32 kLoopbackBroadcast = 0x7FFFFFFF; // 127.255.255.255

// Where a datagram came from, in host byte order.
struct Sender {
    quint32 ipv4 = 0;
    quint16 port = 0;
    QString text() const;
};

// What the socket hands on: the datagrams read together, as one batch.
class DatagramSink {
  public:
    virtual ~DatagramSink() = default;
    virtual void beginBatch() = 0;
    virtual void datagram(QByteArrayView payload, Sender sender) = 0;
    // A datagram from outside the board's networks, not handed on.
    virtual void refused() {}
    virtual void endBatch() = 0;
};

class UdpSocket : public QObject, public Transport {
    Q_OBJECT
  public:
    explicit UdpSocket(DatagramSink& sink, AddressLister addresses = systemAddresses,
                       QObject* parent = nullptr);
    ~UdpSocket() override;

    // False while the port cannot be bound (another program holds it); try again later.
    bool bind(quint16 port);
    bool bound() const { return socket_ != datagram::kNoSocket; }
    // Queued in order and sent by a thread of the socket's own, so that the next batch is read
    // and committed while one batch's replies go out. Whatever is queued is sent before the
    // socket closes.
    void sendAll(const std::vector<QByteArray>& payloads) override;
    // Re-reads the interfaces (addresses, subnets, broadcast addresses).
    void refreshInterfaces();
    // Whether a network other than loopback can be broadcast on: the hall's network is up.
    bool hallNetworkUp() const { return hallNetworkUp_; }
    // Where messages go, IPv4 in host byte order.
    const std::vector<quint32>& targets() const { return broadcasts_; }

  private:
    void readPending();
    bool allowed(quint32 from);
    void sendQueued();
    void stopSending();

    // One event's messages and where they go, as they were when it was queued.
    struct Outgoing {
        std::vector<QByteArray> payloads;
        std::vector<quint32> targets;
    };

    DatagramSink& sink_;
    AddressLister addresses_;
    bool hallNetworkUp_ = false;
    datagram::Handle socket_ = datagram::kNoSocket;
    quint16 port_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    QList<QNetworkAddressEntry> entries_;
    std::vector<quint32> broadcasts_;
    QElapsedTimer sinceRefresh_;
    quint32 lastAllowed_ = 0; // the sender that passed the check last, so a burst is checked once
    std::unique_ptr<char[]> buffers_; // kReceiveChunk slots of kSlotSize bytes, touched on use
    std::mutex sendMutex_;
    std::condition_variable sendWake_;
    std::deque<Outgoing> sendQueue_; // guarded by sendMutex_
    bool sendStop_ = false;          // guarded by sendMutex_
    std::thread sender_;
};

} // namespace sb
