#include "udpsocket.h"

#include "terminals/hallnet/messages.h"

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

UdpSocket::UdpSocket(DatagramSink& sink, AddressLister addresses, QObject* parent)
    : QObject(parent), sink_(sink), addresses_(std::move(addresses)),
      buffers_(std::make_unique_for_overwrite<char[]>(kReceiveChunk * kSlotSize)) {
    setObjectName(QStringLiteral("数据报1"));
    refreshInterfaces();
}

UdpSocket::~UdpSocket() {
    notifier_.reset();
    stopSending();
    if (bound())
        datagram::close(socket_);
}

void UdpSocket::stopSending() {
    if (!sender_.joinable())
        return;
    {
        std::lock_guard lock(sendMutex_);
        sendStop_ = true;
    }
    sendWake_.notify_one();
    sender_.join();
}

void UdpSocket::sendQueued() {
    std::unique_lock lock(sendMutex_);
    for (;;) {
        sendWake_.wait(lock, [this] { return sendStop_ || !sendQueue_.empty(); });
        if (sendQueue_.empty())
            return; // stopping, and everything queued is sent
        std::deque<Outgoing> taken;
        taken.swap(sendQueue_);
        lock.unlock();
        for (const Outgoing& out : taken)
            datagram::sendAll(socket_, out.payloads, out.targets, port_);
        lock.lock();
    }
}

QString Sender::text() const {
    return QStringLiteral("%1.%2.%3.%4:%5")
        .arg(ipv4 >> 24)
        .arg((ipv4 >> 16) & 0xFF)
        .arg((ipv4 >> 8) & 0xFF)
        .arg(ipv4 & 0xFF)
        .arg(port);
}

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
    // The board's own broadcasts come back to this port, one for every vote confirmed; they
    // are never commands, and need not be read to be ignored.
    datagram::dropStartingWith(socket_, msg::computer() + ':');
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UdpSocket::readPending);
    sender_ = std::thread([this] { sendQueued(); });
    return true;
}

void UdpSocket::sendAll(const std::vector<QByteArray>& payloads) {
    if (!bound() || payloads.empty())
        return;
    if (sinceRefresh_.elapsed() > 5000)
        refreshInterfaces();
    {
        std::lock_guard lock(sendMutex_);
        sendQueue_.push_back({payloads, broadcasts_});
    }
    sendWake_.notify_one();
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
