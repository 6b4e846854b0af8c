#include "udplink.h"

#include "link/handlers.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>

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

UdpLink::UdpLink(Scoreboard& board, QObject* parent) : QObject(parent), board_(board) {
    socket_.setObjectName(QStringLiteral("数据报1"));
    connect(&socket_, &QUdpSocket::readyRead, this, &UdpLink::readPending);
    refreshInterfaces();
}

void UdpLink::refreshInterfaces() {
    entries_.clear();
    broadcasts_.clear();
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            entries_.append(entry);
            if ((flags & QNetworkInterface::CanBroadcast) &&
                !(flags & QNetworkInterface::IsLoopBack) && !entry.broadcast().isNull() &&
                !broadcasts_.contains(entry.broadcast()))
                broadcasts_.append(entry.broadcast());
        }
    }
    sinceRefresh_.start();
}

bool UdpLink::bind(quint16 port) {
    port_ = port;
    const bool ok = socket_.bind(QHostAddress::AnyIPv4, port,
                                 QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    // A burst of votes must not overflow the kernel's queue while one batch is handled.
    socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 * 1024 * 1024);
    return ok;
}

void UdpLink::send(const QByteArray& payload) {
    if (sinceRefresh_.elapsed() > 5000)
        refreshInterfaces();
    // A failure on one network must not keep the message from the others.
    for (const QHostAddress& target : std::as_const(broadcasts_))
        socket_.writeDatagram(payload, target, port_);
}

void UdpLink::readPending() {
    // Everything waiting is handled as one event: one save of the settings file, then the
    // replies. The batch is bounded so that the window keeps painting under a flood.
    constexpr int kBatchLimit = 2048;
    int handled = 0;
    {
        EventScope event(board_);
        while (socket_.hasPendingDatagrams() && handled < kBatchLimit) {
            const QNetworkDatagram datagram = socket_.receiveDatagram();
            ++handled;
            QHostAddress sender = datagram.senderAddress();
            if (!senderAllowed(sender, entries_)) {
                if (sinceRefresh_.elapsed() < 1000)
                    continue;
                refreshInterfaces(); // an interface may have come up since
                if (!senderAllowed(sender, entries_))
                    continue;
            }
            onDatagram(board_, datagram.data());
        }
    }
    if (socket_.hasPendingDatagrams())
        QTimer::singleShot(0, this, &UdpLink::readPending);
}

} // namespace sb
