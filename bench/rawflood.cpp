// The thousand voting pages of the flood, as plain non-blocking sockets in one poll loop.
// A real hall's phones do not run on the board's computer; the benchmark's do, on the same two
// cores, so they are made as cheap as a client can be: frames built by hand, confirmations
// recognised by their last bytes, no QWebSocket per page.
#include "rawflood.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct RawPage {
    int fd = -1;
    bool upgraded = false;
    QByteArray in;  // what arrived and is not yet read
    QByteArray out; // what the system did not take yet
};

// A client's frame: masked, as RFC 6455 wants from a client.
QByteArray clientFrame(quint8 opcode, const QByteArray& payload) {
    static const char mask[4] = {0x37, 0x5a, 0x11, 0x6c};
    QByteArray frame;
    frame.reserve(payload.size() + 8);
    frame.append(char(0x80 | opcode));
    frame.append(char(0x80 | payload.size())); // votes and pongs: under 126 bytes
    frame.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(char(payload[i] ^ mask[i % 4]));
    return frame;
}

void sendOrKeep(RawPage& page, const QByteArray& bytes) {
    if (page.out.isEmpty()) {
        const ssize_t n = ::send(page.fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n == bytes.size())
            return;
        page.out = bytes.mid(n > 0 ? n : 0);
        return;
    }
    page.out += bytes;
}

void flushOut(RawPage& page) {
    if (page.out.isEmpty())
        return;
    const ssize_t n = ::send(page.fd, page.out.constData(), size_t(page.out.size()), MSG_NOSIGNAL);
    if (n > 0)
        page.out.remove(0, n);
}

} // namespace

FloodResult rawFlood(const QString& base, int conns, int seconds, int rate,
                     const std::function<void()>& connectedHook, const QString& hostPath) {
    FloodResult r;
    const QUrl url(base);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(url.port(80)));
    inet_pton(AF_INET, url.host().toLatin1().constData(), &to.sin_addr);
    const auto request = [&](const QByteArray& path) {
        return "GET " + path + " HTTP/1.1\r\nHost: " + url.host().toLatin1() +
               "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n\r\n";
    };
    // The audience's pages, then the host's console when there is one: the last page.
    const bool host = !hostPath.isEmpty();
    const size_t audience = size_t(conns);
    std::vector<RawPage> pages(audience + (host ? 1 : 0));
    std::vector<pollfd> polls(pages.size());
    std::vector<qint64> standingsAt(audience, -1);
    for (size_t i = 0; i < pages.size(); ++i) {
        RawPage& p = pages[i];
        p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int one = 1;
        setsockopt(p.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::connect(p.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        p.out = request(i < audience ? QByteArray("/ws/audience") : hostPath.toLatin1());
        polls[i] = {p.fd, POLLIN | POLLOUT, 0};
    }
    bool standingsConfirmed = false;
    int hostOpen = 0;
    int contestant = -1;
    QElapsedTimer clock;
    clock.start();
    // Reads what came to one page: its answer to the upgrade, then the board's frames.
    const auto readPage = [&](RawPage& p, size_t index) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            p.in.append(buffer, n);
        }
        if (!p.upgraded) {
            const qsizetype end = p.in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            if (p.in.startsWith("HTTP/1.1 101")) {
                p.upgraded = true;
                ++(index < audience ? r.open : hostOpen);
            }
            p.in.remove(0, end + 4);
        }
        while (p.in.size() >= 2) {
            const quint8 opcode = quint8(p.in[0]) & 0x0F;
            qsizetype length = quint8(p.in[1]) & 0x7F, header = 2;
            if (length == 126) {
                if (p.in.size() < 4)
                    return;
                length = (qsizetype(quint8(p.in[2])) << 8) | quint8(p.in[3]);
                header = 4;
            } else if (length == 127) {
                if (p.in.size() < 10)
                    return;
                length = 0;
                for (int k = 2; k < 10; ++k)
                    length = (length << 8) | quint8(p.in[k]);
                header = 10;
            }
            if (p.in.size() < header + length)
                return;
            const QByteArrayView payload = QByteArrayView(p.in).sliced(header, length);
            if (opcode == 0x9) {
                sendOrKeep(p, clientFrame(0xA, payload.toByteArray()));
            } else if (opcode == 0x1 && index >= audience) {
                // The host's console: only the answer to its setting matters.
                standingsConfirmed = standingsConfirmed || payload.contains("\"id\":\"standing");
            } else if (opcode == 0x1) {
                // The standings with a line in them: only after the compute.
                if (r.computeSentMs >= 0 && standingsAt[index] < 0 &&
                    payload.contains("\"standings\":[{"))
                    standingsAt[index] = clock.elapsed();
                if (payload.endsWith("\"t\":\"confirmed\"}")) {
                    if (++r.confirmed == 1)
                        r.firstConfirmedMs = clock.elapsed();
                    r.lastConfirmedMs = clock.elapsed();
                } else if (payload.endsWith("\"t\":\"refused\"}")) {
                    ++r.refused;
                } else if (contestant < 0) {
                    contestant = QJsonDocument::fromJson(payload.toByteArray())
                                     .object()
                                     .value(QStringLiteral("contestant"))
                                     .toInt();
                }
            }
            p.in.remove(0, header + length);
        }
    };
    const auto turn = [&](int timeoutMs) {
        for (size_t i = 0; i < pages.size(); ++i)
            polls[i].events = short(POLLIN | (pages[i].out.isEmpty() ? 0 : POLLOUT));
        if (::poll(polls.data(), polls.size(), timeoutMs) <= 0)
            return;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (polls[i].revents & POLLOUT)
                flushOut(pages[i]);
            if (polls[i].revents & (POLLIN | POLLHUP | POLLERR))
                readPage(pages[i], i);
        }
    };
    while ((r.open < conns || hostOpen < (host ? 1 : 0) || contestant < 0) &&
           clock.elapsed() < 30000)
        turn(10);
    if (host) {
        // The standings on for every page, as the host console sets them.
        sendOrKeep(pages.back(),
                   clientFrame(0x1, R"({"t":"standings","mode":1,"id":"standings1"})"));
        const qint64 asked = clock.elapsed();
        while (!standingsConfirmed && clock.elapsed() - asked < 10000)
            turn(10);
        r.standingsOn = standingsConfirmed;
    }
    // Settle, then read what the pages cost the board.
    const qint64 settle = clock.elapsed();
    while (clock.elapsed() - settle < 1000)
        turn(10);
    connectedHook();

    // Votes in steps of 10 ms, round the pages.
    const qint64 start = clock.elapsed();
    const qint64 total = qint64(rate) * seconds;
    qint64 lastStep = -10;
    size_t at = 0;
    while (r.sent < total ||
           (r.confirmed + r.refused < r.sent && clock.elapsed() - start < (seconds + 15) * 1000)) {
        const qint64 now = clock.elapsed();
        if (r.sent < total && now - lastStep >= 10) {
            lastStep = now;
            const qint64 due = std::min(total, (now - start) * rate / 1000);
            for (; r.sent < due; ++r.sent) {
                RawPage& p = pages[at++ % audience]; // the audience's pages only
                const QByteArray vote = "{\"t\":\"vote\",\"id\":\"v" +
                                        QByteArray::number(r.sent).rightJustified(8, '0') +
                                        "x\",\"n\":" + QByteArray::number(std::max(contestant, 0)) +
                                        '}';
                sendOrKeep(p, clientFrame(0x1, vote));
                if (r.sent == 0)
                    r.firstSentMs = clock.elapsed();
                r.lastSentMs = clock.elapsed();
            }
        }
        if (host && r.computeSentMs < 0 && now - start >= seconds * 500) {
            // Halfway: the host computes, then chooses another contestant and the same one
            // again, which opens its marking again, as the flood's judge goes on marking.
            r.computeSentMs = clock.elapsed();
            sendOrKeep(pages.back(),
                       clientFrame(0x1, R"({"t":"compute","id":"compute01"})") +
                           clientFrame(0x1, R"({"t":"select","n":2,"id":"select002"})") +
                           clientFrame(0x1, R"({"t":"select","n":)" +
                                                QByteArray::number(std::max(contestant, 1)) +
                                                R"(,"id":"select001"})"));
        }
        turn(r.sent < total ? int(std::max<qint64>(0, lastStep + 10 - clock.elapsed())) : 10);
    }
    // Pages still without the standings get them for a while longer.
    const qint64 waitFrom = clock.elapsed();
    while (host && r.computeSentMs >= 0 && clock.elapsed() - waitFrom < 5000 &&
           std::count(standingsAt.begin(), standingsAt.end(), -1) > 0)
        turn(10);
    for (const qint64 at : standingsAt)
        r.standingsMs.push_back(at < 0 ? -1 : at - r.computeSentMs);
    r.elapsedMs = clock.elapsed() - start;
    for (RawPage& p : pages)
        ::close(p.fd);
    return r;
}
