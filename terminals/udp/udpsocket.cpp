#include "udpsocket.h"

#include <QNetworkInterface>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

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
    if (fd_ >= 0)
        ::close(fd_);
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
    QList<LocalAddress> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp))
            continue;
        const bool broadcasts =
            (flags & QNetworkInterface::CanBroadcast) && !(flags & QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.append({entry, broadcasts && !entry.broadcast().isNull()});
    }
    return out;
}

void UdpSocket::refreshInterfaces() {
    entries_.clear();
    broadcasts_.clear();
    lastAllowed_.s_addr = 0;
    for (const LocalAddress& local : addresses_()) {
        entries_.append(local.entry);
        if (!local.broadcasts)
            continue;
        in_addr target{};
        target.s_addr = htonl(local.entry.broadcast().toIPv4Address());
        bool known = false;
        for (const in_addr& b : broadcasts_)
            known = known || b.s_addr == target.s_addr;
        if (!known)
            broadcasts_.push_back(target);
    }
    hallNetworkUp_ = !broadcasts_.empty();
    if (!hallNetworkUp_) {
        // Wi-Fi off or cable out: terminals on this computer still hear the board.
        in_addr loopback{};
        loopback.s_addr = htonl(kLoopbackBroadcast);
        broadcasts_.push_back(loopback);
    }
    sinceRefresh_.start();
}

bool UdpSocket::bind(quint16 port) {
    if (fd_ >= 0)
        return true;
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
        fd_ = -1;
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UdpSocket::readPending);
    return true;
}

void UdpSocket::sendAll(const std::vector<QByteArray>& payloads) {
    if (fd_ < 0)
        return;
    if (sinceRefresh_.elapsed() > 5000)
        refreshInterfaces();
    const size_t count = payloads.size() * broadcasts_.size();
    std::vector<sockaddr_in> to(broadcasts_.size());
    for (size_t b = 0; b < broadcasts_.size(); ++b) {
        to[b].sin_family = AF_INET;
        to[b].sin_port = htons(port_);
        to[b].sin_addr = broadcasts_[b];
    }
    std::vector<iovec> parts(count);
    std::vector<mmsghdr> messages(count);
    size_t i = 0;
    for (const QByteArray& payload : payloads)
        for (size_t b = 0; b < broadcasts_.size(); ++b, ++i) {
            parts[i] = {const_cast<char*>(payload.constData()),
                        static_cast<size_t>(payload.size())};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &to[b];
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
    // A message that cannot be sent is skipped, as a single send would drop it.
    for (size_t done = 0; done < count;) {
        const int n =
            ::sendmmsg(fd_, messages.data() + done,
                       static_cast<unsigned>(std::min<size_t>(count - done, 1024)), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        done += n > 0 ? static_cast<size_t>(n) : 1;
    }
}

bool UdpSocket::allowed(const sockaddr_in& from) {
    if (lastAllowed_.s_addr != 0 && from.sin_addr.s_addr == lastAllowed_.s_addr)
        return true;
    const QHostAddress sender(ntohl(from.sin_addr.s_addr));
    if (!senderAllowed(sender, entries_)) {
        if (sinceRefresh_.elapsed() < 1000)
            return false;
        refreshInterfaces(); // an interface may have come up since
        if (!senderAllowed(sender, entries_))
            return false;
    }
    lastAllowed_ = from.sin_addr;
    return true;
}

void UdpSocket::readPending() {
    // Everything waiting is handled as one event: one save of the settings file, then the
    // replies. The batch is bounded so that the window keeps painting under a flood; what is
    // left wakes the notifier again.
    constexpr int kBatchLimit = 2048;
    sink_.beginBatch();
    sockaddr_in from[kReceiveChunk];
    iovec parts[kReceiveChunk];
    mmsghdr messages[kReceiveChunk];
    for (int handled = 0; handled < kBatchLimit;) {
        const int want = std::min(kReceiveChunk, kBatchLimit - handled);
        for (int i = 0; i < want; ++i) {
            parts[i] = {buffers_.get() + static_cast<size_t>(i) * kSlotSize, kSlotSize};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &from[i];
            messages[i].msg_hdr.msg_namelen = sizeof from[i];
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int n = ::recvmmsg(fd_, messages, static_cast<unsigned>(want), MSG_DONTWAIT, nullptr);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break; // EAGAIN: nothing more waiting
        }
        if (n == 0)
            break;
        for (int i = 0; i < n; ++i)
            if (allowed(from[i]))
                sink_.datagram(QByteArrayView(static_cast<const char*>(parts[i].iov_base),
                                              messages[i].msg_len),
                               {ntohl(from[i].sin_addr.s_addr), ntohs(from[i].sin_port)});
            else
                sink_.refused();
        handled += n;
    }
    sink_.endBatch();
}

} // namespace sb
