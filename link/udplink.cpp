/*
 * Carries the board's messages over one non-blocking IPv4 UDP socket. bind() opens the port and
 * hooks a read notifier to the event loop; when it fires, readPending() drains a batch, filters it
 * by sender address and hands each accepted datagram to onDatagram(). Outgoing payloads go once to
 * each broadcast address found on the machine's interfaces. The filter and the sender share the
 * list built by refreshInterfaces(), which is rebuilt when it has aged, so networks that come up
 * later are picked up. Before a successful bind(), send() does nothing.
 */
#include "udplink.h"

#include "link/handlers.h"

#include <QNetworkInterface>

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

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

// The 65536-byte buffer exceeds the largest UDP payload over IPv4, 65507 bytes, so no datagram is
// cut short. The interface list is filled here because sinceRefresh_ has to be running before
// send() or readPending() asks for its age.
UdpLink::UdpLink(Scoreboard& board, QObject* parent)
    : QObject(parent), board_(board), buffer_(65536) {
    setObjectName(QStringLiteral("数据报1"));
    refreshInterfaces();
}

UdpLink::~UdpLink() {
    // The notifier watches fd_, so it must go before the descriptor is closed.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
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
            // Kept before the broadcast checks: an interface that cannot broadcast still counts
            // when senders are judged.
            entries_.append(entry);
            if (!(flags & QNetworkInterface::CanBroadcast) ||
                (flags & QNetworkInterface::IsLoopBack) || entry.broadcast().isNull())
                continue;
            in_addr target{};
            // toIPv4Address() yields host byte order, while sockaddr_in needs network order.
            target.s_addr = htonl(entry.broadcast().toIPv4Address());
            bool known = false;
            // Two addresses in one subnet share a broadcast address; without this check each
            // message would go out there twice.
            for (const in_addr& b : broadcasts_)
                known = known || b.s_addr == target.s_addr;
            if (!known)
                broadcasts_.push_back(target);
        }
    }
    sinceRefresh_.start();
}

bool UdpLink::bind(quint16 port) {
    port_ = port;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    int on = 1;
    // Terminals on the same computer share the port.
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // A burst of votes must not overflow the kernel's queue while one batch is handled.
    int buffer = 8 * 1024 * 1024;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd_);
        // Back to -1, so that send() and the destructor see no open socket.
        fd_ = -1;
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UdpLink::readPending);
    return true;
}

void UdpLink::send(const QByteArray& payload) {
    if (fd_ < 0)
        return;
    if (sinceRefresh_.elapsed() > 5000)
        refreshInterfaces();
    // A failure on one network must not keep the message from the others.
    for (const in_addr& target : broadcasts_) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        to.sin_addr = target;
        ::sendto(fd_, payload.constData(), static_cast<size_t>(payload.size()), MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
}

void UdpLink::readPending() {
    // Everything waiting is handled as one event: one save of the settings file, then the
    // replies. The batch is bounded so that the window keeps painting under a flood; what is
    // left wakes the notifier again.
    constexpr int kBatchLimit = 2048;
    EventScope event(board_);
    for (int handled = 0; handled < kBatchLimit; ++handled) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break; // EAGAIN: nothing more waiting
        }
        const QHostAddress sender(ntohl(from.sin_addr.s_addr));
        if (!senderAllowed(sender, entries_)) {
            // A fresh list is not rebuilt, so a stream of foreign datagrams costs at most about
            // one interface scan a second.
            if (sinceRefresh_.elapsed() < 1000)
                continue;
            refreshInterfaces(); // an interface may have come up since
            if (!senderAllowed(sender, entries_))
                continue;
        }
        // The view points into buffer_, which the next recvfrom() overwrites, so whatever outlives
        // this call needs its own copy.
        onDatagram(board_, QByteArrayView(buffer_.data(), n));
    }
}

} // namespace sb
