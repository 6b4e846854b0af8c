/*
 * Works out which IPv4 addresses and subnets the board has, and whether a sender belongs to them.
 * systemAddresses copies each interface into a plain report and hands the reports, with the routes
 * from onLinkRoutes, to localAddresses, which asks the system nothing itself. The prefix lengths
 * localAddresses settles on matter to senderAllowed when it is given those entries, since they set
 * how wide each subnet is. Addresses are compared and combined as numbers in host byte order.
 */
#include "hallnet.h"

#include <QFile>
#include <QNetworkInterface>
#include <QtEndian>

#include <bit>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>

// After the two above: the routing table's types need them.
#include <iphlpapi.h>
#include <netioapi.h>
#endif

namespace sb {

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
        // Taken by value, because the prefix length and broadcast address may be rewritten below
        // while the report stays untouched.
        for (QNetworkAddressEntry entry : iface.entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const quint32 ip = entry.ip().toIPv4Address();
            const bool subnetKnown = !entry.netmask().isNull() && entry.prefixLength() < 32 &&
                                     !entry.broadcast().isNull();
            // Only an interface that broadcasts needs a subnet filled in; loopback and the others
            // keep their entry as reported.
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
            // An address that does not broadcast is still listed, so that it can be recognised as
            // the computer's own.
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
    // Starts at 1 to pass over the heading line. The empty piece after the last newline has too
    // few fields and is skipped.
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
        // Counting bits is not enough: FF00FF00 has 16, but a real /16 is FFFF0000. Zero is
        // handled apart because shifting a 32-bit value by 32 is undefined.
        if (hostMask != (prefix == 0 ? 0u : ~0u << (32 - prefix)))
            continue; // not a prefix
        routes.append({QString::fromLocal8Bit(f[0]), qFromBigEndian(destination), prefix});
    }
    return routes;
}

#ifndef Q_OS_WIN
// A table that cannot be opened gives no routes, and localAddresses then falls back to the limited
// broadcast address for entries without a subnet.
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
    // On success the system allocates the table, which must go back through FreeMibTable. The loop
    // below only continues and never returns, so the one call after it is enough.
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

} // namespace sb
