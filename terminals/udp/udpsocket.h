#pragma once
// The datagram socket 数据报1: receives every terminal's messages on port 23532 and
// broadcasts the board's messages on every IPv4 network the computer is on.
#include "terminals/udp/transport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <netinet/in.h>
#include <vector>

namespace sb {

// A datagram is taken only from the board's own computer or from inside a subnet of one of
// its interfaces; anything else on the wire is not a terminal of this hall.
bool senderAllowed(const QHostAddress& sender, const QList<QNetworkAddressEntry>& local);

// What the socket hands on: the datagrams read together, as one batch.
class DatagramSink {
  public:
    virtual ~DatagramSink() = default;
    virtual void beginBatch() = 0;
    virtual void datagram(QByteArrayView payload) = 0;
    virtual void endBatch() = 0;
};

class UdpSocket : public QObject, public Transport {
    Q_OBJECT
  public:
    explicit UdpSocket(DatagramSink& sink, QObject* parent = nullptr);
    ~UdpSocket() override;

    bool bind(quint16 port);
    void sendAll(const std::vector<QByteArray>& payloads) override;
    // Re-reads the interfaces (addresses, subnets, broadcast addresses).
    void refreshInterfaces();

  private:
    void readPending();
    bool allowed(const sockaddr_in& from);

    DatagramSink& sink_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    QList<QNetworkAddressEntry> entries_;
    std::vector<in_addr> broadcasts_;
    QElapsedTimer sinceRefresh_;
    in_addr lastAllowed_{}; // the sender that passed the check last, so a burst is checked once
    std::unique_ptr<char[]> buffers_; // kReceiveChunk slots of kSlotSize bytes, touched on use
};

} // namespace sb
