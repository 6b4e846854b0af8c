// The datagram socket on loopback, as any user may run it: batched receive, the loopback
// broadcast when no hall network is up, a fresh look at the interfaces, and a port that is
// taken. Nothing here sends beyond 127.0.0.0/8.
#include "contest/engine.h"
#include "terminals/udp/udpterminals.h"
#include "testutil.h"

#include <QSignalSpy>
#include <QTest>
#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sb;

namespace {

// Records what the socket delivers and checks the order of the calls: batches do not nest, and a
// datagram comes between a begin and its end.
class Sink : public DatagramSink {
  public:
    void beginBatch() override {
        ASSERT_FALSE(open);
        open = true;
        ++batches;
    }
    void datagram(QByteArrayView payload, Sender) override {
        // The bytes are copied into the list below, because the view does not own them and the
        // test compares them after the batch is over.
        ASSERT_TRUE(open) << "every datagram arrives inside a batch";
        received.emplace_back(payload.data(), payload.size());
    }
    void endBatch() override { open = false; }
    bool open = false;
    // Counts the batches begun, so a test can tell whether waiting datagrams were handed over
    // together.
    int batches = 0;
    std::vector<QByteArray> received;
};

// A plain UDP socket on loopback, closed with the test.
struct PlainSocket {
    // Port 0 lets the system pick a free one. With share the socket can sit on a port beside
    // another one that shares it too; without it the port is held alone.
    explicit PlainSocket(quint16 port = 0, bool share = false) {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        int on = 1;
        // The option has to be set before bind, as it decides whether the bind to a port in use
        // succeeds.
        if (share)
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(share ? INADDR_ANY : INADDR_LOOPBACK);
        // The outcome is kept and not asserted, since a constructor is no place for ASSERT; tests
        // that depend on the port check it.
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        // Reads back the address actually bound, which is the only way to learn the port after
        // asking for port 0.
        socklen_t length = sizeof at;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
        this->port = ntohs(at.sin_port);
        // Receiving gives up after two seconds, so a message that never comes fails a test and
        // does not hang it.
        timeval wait{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~PlainSocket() { ::close(fd); }
    void sendTo(quint16 to, const QByteArray& payload) const {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(to);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, payload.constData(), static_cast<size_t>(payload.size()), 0,
                 reinterpret_cast<sockaddr*>(&at), sizeof at);
    }
    QByteArray receive() const {
        char buffer[2048];
        // Needs room for the whole datagram: anything beyond 2048 bytes would be cut off. A
        // timeout returns an empty array.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n < 0 ? QByteArray() : QByteArray(buffer, n);
    }
    int fd = -1;
    quint16 port = 0;
    bool bound = false;
};

// A port nobody uses right now.
quint16 freePort() {
    // The port is read before the temporary socket is destroyed at the end of the statement, which
    // closes it and frees the port for the test.
    return PlainSocket().port;
}

LocalAddress address(const char* ip, int prefix, bool broadcasts) {
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(QString::fromLatin1(ip)));
    entry.setPrefixLength(prefix);
    entry.setBroadcast(QHostAddress(entry.ip().toIPv4Address() | ~entry.netmask().toIPv4Address()));
    return {entry, broadcasts};
}

// Given to the socket in place of the computer's real interfaces, so the result does not depend on
// the network of the machine.
QList<LocalAddress> loopbackOnly() {
    return {address("127.0.0.1", 8, false)};
}

// This thread in a network of its own whose loopback sends as slowly as a hall's Wi-Fi sends
// broadcasts, so that a burst fills a socket's send queue; back in the machine's network at
// the end. Sockets made meanwhile stay in the slow one. Needs root and the tc command.
class SlowLoopback {
  public:
    SlowLoopback() : home_(::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC)) {
        if (home_ < 0 || ::unshare(CLONE_NEWNET) != 0) {
            why = "no network namespace of its own here (needs root)";
            return;
        }
        entered_ = true;
        if (std::system("ip link set lo up && tc qdisc add dev lo root tbf rate 2mbit "
                        "burst 1600 limit 4000000 2>/dev/null") != 0) {
            why = "no tc, or no token bucket filter, here";
            return;
        }
        ok = true;
    }
    ~SlowLoopback() {
        if (entered_)
            ::setns(home_, CLONE_NEWNET);
        if (home_ >= 0)
            ::close(home_);
    }
    bool ok = false;
    std::string why;

  private:
    int home_;
    bool entered_ = false;
};

} // namespace

TEST(UdpSocket, DatagramsOnLoopbackArriveWholeInBatches) {
    Sink sink;
    UdpSocket socket(sink, loopbackOnly);
    const quint16 port = freePort();
    ASSERT_TRUE(socket.bind(port));
    PlainSocket terminal;
    std::vector<QByteArray> sent;
    // All of these are sent before the event loop runs, so they are waiting together when the
    // socket first reads.
    for (int i = 0; i < 300; ++i) {
        sent.push_back(sbtest::g("观众:支持选手:") + QByteArray::number(i));
        terminal.sendTo(port, sent.back());
    }
    // The largest payload UDP over IPv4 allows: 65535 less 20 bytes of IP header and 8 of UDP
    // header. A receive buffer that is any smaller would cut it short.
    terminal.sendTo(port, QByteArray(65507, 'x'));
    sent.push_back(QByteArray(65507, 'x'));
    // Runs the event loop while it waits; the socket delivers nothing to the sink without it.
    QTRY_COMPARE_WITH_TIMEOUT(sink.received.size(), sent.size(), 5000);
    EXPECT_EQ(sink.received, sent) << "in order, byte for byte, the largest one too";
    EXPECT_LT(sink.batches, 300) << "datagrams waiting together are one batch";
    EXPECT_FALSE(sink.open);
}

// A burst larger than the system's send queue holds, on a network slower than the board: the
// board waits for room rather than drop confirmations it has promised.
TEST(UdpSocket, ABurstOnASlowNetworkLeavesWhole) {
    SlowLoopback slow;
    if (!slow.ok)
        GTEST_SKIP() << slow.why;
    Sink sink;
    UdpSocket socket(sink, loopbackOnly);
    const quint16 port = freePort();
    ASSERT_TRUE(socket.bind(port));
    PlainSocket terminal(port, true);
    ASSERT_TRUE(terminal.bound);
    int room = 4 * 1024 * 1024;
    ::setsockopt(terminal.fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    std::vector<QByteArray> burst;
    for (int i = 0; i < 1500; ++i)
        burst.push_back(sbtest::g("电脑:确认支持成功:") + QByteArray::number(i));
    socket.sendAll(burst);
    std::vector<QByteArray> heard;
    for (QByteArray one = terminal.receive(); !one.isEmpty(); one = terminal.receive())
        if (heard.emplace_back(one); heard.size() == burst.size())
            break;
    ASSERT_EQ(heard.size(), burst.size()) << "none dropped while the queue was full";
    EXPECT_TRUE(heard == burst) << "in order";
}

TEST(UdpSocket, WithNoHallNetworkTheBoardBroadcastsOnLoopback) {
    Sink sink;
    UdpSocket socket(sink, loopbackOnly);
    EXPECT_FALSE(socket.hallNetworkUp());
    // No address here broadcasts, and the list of targets is still not empty: the loopback
    // broadcast stands in.
    ASSERT_EQ(socket.targets().size(), 1u);
    EXPECT_EQ(socket.targets()[0], kLoopbackBroadcast);

    const quint16 port = freePort();
    ASSERT_TRUE(socket.bind(port));
    PlainSocket terminal(port, true); // a terminal on the same computer shares the port
    // That this second bind succeeds shows that the board's socket shares its port as well, since
    // both sides have to agree to it.
    ASSERT_TRUE(terminal.bound);
    socket.send(sbtest::g("电脑:握手"));
    EXPECT_EQ(terminal.receive(), sbtest::g("电脑:握手"));
}

TEST(UdpSocket, InterfacesAreLookedUpAgain) {
    Sink sink;
    QList<LocalAddress> addresses = loopbackOnly();
    // The list is captured by reference, so the additions below are seen as soon as the socket
    // asks again.
    UdpSocket socket(sink, [&] { return addresses; });
    EXPECT_FALSE(socket.hallNetworkUp());
    addresses.append(address("10.99.0.7", 24, true)); // Wi-Fi comes up
    addresses.append(address("10.99.0.8", 24, true)); // a second address on the same network
    // The socket keeps the targets it worked out earlier until this call.
    socket.refreshInterfaces();
    EXPECT_TRUE(socket.hallNetworkUp());
    ASSERT_EQ(socket.targets().size(), 1u) << "one broadcast per network, loopback no more";
    EXPECT_EQ(QHostAddress(socket.targets()[0]).toString(), "10.99.0.255");
}

// Wine reports an address configured without a prefix length as a /32 (and Qt may give no
// netmask at all): the hall's subnet then comes from the routing table.
TEST(LocalAddresses, AnAddressWithoutItsSubnetTakesItFromTheRoutingTable) {
    // A prefix of -1 leaves the netmask unset. Neither that nor a /32 gets a broadcast address, so
    // the code under test has to find one.
    auto entry = [](const char* ip, int prefix) {
        QNetworkAddressEntry e;
        e.setIp(QHostAddress(QString::fromLatin1(ip)));
        if (prefix >= 0)
            e.setPrefixLength(prefix);
        if (prefix >= 0 && prefix < 32)
            e.setBroadcast(QHostAddress(e.ip().toIPv4Address() | ~e.netmask().toIPv4Address()));
        return e;
    };
    auto route = [](const char* iface, const char* network, int prefix) {
        return OnLinkRoute{QString::fromLatin1(iface),
                           QHostAddress(QString::fromLatin1(network)).toIPv4Address(), prefix};
    };
    const QList<OnLinkRoute> routes{
        route("hall0", "0.0.0.0", 0),    // the default route, on-link
        route("hall0", "10.77.0.0", 16), // a wider route
        route("hall0", "10.77.0.0", 24), // the hall's subnet
        route("other", "10.77.0.0", 25), // another interface's
        route("hall0", "10.88.0.0", 24), // not holding the address
        route("hall0", "10.77.0.1", 32), // the host route of the address itself
    };
    struct Case {
        const char* what;
        // The three flags after the name are whether the interface is up, is loopback and can
        // broadcast, as the reports for "lo", "ppp0" and the one that is down set them.
        InterfaceReport iface;
        QString broadcast; // empty: does not broadcast
        int prefix;
        // The peer asked about, which is not always accepted: the next field holds the expected
        // answer.
        const char* peerAllowed;
        bool allowed;
    } cases[] = {
        {"a subnet reported is kept",
         {"hall0", true, false, true, {entry("10.77.0.1", 26)}},
         "10.77.0.63",
         26,
         "10.77.0.2",
         true},
        {"a /32 takes the most specific on-link route",
         {"hall0", true, false, true, {entry("10.77.0.1", 32)}},
         "10.77.0.255",
         24,
         "10.77.0.2",
         true},
        {"no netmask at all",
         {"hall0", true, false, true, {entry("10.77.0.1", -1)}},
         "10.77.0.255",
         24,
         "10.77.0.200",
         true},
        {"a route elsewhere does not count",
         {"hall1", true, false, true, {entry("10.77.0.1", 32)}},
         "255.255.255.255",
         32,
         "10.77.0.2",
         false},
        {"no route: the limited broadcast, and only itself",
         {"hall1", true, false, true, {entry("10.99.0.1", 32)}},
         "255.255.255.255",
         32,
         "10.99.0.1",
         true},
        {"loopback never broadcasts",
         {"lo", true, true, true, {entry("127.0.0.1", 8)}},
         QString(),
         8,
         "127.0.0.2",
         true},
        {"a point-to-point link does not broadcast",
         {"ppp0", true, false, false, {entry("10.66.0.1", 32)}},
         QString(),
         32,
         "10.66.0.2",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One interface at a time against the same routes, so a case differs from the others only
        // in its report.
        const QList<LocalAddress> found = localAddresses({c.iface}, routes);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].broadcasts, !c.broadcast.isEmpty());
        if (!c.broadcast.isEmpty()) {
            EXPECT_EQ(found[0].entry.broadcast().toString(), c.broadcast);
        }
        EXPECT_EQ(found[0].entry.prefixLength(), c.prefix);
        EXPECT_EQ(senderAllowed(QHostAddress(QString::fromLatin1(c.peerAllowed)), {found[0].entry}),
                  c.allowed);
    }
    InterfaceReport down{"hall0", false, false, true, {entry("10.77.0.1", 24)}};
    EXPECT_TRUE(localAddresses({down}, routes).isEmpty()) << "an interface that is down";
}

TEST(LocalAddresses, LinuxRoutingTableReadsOnLinkRoutesOnly) {
    const QByteArray table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"  // default via gateway
        "hall0\t00004D0A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n" // 10.77.0.0/24
        "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"  // 192.168.0.0/16
        "down0\t0000580A\t00000000\t0000\t0\t0\t0\t00FFFFFF\t0\t0\t0\n" // not up
        "odd0\t0000580A\t00000000\t0001\t0\t0\t0\t00FF00FF\t0\t0\t0\n"  // not a prefix
        "short\t0000580A\n";
    const QList<OnLinkRoute> routes = parseProcNetRoute(table);
    // Two of the six lines remain, in the order of the table.
    ASSERT_EQ(routes.size(), 2);
    EXPECT_EQ(routes[0].interfaceName, "hall0");
    EXPECT_EQ(QHostAddress(routes[0].network).toString(), "10.77.0.0");
    EXPECT_EQ(routes[0].prefixLength, 24);
    EXPECT_EQ(routes[1].interfaceName, "eth0");
    EXPECT_EQ(QHostAddress(routes[1].network).toString(), "192.168.0.0");
    EXPECT_EQ(routes[1].prefixLength, 16);
}

TEST(UdpSocket, AnAddressWithNoSubnetAndNoRouteBroadcastsToEveryone) {
    Sink sink;
    // The entry has an address but no netmask, and the list of routes is empty, so nothing tells
    // the subnet. The target is then the limited broadcast, and not the loopback one used when no
    // hall network is up.
    UdpSocket socket(sink, [] {
        QNetworkAddressEntry e;
        e.setIp(QHostAddress("10.99.0.1"));
        return localAddresses({{"hall1", true, false, true, {e}}}, {});
    });
    EXPECT_TRUE(socket.hallNetworkUp()) << "the hall network is there, its subnet unknown";
    ASSERT_EQ(socket.targets().size(), 1u);
    EXPECT_EQ(socket.targets()[0], kLimitedBroadcast);
}

TEST(UdpTerminals, APortTakenByAnotherProgramIsRetriedAtEveryHandshake) {
    sbtest::TempSettings dir;
    SettingsStore store(dir.path());
    store.load();
    ContestEngine engine(store);
    engine.start();
    const quint16 port = freePort();
    auto blocker = std::make_unique<PlainSocket>(port); // holds it without sharing
    ASSERT_TRUE(blocker->bound);
    UdpTerminals terminals(engine, port, loopbackOnly);
    // Connected before start, because the first failure to bind is announced from there and has to
    // be counted.
    QSignalSpy status(&terminals, &UdpTerminals::statusChanged);
    terminals.start();
    EXPECT_FALSE(terminals.listening());
    EXPECT_FALSE(terminals.hallNetworkUp());
    EXPECT_EQ(status.count(), 1);

    // A handshake tries the port again when it is not held. The result is the same as before, so
    // the count of signals must stay at 1.
    terminals.handshake();
    EXPECT_FALSE(terminals.listening()) << "still taken";
    EXPECT_EQ(status.count(), 1) << "no news, no signal";

    // Closes the blocking socket. Nothing tells the terminals that the port is free; the next
    // handshake finds out and signals the change.
    blocker.reset();
    terminals.handshake();
    EXPECT_TRUE(terminals.listening());
    EXPECT_EQ(status.count(), 2);
}

// A hall's flood on a real socket: votes by the hundred, many more than one read takes, with
// the board's own broadcasts coming back among them as they do on its port. Every vote is
// counted and confirmed, in order, and the board's own messages are not read back.
TEST(UdpTerminals, ABurstOfVotesLargerThanOneReadIsAllCountedAndConfirmed) {
    sbtest::TempSettings dir;
    dir.write(sbtest::g("[表头参数]\r\n全评委数=3\r\n显示数值2OOXX1=A\r\n"));
    SettingsStore store(dir.path());
    store.load();
    ContestEngine engine(store);
    engine.start();
    const quint16 port = freePort();
    // Declared after the engine it refers to, so it is destroyed first.
    UdpTerminals terminals(engine, port, loopbackOnly);
    terminals.start();
    ASSERT_TRUE(terminals.listening());
    engine.apply(SelectContestant{1}, Origin{});
    const int supportColumn = engine.state().judges() + 3;

    // A terminal beside the board hears its broadcasts on the loopback broadcast address.
    const int hall = ::socket(AF_INET, SOCK_DGRAM, 0);
    int on = 1;
    ::setsockopt(hall, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(kLoopbackBroadcast);
    ASSERT_EQ(::bind(hall, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    timeval wait{2, 0};
    ::setsockopt(hall, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const QByteArray confirmed = sbtest::g("电脑:确认支持成功:");
    std::vector<int> confirmations;
    // The count is a running total over all rounds, not the number for one. Broadcasts other than
    // confirmations are skipped, and a timeout ends the wait early, which the check of the size at
    // the end then shows.
    const auto hear = [&](size_t count) {
        char buffer[2048];
        while (confirmations.size() < count) {
            const ssize_t n = ::recv(hall, buffer, sizeof buffer, 0);
            if (n < 0)
                return;
            const QByteArray heard(buffer, n);
            if (heard.startsWith(confirmed))
                confirmations.push_back(heard.mid(confirmed.size()).toInt());
        }
    };

    PlainSocket terminal;
    const int kRounds = 10;
    // Each vote is followed by one confirmation, so a round puts 400 datagrams in the queue, and
    // ten rounds make 2000 votes.
    const int kPerRound = 200; // the kernel's queue holds a round; one read takes 32
    for (int round = 0; round < kRounds; ++round) {
        for (int i = round * kPerRound; i < (round + 1) * kPerRound; ++i) {
            terminal.sendTo(port, sbtest::g("观众:支持选手:") + QByteArray::number(i));
            terminal.sendTo(port, confirmed + QByteArray::number(i)); // as the board's own
        }
        // The cell holds the votes counted so far: 200 after the first round, 400 after the
        // second, 2000 at the end.
        const QByteArray expected = QByteArray::number((round + 1) * kPerRound);
        // Waiting here lets the board empty its queue before the next round is sent, so the rounds
        // do not pile up beyond what the queue holds.
        QTRY_COMPARE_WITH_TIMEOUT(engine.state().cell(2, supportColumn).text, expected, 5000);
        hear(static_cast<size_t>((round + 1) * kPerRound));
    }
    ::close(hall);
    // The very last datagram sent was a confirmation with the number 1999. Finding the vote with
    // that number here shows that the confirmation was not taken as terminal input.
    EXPECT_EQ(terminals.lastDatagram(), sbtest::g("观众:支持选手:1999"))
        << "the board's own messages are dropped before they are read";
    ASSERT_EQ(confirmations.size(), size_t{kRounds * kPerRound});
    // The list is in the order heard and was never sorted, so entry i must be vote i; a lost,
    // doubled or swapped confirmation shows at its first wrong place.
    for (size_t i = 0; i < confirmations.size(); ++i)
        ASSERT_EQ(confirmations[i], static_cast<int>(i)) << "confirmed in the order voted";
}
