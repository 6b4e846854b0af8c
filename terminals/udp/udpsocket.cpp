#include "udpsocket.h"

#include <QFile>
#include <QNetworkInterface>
#include <QtEndian>

#include <algorithm>
#include <bit>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>

// After the two above: the routing table's types need them.
#include <iphlpapi.h>
#include <netioapi.h>
#endif

namespace sb {
namespace {

// Datagrams are taken from the kernel this many at a time, each into a slot that holds the
// largest UDP payload.
constexpr int kReceiveChunk = 32;
constexpr size_t kSlotSize = 65536;

} // namespace

bool senderAllowed(const QHostAddress& sender, const QList<QNetworkAddressEntry>& local) {
    bool converted = false;
    const quint32 v4 = sender.toIPv4Address(&converted);
    if (!converted)
        return sender.isLoopback();
    const QHostAddress address(v4);
    if (address.isLoopback())
        return true;
    for (const QNetworkAddressEntry& entry : local) {
        if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (entry.ip() == address || address.isInSubnet(entry.ip(), entry.prefixLength()))
            return true;
    }
    return false;
}

UdpSocket::UdpSocket(DatagramSink& sink, AddressLister addresses, QObject* parent)
    : QObject(parent), sink_(sink), addresses_(std::move(addresses)),
      buffers_(std::make_unique_for_overwrite<char[]>(kReceiveChunk * kSlotSize)) {
    setObjectName(QStringLiteral("数据报1"));
    refreshInterfaces();
}

UdpSocket::~UdpSocket() {
    notifier_.reset();
    if (bound())
        datagram::close(socket_);
}

QString Sender::text() const {
    return QStringLiteral("%1.%2.%3.%4:%5")
        .arg(ipv4 >> 24)
        .arg((ipv4 >> 16) & 0xFF)
        .arg((ipv4 >> 8) & 0xFF)
        .arg(ipv4 & 0xFF)
        .arg(port);
}

QList<LocalAddress> systemAddresses() {
    QList<InterfaceReport> reports;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        reports.append({iface.name(), bool(flags & QNetworkInterface::IsUp),
                        bool(flags & QNetworkInterface::IsLoopBack),
                        bool(flags & QNetworkInterface::CanBroadcast), iface.addressEntries()});
    }
    return localAddresses(reports, onLinkRoutes());
}

QList<LocalAddress> localAddresses(const QList<InterfaceReport>& interfaces,
                                   const QList<OnLinkRoute>& routes) {
    QList<LocalAddress> out;
    for (const InterfaceReport& iface : interfaces) {
        if (!iface.up)
            continue;
        const bool broadcasts = iface.canBroadcast && !iface.loopback;
        for (QNetworkAddressEntry entry : iface.entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const quint32 ip = entry.ip().toIPv4Address();
            const bool subnetKnown = !entry.netmask().isNull() && entry.prefixLength() < 32 &&
                                     !entry.broadcast().isNull();
            if (broadcasts && !subnetKnown) {
                const OnLinkRoute* best = nullptr;
                for (const OnLinkRoute& route : routes) {
                    // Not the default route: it holds every address, and is no hall's subnet.
                    if (route.interfaceName != iface.name || route.prefixLength <= 0 ||
                        route.prefixLength >= 32 ||
                        !entry.ip().isInSubnet(QHostAddress(route.network), route.prefixLength))
                        continue;
                    if (!best || route.prefixLength > best->prefixLength)
                        best = &route;
                }
                if (best) {
                    entry.setPrefixLength(best->prefixLength);
                    entry.setBroadcast(QHostAddress(ip | ~entry.netmask().toIPv4Address()));
                } else {
                    entry.setPrefixLength(32);
                    entry.setBroadcast(QHostAddress(kLimitedBroadcast));
                }
            }
            out.append({entry, broadcasts && !entry.broadcast().isNull()});
        }
    }
    return out;
}

QList<OnLinkRoute> parseProcNetRoute(const QByteArray& table) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...: each address is the
    // kernel's network-order word printed as a number, in hexadecimal.
    QList<OnLinkRoute> routes;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() < 8)
            continue;
        bool ok[4] = {};
        const quint32 destination = f[1].toUInt(&ok[0], 16);
        const quint32 gateway = f[2].toUInt(&ok[1], 16);
        const quint32 flags = f[3].toUInt(&ok[2], 16);
        const quint32 mask = f[7].toUInt(&ok[3], 16);
        constexpr quint32 kRouteUp = 0x1;
        if (!(ok[0] && ok[1] && ok[2] && ok[3]) || gateway != 0 || !(flags & kRouteUp))
            continue;
        const quint32 hostMask = qFromBigEndian(mask);
        const int prefix = std::popcount(hostMask);
        if (hostMask != (prefix == 0 ? 0u : ~0u << (32 - prefix)))
            continue; // not a prefix
        routes.append({QString::fromLocal8Bit(f[0]), qFromBigEndian(destination), prefix});
    }
    return routes;
}

#ifndef Q_OS_WIN
QList<OnLinkRoute> onLinkRoutes() {
    QFile table(QStringLiteral("/proc/net/route"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return parseProcNetRoute(table.readAll());
}
#else
QList<OnLinkRoute> onLinkRoutes() {
    QList<OnLinkRoute> routes;
    MIB_IPFORWARD_TABLE2* table = nullptr;
    if (GetIpForwardTable2(AF_INET, &table) != NO_ERROR)
        return routes;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IPFORWARD_ROW2& row = table->Table[i];
        if (row.NextHop.Ipv4.sin_addr.s_addr != 0)
            continue; // through a gateway
        // The name QNetworkInterface gives the interface.
        wchar_t name[IF_MAX_STRING_SIZE + 1];
        if (ConvertInterfaceLuidToNameW(&row.InterfaceLuid, name, IF_MAX_STRING_SIZE + 1) !=
            NO_ERROR)
            continue;
        routes.append({QString::fromWCharArray(name),
                       qFromBigEndian<quint32>(row.DestinationPrefix.Prefix.Ipv4.sin_addr.s_addr),
                       row.DestinationPrefix.PrefixLength});
    }
    FreeMibTable(table);
    return routes;
}
#endif

void UdpSocket::refreshInterfaces() {
    entries_.clear();
    broadcasts_.clear();
    lastAllowed_ = 0;
    for (const LocalAddress& local : addresses_()) {
        entries_.append(local.entry);
        if (!local.broadcasts)
            continue;
        const quint32 target = local.entry.broadcast().toIPv4Address();
        if (std::find(broadcasts_.begin(), broadcasts_.end(), target) == broadcasts_.end())
            broadcasts_.push_back(target);
    }
    hallNetworkUp_ = !broadcasts_.empty();
    if (!hallNetworkUp_) {
        // Wi-Fi off or cable out: terminals on this computer still hear the board.
        broadcasts_.push_back(kLoopbackBroadcast);
    }
    sinceRefresh_.start();
}

bool UdpSocket::bind(quint16 port) {
    if (bound())
        return true;
    port_ = port;
    socket_ = datagram::openBound(port);
    if (!bound())
        return false;
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UdpSocket::readPending);
    return true;
}

void UdpSocket::sendAll(const std::vector<QByteArray>& payloads) {
    if (!bound())
        return;
    if (sinceRefresh_.elapsed() > 5000)
        refreshInterfaces();
    datagram::sendAll(socket_, payloads, broadcasts_, port_);
}

bool UdpSocket::allowed(quint32 from) {
    if (lastAllowed_ != 0 && from == lastAllowed_)
        return true;
    const QHostAddress sender(from);
    if (!senderAllowed(sender, entries_)) {
        if (sinceRefresh_.elapsed() < 1000)
            return false;
        refreshInterfaces(); // an interface may have come up since
        if (!senderAllowed(sender, entries_))
            return false;
    }
    lastAllowed_ = from;
    return true;
}

void UdpSocket::readPending() {
    // Everything waiting is handled as one event: one save of the settings file, then the
    // replies. The batch is bounded so that the window keeps painting under a flood; what is
    // left wakes the notifier again.
    constexpr int kBatchLimit = 2048;
    sink_.beginBatch();
    datagram::Received received[kReceiveChunk];
    for (int handled = 0; handled < kBatchLimit;) {
        const int n = datagram::receive(socket_, buffers_.get(), kSlotSize,
                                        std::min(kReceiveChunk, kBatchLimit - handled), received);
        if (n == 0)
            break;
        for (int i = 0; i < n; ++i)
            if (allowed(received[i].ipv4))
                sink_.datagram(
                    QByteArrayView(received[i].data, static_cast<qsizetype>(received[i].size)),
                    {received[i].ipv4, received[i].port});
            else
                sink_.refused();
        handled += n;
    }
    sink_.endBatch();
}

} // namespace sb
