#pragma once
// The hall's network as both terminal adapters see it: the computer's IPv4 addresses and
// subnets, and who counts as inside the hall.
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>
#include <functional>

namespace sb {

// A datagram or a connection is taken only from the board's own computer or from inside a
// subnet of one of its interfaces; anything else is not a terminal of this hall.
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

} // namespace sb
