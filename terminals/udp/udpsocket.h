#pragma once
// The datagram socket 数据报1: receives every terminal's messages on port 23532 and
// broadcasts the board's messages on every IPv4 network the computer is on, or on the
// loopback network when no other can broadcast, so terminals on the board's own computer
// always hear it.
#include "terminals/udp/datagramio.h"
#include "terminals/udp/transport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <vector>

namespace sb {

// A datagram is taken only from the board's own computer or from inside a subnet of one of
// its interfaces; anything else on the wire is not a terminal of this hall.
bool senderAllowed(const QHostAddress& sender, const QList<QNetworkAddressEntry>& local);

// One IPv4 address of this computer, and whether the board broadcasts on its network.
struct LocalAddress {
    QNetworkAddressEntry entry;
    bool broadcasts = false; // up, able to broadcast, not loopback
};
using AddressLister = std::function<QList<LocalAddress>()>;
// The computer's IPv4 addresses on interfaces that are up.
QList<LocalAddress> systemAddresses();

// One network interface as the system reports it.
struct InterfaceReport {
    QString name;
    bool up = false;
    bool loopback = false;
    bool canBroadcast = false;
    QList<QNetworkAddressEntry> entries;
};
// A subnet the routing table reaches directly (no gateway) through an interface.
struct OnLinkRoute {
    QString interfaceName;
    quint32 network = 0; // IPv4, host byte order
    int prefixLength = 0;
};
// The addresses the board uses. An address reported without its subnet (no netmask, or a
// single-address /32 one, as Wine reports an address configured without a prefix length)
// takes the subnet of the most specific on-link route of its interface that holds it; with
// none, it broadcasts on the limited broadcast address and takes only itself.
QList<LocalAddress> localAddresses(const QList<InterfaceReport>& interfaces,
                                   const QList<OnLinkRoute>& routes);
// The routing table's on-link IPv4 routes: /proc/net/route on Linux, GetIpForwardTable2 on
// Windows. Named as QNetworkInterface names interfaces.
QList<OnLinkRoute> onLinkRoutes();
// Linux's /proc/net/route, read.
QList<OnLinkRoute> parseProcNetRoute(const QByteArray& table);

// The limited broadcast address.
inline constexpr quint32 kLimitedBroadcast = 0xFFFFFFFF; // 255.255.255.255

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
};

} // namespace sb
