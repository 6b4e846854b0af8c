// Any bytes as what a client sends on an open WebSocket, through the board's own frame reader
// on one end of a local socket pair, the other end playing the client. No crash, no
// sanitizer report, and whatever the client sends, the server's answer is well framed:
// unmasked frames with a known opcode, control frames within 125 bytes, and nothing after
// its close.
#include "terminals/web/httpfront.h"
#include "terminals/web/websocket.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QtEndian>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sb;

namespace {

constexpr qsizetype kMaxMessage = 1024;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The server's side of the pair as the board has it after an upgrade request.
HttpRequest upgradeRequest() {
    HttpRequest request;
    request.method = "GET";
    request.path = "/ws";
    request.headers = {{"upgrade", "websocket"},
                       {"connection", "Upgrade"},
                       {"sec-websocket-version", "13"},
                       {"sec-websocket-key", "dGhlIHNhbXBsZSBub25jZQ=="}};
    return request;
}

// Checks what the server sent, from its 101 answer on.
void checkServerBytes(const QByteArray& out) {
    const qsizetype head = out.indexOf("\r\n\r\n");
    check(out.startsWith("HTTP/1.1 101 ") && head > 0);
    qsizetype at = head + 4;
    bool closed = false;
    while (at < out.size()) {
        check(!closed);
        check(out.size() - at >= 2);
        const auto b0 = quint8(out[at]), b1 = quint8(out[at + 1]);
        const quint8 opcode = b0 & 0x0F;
        check((b0 & 0xF0) == 0x80 && !(b1 & 0x80));
        check(opcode == 0x1 || opcode == 0x2 || opcode == 0x8 || opcode == 0x9 || opcode == 0xA);
        quint64 length = b1 & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            check(out.size() - at >= 4);
            length = qFromBigEndian<quint16>(out.constData() + at + 2);
            header = 4;
        } else if (length == 127) {
            check(out.size() - at >= 10);
            length = qFromBigEndian<quint64>(out.constData() + at + 2);
            header = 10;
        }
        check(!(opcode & 0x8) || length <= 125);
        check(quint64(out.size() - at - header) >= length);
        if (opcode == 0x8) {
            check(length != 1);
            closed = true;
        }
        at += header + qsizetype(length);
    }
}

qsizetype unread(int fd) {
    int pending = 0;
    ioctl(fd, FIONREAD, &pending);
    return pending;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_websocket";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    int pair[2];
    check(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
    const int client = pair[1];
    fcntl(client, F_SETFL, O_NONBLOCK);
    auto* socket = new QTcpSocket;
    check(socket->setSocketDescriptor(pair[0]));
    bool gone = false;
    QByteArray out;
    {
        WebSocketConnection link(socket, upgradeRequest(), kMaxMessage);
        QObject::connect(&link, &WebSocketConnection::textMessageReceived, &link,
                         [&link](const QByteArray& text) {
                             check(text.size() <= kMaxMessage);
                             // What the link passes on as text is whole, valid UTF-8.
                             QStringDecoder utf8(QStringDecoder::Utf8,
                                                 QStringConverter::Flag::Stateless);
                             static_cast<void>(utf8.decode(text));
                             check(!utf8.hasError());
                             link.sendUtf8Text(text);
                         });
        QObject::connect(&link, &WebSocketConnection::binaryMessageReceived, &link,
                         [&link](const QByteArray& bytes) {
                             check(bytes.size() <= kMaxMessage);
                             link.ping();
                         });
        QObject::connect(&link, &WebSocketConnection::disconnected, &link,
                         [&gone] { gone = true; });
        const auto drain = [&] {
            char buffer[4096];
            for (ssize_t got; (got = ::read(client, buffer, sizeof buffer)) > 0;)
                out.append(buffer, got);
        };
        // Sent as the socket takes it, until the server has read it all or stopped listening.
        size_t sent = 0;
        for (int turn = 0; turn < 1000 && !gone; ++turn) {
            if (sent < size) {
                const ssize_t wrote = ::write(client, data + sent, size - sent);
                sent += size_t(std::max<ssize_t>(wrote, 0));
            }
            QCoreApplication::processEvents();
            drain();
            if (sent == size && unread(pair[0]) == 0 && socket->bytesAvailable() == 0)
                break;
        }
        // The client goes: the link ends, once.
        ::shutdown(client, SHUT_WR);
        for (int turn = 0; turn < 100 && !gone; ++turn) {
            QCoreApplication::processEvents();
            drain();
        }
        check(gone);
        drain();
    }
    ::close(client);
    checkServerBytes(out);
    return 0;
}
