// The board's own WebSocket server against a raw TCP client on loopback: the handshake, and
// the frames a browser (or Qt's client) never sends but a broken or hostile one may.
#include "terminals/web/httpfront.h"
#include "terminals/web/websocket.h"
#include "testutil.h"

#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <ostream>

namespace sbtest {
namespace {

using namespace sb;

// The message limit given to each link. It is above 126, so a message at the limit needs the
// 16-bit length form: 300 bytes are echoed, 301 bring close code 1009.
constexpr qsizetype kLimit = 300;

// Our HTTP front handing upgrades to links that echo what they hear.
struct EchoServer {
    // Port 0 lets the system pick a free port, which clients then read back with front.port().
    EchoServer() { front.listen(QHostAddress::LocalHost, 0); }
    // Decides on one upgrade request. The refusal is checked before a link is built, so a refused
    // request gets a plain HTTP answer and leaves no entry in links or disconnects.
    void take(QTcpSocket* socket, const HttpRequest& request) {
        if (const auto refused = WebSocketConnection::refusal(request)) {
            front.respond(socket, *refused);
            return;
        }
        // The raw pointer is for the connections below; ownership goes to links, which keeps the
        // object until the server is destroyed, even after its connection has ended.
        auto* link = new WebSocketConnection(socket, request, kLimit);
        links.emplace_back(link);
        disconnects.push_back(0);
        // Both vectors grow together and nothing is removed from them, so this index stays valid.
        // The handler below captures the index and not a reference, because a later push_back may
        // move the counters.
        const size_t index = links.size() - 1;
        QObject::connect(link, &WebSocketConnection::textMessageReceived, link,
                         [link](const QByteArray& text) { link->sendUtf8Text(text); });
        // A binary message is answered with its size as text, which shows which signal fired: the
        // two bytes 00 01 come back as "binary 2".
        QObject::connect(link, &WebSocketConnection::binaryMessageReceived, link,
                         [link](const QByteArray& bytes) {
                             link->sendTextMessage(QStringLiteral("binary %1").arg(bytes.size()));
                         });
        QObject::connect(link, &WebSocketConnection::pong, link,
                         [link] { link->sendTextMessage(QStringLiteral("pong heard")); });
        // A count and not a flag, so that a signal sent twice shows up as 2 and fails the tests
        // that expect 1.
        QObject::connect(link, &WebSocketConnection::disconnected, link,
                         [this, index] { ++disconnects[index]; });
    }
    // Declared before front and links, and so destroyed after them: a disconnected signal sent
    // while the links are torn down still finds its counter.
    std::vector<int> disconnects; // of each link, in the order they opened
    // The first callback captures this, so the server must stay where it was constructed. The
    // second accepts any peer address.
    HttpFront front{[this](QTcpSocket* s, const HttpRequest& r) { take(s, r); },
                    [](const QHostAddress&) { return true; }};
    std::vector<std::unique_ptr<WebSocketConnection>> links;
};

struct Frame {
    quint8 head = 0; // FIN, reserved bits and opcode
    QByteArray payload;
    // Compares head and payload together, so a right payload under a wrong opcode or without FIN
    // still fails.
    bool operator==(const Frame&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Frame. A
// close with code 1002 prints as: frame 88 "03 ea".
void PrintTo(const Frame& f, std::ostream* os) {
    *os << "frame " << std::hex << int(f.head) << " \"" << f.payload.toHex(' ').toStdString()
        << '"';
}

// WebSocket lengths and close codes travel in network byte order: 1000 becomes 03 E8.
QByteArray be16(quint16 v) {
    QByteArray out(2, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray be64(quint64 v) {
    QByteArray out(8, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// Four different nonzero bytes, so a payload unmasked from the wrong key position comes out wrong
// instead of passing by luck.
const QByteArray kMask("\x12\x34\x56\x78", 4);

// XORs each byte with the key byte at its position modulo 4, starting again at the key's first
// byte for each payload. "hi" becomes 7A 5D. A message in several fragments must therefore be
// masked fragment by fragment.
QByteArray masked(const QByteArray& payload) {
    QByteArray out = payload;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ kMask[i % 4]);
    return out;
}

// A client's frame: masked unless told otherwise, its length in the shortest form.
QByteArray frame(quint8 head, const QByteArray& payload, bool withMask = true) {
    // The head byte is taken as given, without checks, so that rows can build frames with reserved
    // bits, unknown opcodes or a missing FIN.
    QByteArray out(1, char(head));
    const char maskBit = withMask ? char(0x80) : char(0);
    // Up to 125 the length fits beside the mask bit. From 126 on, the marker 126 and two length
    // bytes follow: a masked payload of 300 bytes starts, after the head, with FE 01 2C. The
    // payload must not exceed 65535 bytes, or the cast would cut its length.
    if (payload.size() < 126)
        out += char(maskBit | char(payload.size()));
    else
        out += char(maskBit | 126) + be16(quint16(payload.size()));
    return withMask ? out + kMask + masked(payload) : out + payload;
}

// A masked header with a 64-bit length, for payloads that are never sent.
QByteArray longHeader(quint8 head, quint64 length) {
    // The marker 127 announces eight length bytes. The mask key is included, so the header is
    // complete and the server has all it needs to judge the length.
    return QByteArray(1, char(head)) + char(0x80 | 127) + be64(length) + kMask;
}

// A client's close with a code and no reason: FIN and opcode 8, then two masked payload bytes.
QByteArray closeFrame(quint16 code) {
    return frame(0x88, be16(code));
}

// Builds the upgrade request. A null connection, version or key leaves that header out altogether,
// which is how the table of bad requests tests a missing header.
QByteArray upgrade(const char* method, const char* connection, const char* version,
                   const char* key) {
    QByteArray head = QByteArray(method) + " /ws HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                           "Upgrade: websocket\r\n";
    if (connection)
        head += QByteArray("Connection: ") + connection + "\r\n";
    if (version)
        head += QByteArray("Sec-WebSocket-Version: ") + version + "\r\n";
    if (key)
        head += QByteArray("Sec-WebSocket-Key: ") + key + "\r\n";
    return head + "\r\n";
}

// The key of the example in RFC 6455, so the accept value expected by the handshake test can be
// checked against the standard.
const char* kSampleKey = "dGhlIHNhbXBsZSBub25jZQ==";

struct RawClient {
    // This only starts connecting. Qt buffers what handshake() writes until the connection stands,
    // so no wait is needed here.
    explicit RawClient(quint16 port) { socket.connectToHost(QHostAddress::LocalHost, port); }
    // The server's answer up to the end of its head, or all it sent before closing.
    QByteArray handshake(const QByteArray& request) {
        socket.write(request);
        waitUntil([this] {
            in += socket.readAll();
            return in.contains("\r\n\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
        });
        // Without an end of head, all that came counts as the head. Otherwise only the head is
        // removed, and frames that arrived right behind it stay in the buffer for next().
        const qsizetype end = in.indexOf("\r\n\r\n");
        const QByteArray head = end < 0 ? in : in.left(end + 4);
        in.remove(0, head.size());
        return head;
    }
    // Sends a valid upgrade and reports whether the server switched protocols. It must succeed
    // before next() is used, which takes the buffer to start with a frame.
    bool open() { return handshake(upgrade("GET", "Upgrade", "13", kSampleKey)).contains(" 101 "); }
    // The server's next frame; nothing if the connection ended or stayed silent.
    std::optional<Frame> next() {
        // Parsing starts afresh from the front of the buffer at each poll and removes nothing
        // until a whole frame is there, so a frame arriving in pieces is simply tried again.
        std::optional<Frame> got;
        waitUntil([&] {
            in += socket.readAll();
            if (in.size() >= 2) {
                EXPECT_FALSE(quint8(in[1]) & 0x80) << "a server frame is never masked";
                qsizetype at = 2;
                // The low seven bits are the length itself up to 125, or a marker for a longer
                // form.
                quint64 length = quint8(in[1]) & 0x7F;
                // If the two length bytes are not here yet, length stays 126 and at stays 2, so
                // the test below fails and the wait goes on. For 300 bytes the header is 81 7E 01
                // 2C, at becomes 4, and 304 bytes are needed. The 64-bit form is not read; the
                // echoes here are far shorter.
                if (length == 126 && in.size() >= 4) {
                    length = qFromBigEndian<quint16>(in.constData() + 2);
                    at = 4;
                }
                if (length <= 125 || at == 4) {
                    if (in.size() >= at + qsizetype(length)) {
                        got = Frame{quint8(in[0]), in.mid(at, qsizetype(length))};
                        // Takes away this frame alone; any that follow it are left for the next
                        // call.
                        in.remove(0, at + qsizetype(length));
                    }
                }
            }
            // Tested after parsing, so a frame that came just before the connection ended is still
            // returned.
            return got || socket.state() == QAbstractSocket::UnconnectedState;
        });
        return got;
    }
    // Whether the server ended the connection; what it sent until then is kept in `in`.
    bool ended(int ms = 5000) {
        // Reads before it looks at the state, so the last bytes sent before the end are kept and
        // callers can check that nothing unexpected came.
        return waitUntil(
            [this] {
                in += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
    }
    QTcpSocket socket;
    // Bytes received but not yet taken by handshake() or next().
    QByteArray in;
};

TEST(WebSocketConnection, HandshakeAnswersTheKeyAndRefusesBadRequests) {
    EchoServer server;
    {
        RawClient client(server.front.port());
        const QByteArray head = client.handshake(upgrade("GET", "Upgrade", "13", kSampleKey));
        EXPECT_TRUE(head.startsWith("HTTP/1.1 101 ")) << head.toStdString();
        EXPECT_TRUE(head.contains("\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"))
            << head.toStdString();
    }
    // Each row departs from a good request in one header or the method. The first is still valid:
    // Upgrade need only be one item of the Connection list.
    const struct {
        const char* method;
        const char* connection;
        const char* version;
        const char* key;
        int status;
    } cases[] = {
        {"GET", "keep-alive, Upgrade", "13", kSampleKey, 101}, // a list, as Firefox sends
        {"GET", "keep-alive", "13", kSampleKey, 400},
        {"GET", nullptr, "13", kSampleKey, 400},
        {"POST", "Upgrade", "13", kSampleKey, 400},
        {"GET", "Upgrade", "8", kSampleKey, 426},
        {"GET", "Upgrade", nullptr, kSampleKey, 426},
        {"GET", "Upgrade", "13", nullptr, 400},
        {"GET", "Upgrade", "13", "AAAAAAAAAAAAAAAAAAAA", 400}, // 15 bytes
        {"GET", "Upgrade", "13", "not base64 at all!!!!!==", 400},
    };
    for (const auto& c : cases) {
        // A new client for each case, since the server ends the connection after a refusal.
        RawClient client(server.front.port());
        const QByteArray head = client.handshake(upgrade(c.method, c.connection, c.version, c.key));
        const std::string what = head.toStdString();
        EXPECT_TRUE(head.startsWith("HTTP/1.1 " + QByteArray::number(c.status) + ' ')) << what;
        // A refusal over the version must also name the version the server does speak.
        if (c.status == 426) {
            EXPECT_TRUE(head.contains("\r\nSec-WebSocket-Version: 13\r\n")) << what;
        }
        // An accepted connection stays open until the client goes out of scope; a refused one must
        // be ended by the server.
        if (c.status != 101) {
            EXPECT_TRUE(client.ended()) << what;
        }
    }
}

// An expected text message from the server, always as one final frame: 0x81 is FIN with opcode 1.
Frame text(const QByteArray& t) {
    return Frame{0x81, t};
}
// An expected close that carries a code and no reason.
Frame closed(quint16 code) {
    return Frame{0x88, be16(code)};
}

// How a connection ends after a row's frames. An ended closing handshake ends the TCP
// connection well before an unanswered close would.
enum Ending {
    StaysOpen,
    ServerCloses,    // the client's close came: the server ends the connection at once
    ClosedOnAnswer,  // the server's close, answered by the client, ends it
    ClientMustClose, // the client's stream cannot be followed past the fault
};
// Half the time the server waits for an answer to its close. A connection that ends within it was
// ended by the handshake, not by that timeout.
constexpr int kPromptMs = WebSocketConnection::kCloseWaitMs / 2;

struct Row {
    std::string what;
    // One or more frames back to back, sometimes just a header.
    QByteArray sent;
    std::vector<Frame> replies;
    Ending ending;
};

// Each row on a new connection: the frames sent in one write, the replies in order, and then
// nothing more than the ending.
void expectRows(EchoServer& server, const std::vector<Row>& rows) {
    // Replies are matched strictly in order, and the ending then proves that no further frame was
    // sent.
    for (const Row& c : rows) {
        SCOPED_TRACE(c.what);
        RawClient client(server.front.port());
        // A failed ASSERT returns from this function, so the remaining rows are skipped.
        ASSERT_TRUE(client.open());
        // The answer to the upgrade has arrived, so take() has run and this client's link is the
        // last one.
        const size_t link = server.links.size() - 1;
        client.socket.write(c.sent);
        // If the server stays silent, next() returns an empty optional, which equals no frame, so
        // the row fails.
        for (const Frame& expected : c.replies)
            EXPECT_EQ(client.next(), expected);
        switch (c.ending) {
        case StaysOpen:
            // The echo proves the link still works. A surplus reply to the row would be read here
            // first and fail the comparison.
            client.socket.write(frame(0x81, "still"));
            EXPECT_EQ(client.next(), text("still"));
            break;
        case ServerCloses:
            EXPECT_TRUE(client.ended(kPromptMs));
            // Compared as hex so that a failure shows the surplus bytes.
            EXPECT_EQ(client.in.toHex(' '), "");
            break;
        case ClosedOnAnswer:
            // The code need not match the one the server sent; a close of any code here serves as
            // the answer.
            client.socket.write(closeFrame(1000));
            EXPECT_TRUE(client.ended(kPromptMs));
            EXPECT_EQ(client.in.toHex(' '), "");
            break;
        case ClientMustClose:
            // The header promised a payload that never comes, so these bytes could be taken for
            // part of it. The client therefore ends the TCP connection itself instead of expecting
            // its close to be understood.
            client.socket.write(closeFrame(1000));
            client.socket.disconnectFromHost();
            break;
        }
        if (c.ending != StaysOpen) {
            // The server may notice the end a little later than the client, hence the wait. The
            // count must be exactly 1. Rows that stay open are left out, as their client
            // disconnects only when it is destroyed.
            EXPECT_TRUE(waitUntil([&] { return server.disconnects[link] == 1; }));
        }
    }
}

TEST(WebSocketConnection, FramesFromARawClient) {
    EchoServer server;
    // In the head bytes 0x80 is FIN and the low four bits are the opcode: 0x01 starts a fragmented
    // text, 0x00 continues it and 0x80 ends it, while 0xC1 is a text with a reserved bit. The
    // oversized fragments hold 200 and 101 bytes, each under the limit but 301 together.
    expectRows(
        server,
        {
            {"ping", frame(0x89, "abc"), {{0x8A, "abc"}}, StaysOpen},
            {"pong", frame(0x8A, ""), {text("pong heard")}, StaysOpen},
            {"fragments with a ping between",
             frame(0x01, "hel") + frame(0x89, "p") + frame(0x00, "l") + frame(0x80, "o"),
             {{0x8A, "p"}, text("hello")},
             StaysOpen},
            {"a character split between fragments",
             frame(0x01, "\xC3") + frame(0x80, "\xA9"),
             {text("\xC3\xA9")},
             StaysOpen},
            {"16-bit length, the limit exactly",
             frame(0x81, QByteArray(kLimit, 'a')),
             {text(QByteArray(kLimit, 'a'))},
             StaysOpen},
            {"64-bit length for a short payload",
             longHeader(0x81, 2) + masked("in"),
             {text("in")},
             StaysOpen},
            {"binary", frame(0x82, QByteArray("\0\1", 2)), {text("binary 2")}, StaysOpen},
            {"unmasked", frame(0x81, "hi", false), {closed(1002)}, ClosedOnAnswer},
            {"reserved bit", frame(0xC1, "hi"), {closed(1002)}, ClosedOnAnswer},
            {"unknown opcode", frame(0x83, "hi"), {closed(1002)}, ClosedOnAnswer},
            {"continuation without a start", frame(0x80, "hi"), {closed(1002)}, ClosedOnAnswer},
            {"a new message inside a fragmented one",
             frame(0x01, "a") + frame(0x81, "b"),
             {closed(1002)},
             ClosedOnAnswer},
            {"fragmented ping", frame(0x09, "a"), {closed(1002)}, ClosedOnAnswer},
            {"ping over 125 bytes",
             frame(0x89, QByteArray(126, 'a')),
             {closed(1002)},
             ClosedOnAnswer},
            {"length with its top bit set",
             longHeader(0x82, quint64(1) << 63),
             {closed(1002)},
             ClientMustClose},
            // Only the header is sent: the answer comes without waiting for the payload.
            {"oversized length",
             longHeader(0x82, quint64(1) << 40),
             {closed(1009)},
             ClientMustClose},
            {"oversized across fragments",
             frame(0x01, QByteArray(200, 'a')) + frame(0x80, QByteArray(kLimit - 199, 'a')),
             {closed(1009)},
             ClosedOnAnswer},
            {"invalid UTF-8", frame(0x81, "\xC0\xAF"), {closed(1007)}, ClosedOnAnswer},
            {"UTF-8 cut off at the end", frame(0x81, "a\xE2\x82"), {closed(1007)}, ClosedOnAnswer},
            {"close echoed", frame(0x88, be16(1001) + "bye"), {closed(1001)}, ServerCloses},
            {"close without a code", frame(0x88, ""), {{0x88, ""}}, ServerCloses},
            {"close with half a code", frame(0x88, "\x03"), {closed(1002)}, ServerCloses},
            {"close with a code never sent", frame(0x88, be16(1005)), {closed(1002)}, ServerCloses},
        });
}

// What the usual server conformance suites check, beyond the rows above: framing at the
// length boundaries, pings and pongs, reserved bits and opcodes, fragmentation, UTF-8 that is
// refused at its first bad fragment, close codes and reasons, and the message limit.
TEST(WebSocketConnection, ConformanceOfTheServer) {
    EchoServer server;
    // The two sides of the step from the 7-bit to the 16-bit length. 125 is also the largest
    // payload a ping, pong or close may carry.
    const QByteArray a125(125, 'a'), a126(126, 'a');
    // Characters of two, three and four bytes, up to the last code point Unicode has.
    const QByteArray mixed =
        "\xCE\xBA\xE1\xBD\xB9\xCF\x83\xCE\xBC\xCE\xB5"  // κόσμε
        "\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"; // U+FFFF, U+10000, U+10FFFF
    // Not const, since the loops below add rows. A faulty close still ends in ServerCloses: the
    // client has already sent its close, so no answer is awaited. The longest reason is 123 bytes
    // because the code takes two of the 125. A ping between fragments does not count towards the
    // message limit, so 300 bytes of text and a 125-byte ping pass together.
    std::vector<Row> rows = {
        // Framing
        {"empty text", frame(0x81, ""), {text("")}, StaysOpen},
        {"empty binary", frame(0x82, ""), {text("binary 0")}, StaysOpen},
        {"125 bytes, the longest 7-bit length", frame(0x81, a125), {text(a125)}, StaysOpen},
        {"126 bytes, the shortest 16-bit length", frame(0x81, a126), {text(a126)}, StaysOpen},
        {"16-bit length for a short payload",
         QByteArray(1, char(0x81)) + char(0x80 | 126) + be16(2) + kMask + masked("in"),
         {text("in")},
         StaysOpen},
        {"two messages in one write",
         frame(0x81, "a") + frame(0x82, "b"),
         {text("a"), text("binary 1")},
         StaysOpen},
        {"a message before a broken frame is still answered",
         frame(0x81, "ok") + frame(0xC1, "x") + frame(0x89, "after"),
         {text("ok"), closed(1002)},
         ClosedOnAnswer},
        // Pings and pongs
        {"empty ping", frame(0x89, ""), {{0x8A, ""}}, StaysOpen},
        {"ping of 125 bytes", frame(0x89, a125), {{0x8A, a125}}, StaysOpen},
        {"binary ping payload",
         frame(0x89, QByteArray("\0\xFF\xFE", 3)),
         {{0x8A, QByteArray("\0\xFF\xFE", 3)}},
         StaysOpen},
        {"pong with a payload", frame(0x8A, "x"), {text("pong heard")}, StaysOpen},
        {"ping after close", closeFrame(1000) + frame(0x89, "a"), {closed(1000)}, ServerCloses},
        // Reserved bits
        {"RSV2", frame(0xA1, "hi"), {closed(1002)}, ClosedOnAnswer},
        {"RSV3", frame(0x91, "hi"), {closed(1002)}, ClosedOnAnswer},
        {"all reserved bits", frame(0xF1, "hi"), {closed(1002)}, ClosedOnAnswer},
        {"reserved bit on a ping", frame(0xC9, "hi"), {closed(1002)}, ClosedOnAnswer},
        {"reserved bit on a continuation",
         frame(0x01, "a") + frame(0xC0, "b"),
         {closed(1002)},
         ClosedOnAnswer},
        // Fragmentation
        {"fragmented binary",
         frame(0x02, QByteArray(1, '\0')) + frame(0x80, "b"),
         {text("binary 2")},
         StaysOpen},
        {"empty fragments",
         frame(0x01, "") + frame(0x00, "a") + frame(0x00, "") + frame(0x80, ""),
         {text("a")},
         StaysOpen},
        {"a pong and a ping between fragments",
         frame(0x01, "a") + frame(0x8A, "") + frame(0x89, "p") + frame(0x80, "b"),
         {text("pong heard"), {0x8A, "p"}, text("ab")},
         StaysOpen},
        {"unfinished continuation without a start",
         frame(0x00, "a"),
         {closed(1002)},
         ClosedOnAnswer},
        {"a binary start inside a text message",
         frame(0x01, "a") + frame(0x02, "b"),
         {closed(1002)},
         ClosedOnAnswer},
        {"a continuation after the final fragment",
         frame(0x01, "a") + frame(0x80, "b") + frame(0x80, "c"),
         {text("ab"), closed(1002)},
         ClosedOnAnswer},
        {"fragmented pong", frame(0x0A, ""), {closed(1002)}, ClosedOnAnswer},
        {"fragmented close", frame(0x08, be16(1000)), {closed(1002)}, ServerCloses},
        {"close inside a fragmented message",
         frame(0x01, "a") + closeFrame(1000),
         {closed(1000)},
         ServerCloses},
        // UTF-8
        {"characters of every length", frame(0x81, mixed), {text(mixed)}, StaysOpen},
        {"a byte order mark is text",
         frame(0x81, "\xEF\xBB\xBF"
                     "a"),
         {text("\xEF\xBB\xBF"
               "a")},
         StaysOpen},
        {"a 4-byte character in 1-byte fragments",
         frame(0x01, "\xF0") + frame(0x00, "\x9F") + frame(0x00, "\x98") + frame(0x80, "\x80"),
         {text("\xF0\x9F\x98\x80")},
         StaysOpen},
        {"binary is not UTF-8", frame(0x82, "\xFF"), {text("binary 1")}, StaysOpen},
        // Refused at the bad fragment, before the message's last one is sent.
        {"bad first fragment", frame(0x01, "a\xC0"), {closed(1007)}, ClosedOnAnswer},
        {"bad middle fragment",
         frame(0x01, "ok") + frame(0x00, "\xED\xA0\x80"),
         {closed(1007)},
         ClosedOnAnswer},
        {"bad reason in a close", frame(0x88, be16(1000) + "\xFF"), {closed(1007)}, ServerCloses},
        // Close
        {"close with the longest reason",
         frame(0x88, be16(1000) + QByteArray(123, 'r')),
         {closed(1000)},
         ServerCloses},
        {"close of 126 bytes",
         frame(0x88, be16(1000) + QByteArray(124, 'r')),
         {closed(1002)},
         ServerCloses},
        {"a text after close is not answered",
         closeFrame(1000) + frame(0x81, "late"),
         {closed(1000)},
         ServerCloses},
        {"a second close", closeFrame(1000) + closeFrame(1001), {closed(1000)}, ServerCloses},
        // Limits
        {"the limit exactly across fragments",
         frame(0x01, QByteArray(kLimit / 2, 'a')) + frame(0x80, QByteArray(kLimit / 2, 'a')),
         {text(QByteArray(kLimit, 'a'))},
         StaysOpen},
        {"a 125-byte ping inside a message at the limit",
         frame(0x01, QByteArray(kLimit, 'a')) + frame(0x89, a125) + frame(0x80, ""),
         {{0x8A, a125}, text(QByteArray(kLimit, 'a'))},
         StaysOpen},
        {"one byte past the limit",
         frame(0x81, QByteArray(kLimit + 1, 'a')),
         {closed(1009)},
         ClosedOnAnswer},
        {"16-bit length past the limit, header only",
         QByteArray(1, char(0x81)) + char(0x80 | 126) + be16(1000) + kMask,
         {closed(1009)},
         ClientMustClose},
    };
    // The reserved opcodes with FIN set, apart from 3, which the other table covers. The mask
    // keeps the opcode for the name: 0x8B is listed as 11.
    for (const quint8 opcode : {0x84, 0x85, 0x86, 0x87, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F})
        rows.push_back({"reserved opcode " + std::to_string(opcode & 0xF),
                        frame(opcode, "x"),
                        {closed(1002)},
                        ClosedOnAnswer});
    // Codes an endpoint may send are echoed unchanged, with both ends of the ranges 3000 to 3999
    // and 4000 to 4999 among them.
    for (const quint16 code :
         {1000, 1002, 1003, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 3000, 3999, 4000, 4999})
        rows.push_back(
            {"close code " + std::to_string(code), closeFrame(code), {closed(code)}, ServerCloses});
    // Codes that must not appear in a frame are answered with 1002 instead of an echo. 999, 2999
    // and 5000 lie just outside the accepted ranges.
    for (const quint16 code : {0, 999, 1004, 1006, 1015, 1016, 1100, 2000, 2999, 5000, 65535})
        rows.push_back({"bad close code " + std::to_string(code),
                        closeFrame(code),
                        {closed(1002)},
                        ServerCloses});
    // Surrogates, values past U+10FFFF, stray or impossible bytes, overlong forms and broken
    // sequences. The literals before "a" are split because a hex escape would otherwise take the
    // letter as another digit. The entries are C strings, so none can hold a zero byte.
    for (const char* bad : {"\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                            "\xF8\x88\x80\x80\x80", "\x80", "\xBF", "\xFE", "\xFF", "\xE0\x80\xAF",
                            "\xF0\x80\x80\xAF", "\xC1\xBF",
                            "\xC3"
                            "a",
                            "\xE2\x82"
                            "a"})
        rows.push_back({"bad UTF-8 " + QByteArray(bad).toHex(' ').toStdString(),
                        frame(0x81, bad),
                        {closed(1007)},
                        ClosedOnAnswer});
    expectRows(server, rows);
}

TEST(WebSocketConnection, FrameArrivingByteByByte) {
    EchoServer server;
    RawClient client(server.front.port());
    ASSERT_TRUE(client.open());
    // The frame is 208 bytes: two of head and length, two of extended length, four of mask and 200
    // of payload. The server thus meets a break at each position inside the header too.
    for (char byte : frame(0x81, QByteArray(200, 'z'))) {
        client.socket.write(&byte, 1);
        // Without the flush Qt could gather several bytes into one write; qWait then runs the
        // event loop so that the server can read what came.
        client.socket.flush();
        QTest::qWait(2);
    }
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(client.next(), (Frame{0x81, QByteArray(200, 'z')}));
}

TEST(WebSocketConnection, ServerPingsClosesAndAborts) {
    EchoServer server;
    RawClient answering(server.front.port()), silent(server.front.port()),
        dropped(server.front.port()), broken(server.front.port());
    // A link is added when its upgrade request is handled, and open() waits for the answer, so the
    // order here fixes the indexes: answering 0, silent 1, dropped 2, broken 3.
    ASSERT_TRUE(answering.open() && silent.open() && dropped.open() && broken.open());
    WebSocketConnection& a = *server.links[0];
    a.ping();
    EXPECT_EQ(answering.next(), (Frame{0x89, ""}));
    // The pong reaches the link's own signal, whose handler sends the text expected next.
    answering.socket.write(frame(0x8A, ""));
    EXPECT_EQ(answering.next(), (Frame{0x81, "pong heard"}));

    // Our close: the client's answer ends the connection, and nothing goes out after it. A long
    // reason is cut to fit a control frame, between characters.
    a.close(4001, u'x' + QString(50, u'链'));
    // Sent after our close, so it must be dropped; the empty buffer checked below proves that it
    // was.
    a.sendTextMessage(QStringLiteral("too late"));
    // The reason may take 123 bytes. The x takes one and each 链 three, so 40 of them make 121 and
    // one more would make 124. Without the x, 41 would fill the space exactly and the cut between
    // characters would go untested.
    EXPECT_EQ(answering.next(), (Frame{0x88, be16(4001) + (u'x' + QString(40, u'链')).toUtf8()}));
    // The text arrives while the server waits for the close answer, so it must bring no echo; the
    // close behind it ends the connection.
    answering.socket.write(frame(0x81, "ignored") + closeFrame(4001));
    EXPECT_TRUE(answering.ended());
    EXPECT_TRUE(answering.in.isEmpty());

    // A client that never answers is dropped in a moment; one that broke the protocol is not
    // listened to any more, not even to its ping.
    server.links[1]->close(4008);
    // The unmasked frame is the fault. The ping after it is well formed, so a missing pong shows
    // that reading has stopped.
    broken.socket.write(frame(0x81, "hi", false) + frame(0x89, "x"));
    EXPECT_EQ(silent.next(), (Frame{0x88, be16(4008)}));
    EXPECT_EQ(broken.next(), (Frame{0x88, be16(1002)}));
    // This client never sends a close, so the end comes from the server's timeout; the wait must
    // be longer than that.
    EXPECT_TRUE(silent.ended(WebSocketConnection::kCloseWaitMs + 5000));
    EXPECT_TRUE(broken.ended());
    // Nothing followed the 1002 close, so the ping was not answered.
    EXPECT_TRUE(broken.in.isEmpty());

    // An abort ends the connection without a closing handshake, so no close frame is expected
    // here.
    server.links[2]->abort();
    EXPECT_TRUE(dropped.ended());
    // Both links have already ended, but links still owns them, so these calls are valid. They
    // must not signal disconnected again.
    a.abort();
    server.links[2]->close(1000);
    // Exactly one signal for each link, whether it ended by an answered close, a timeout, an abort
    // or a protocol fault.
    EXPECT_EQ(server.disconnects, (std::vector<int>{1, 1, 1, 1}));
}

} // namespace
} // namespace sbtest
