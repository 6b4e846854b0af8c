#include "websocket.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace sb {

namespace {

QByteArray acceptValue(const QByteArray& key) {
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    // A sequence cut off at the end is an error, not something to wait for.
    Utf8Check check;
    if (!check.feed(bytes) || !check.complete())
        return std::nullopt;
    // A leading byte order mark is part of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

quint64 payloadLength(const QByteArray& frame, qsizetype extra) {
    if (extra == 2)
        return qFromBigEndian<quint16>(frame.constData() + 2);
    if (extra == 8)
        return qFromBigEndian<quint64>(frame.constData() + 2);
    return quint8(frame[1]) & 0x7F;
}

qsizetype extraLength(quint8 length7) {
    return length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
}

bool validCloseCode(quint16 code) {
    // The registered codes a peer may send, and those left to applications.
    return (code >= 1000 && code <= 1014 && code != 1004 && code != 1005 && code != 1006) ||
           (code >= 3000 && code <= 4999);
}

} // namespace

bool Utf8Check::feed(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (need_ < 0)
            return false;
        const auto b = quint8(c);
        if (need_ > 0) {
            if (b < low_ || b > high_) {
                need_ = -1;
                return false;
            }
            --need_;
            low_ = 0x80;
            high_ = 0xBF;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // E0 would be overlong below A0; ED past 9F a surrogate.
            need_ = 2;
            low_ = b == 0xE0 ? 0xA0 : 0x80;
            high_ = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // F0 would be overlong below 90; F4 past 8F beyond U+10FFFF.
            need_ = 3;
            low_ = b == 0xF0 ? 0x90 : 0x80;
            high_ = b == 0xF4 ? 0x8F : 0xBF;
        } else if (b >= 0x80) {
            need_ = -1;
            return false;
        }
    }
    return need_ >= 0;
}

std::optional<HttpResponse> WebSocketConnection::refusal(const HttpRequest& request) {
    const auto bad = [](const QByteArray& why) {
        return HttpResponse{400, "text/plain", why + '\n', {}};
    };
    if (request.method != "GET" || !request.isUpgrade())
        return bad("not a WebSocket upgrade");
    const QList<QByteArray> connection = request.header("connection").split(',');
    if (std::none_of(connection.begin(), connection.end(), [](const QByteArray& token) {
            return token.trimmed().toLower() == "upgrade";
        }))
        return bad("not a WebSocket upgrade");
    if (request.header("sec-websocket-version") != "13")
        return HttpResponse{
            426, "text/plain", "WebSocket version 13 only\n", {{"Sec-WebSocket-Version", "13"}}};
    const auto key = QByteArray::fromBase64Encoding(request.header("sec-websocket-key"),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != 16)
        return bad("bad Sec-WebSocket-Key");
    return std::nullopt;
}

WebSocketConnection::WebSocketConnection(QTcpSocket* socket, const HttpRequest& request,
                                         qsizetype maxMessage)
    : socket_(socket), max_(maxMessage) {
    socket_->setParent(this);
    // Whatever a client sends, the socket holds no more than one largest frame.
    socket_->setReadBufferSize(max_ + kMaxHeader);
    closeWait_.setSingleShot(true);
    closeWait_.setInterval(kCloseWaitMs);
    connect(&closeWait_, &QTimer::timeout, this, &WebSocketConnection::abort);
    connect(socket_, &QTcpSocket::readyRead, this, &WebSocketConnection::readFrames);
    connect(socket_, &QTcpSocket::disconnected, this, &WebSocketConnection::gone);
    connect(socket_, &QTcpSocket::bytesWritten, this, &WebSocketConnection::written);
    socket_->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                   "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                   acceptValue(request.header("sec-websocket-key")) + "\r\n\r\n");
    // Frames sent right behind the request, or a client already gone, are taken up once the
    // link's owner listens to it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (socket_->state() == QAbstractSocket::ConnectedState)
                readFrames();
            else
                gone();
        },
        Qt::QueuedConnection);
}

void WebSocketConnection::sendTextMessage(const QString& text) {
    if (state_ == State::Open)
        sendFrame(Text, text.toUtf8());
}

void WebSocketConnection::sendUtf8Text(QByteArrayView utf8) {
    if (state_ == State::Open)
        sendFrame(Text, utf8);
}

void WebSocketConnection::ping() {
    if (state_ == State::Open)
        sendFrame(Ping, {});
}

void WebSocketConnection::flush() {
    socket_->flush();
}

qint64 WebSocketConnection::bytesToWrite() const {
    return socket_->bytesToWrite();
}

void WebSocketConnection::close(quint16 code, const QString& reason) {
    if (state_ != State::Open)
        return;
    QByteArray payload(2, '\0');
    qToBigEndian(code, payload.data());
    QByteArray text = reason.toUtf8();
    // A control frame carries 125 bytes at most; the reason is cut between characters.
    qsizetype cut = std::min<qsizetype>(text.size(), 123);
    while (cut < text.size() && (quint8(text[cut]) & 0xC0) == 0x80)
        --cut;
    payload += text.first(cut);
    sendFrame(Close, payload);
    state_ = State::Closing;
    closeWait_.start();
}

void WebSocketConnection::abort() {
    socket_->abort();
    gone();
}

void WebSocketConnection::gone() {
    if (gone_)
        return;
    gone_ = true;
    state_ = State::Ending;
    closeWait_.stop();
    emit disconnected();
}

// Reads into frame_ until it holds `size` bytes; false while they have not all arrived. A
// short read empties the socket's buffer, which is what lets it take in more.
bool WebSocketConnection::fill(qsizetype size) {
    const qsizetype have = frame_.size();
    if (have < size) {
        frame_.resize(size);
        const qint64 got = socket_->read(frame_.data() + have, size - have);
        frame_.resize(have + std::max<qint64>(got, 0));
    }
    return frame_.size() >= size;
}

void WebSocketConnection::readFrames() {
    while (!gone_) {
        if (state_ == State::Ending) {
            // Read and dropped, not left unread: closing with unread bytes resets the
            // connection, and the close frame just sent could be lost with it.
            socket_->readAll();
            return;
        }
        if (state_ == State::Failed) {
            skipFrames();
            if (state_ == State::Failed)
                return;
            continue;
        }
        if (!fill(2))
            return;
        const auto b0 = quint8(frame_[0]), b1 = quint8(frame_[1]);
        const bool fin = b0 & 0x80;
        const quint8 opcode = b0 & 0x0F;
        const quint8 length7 = b1 & 0x7F;
        const bool control = opcode & 0x8;
        // A bad header leaves its bytes in frame_, for skipFrames() to pass over the frame.
        if ((b0 & 0x70) || !(b1 & 0x80) || (opcode > Binary && opcode < Close) || opcode > Pong ||
            (control && (!fin || length7 > 125)) || (opcode == Continuation && messageType_ == 0) ||
            ((opcode == Text || opcode == Binary) && messageType_ != 0)) {
            fail(CloseProtocolError);
            continue;
        }
        const qsizetype extra = extraLength(length7);
        const qsizetype headerSize = 2 + extra + 4;
        if (!fill(headerSize))
            return;
        const quint64 length = payloadLength(frame_, extra);
        if (length >> 63) {
            fail(CloseProtocolError);
            continue;
        }
        // Judged from the header alone: an oversized payload is never taken in.
        if (!control && length > quint64(max_ - message_.size())) {
            fail(CloseTooBig);
            continue;
        }
        if (!fill(headerSize + qsizetype(length)))
            return;
        QByteArray payload = frame_.sliced(headerSize);
        const char* mask = frame_.constData() + headerSize - 4;
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ mask[i % 4]);
        frame_.clear();
        handle(opcode, fin, payload);
    }
}

// After a protocol error, the other side's frames are passed over by their headers alone,
// masked or not, until its close answers ours: that ends the closing handshake, and the
// connection with it. A stream that cannot be followed is dropped when the close wait ends.
void WebSocketConnection::skipFrames() {
    while (!gone_ && state_ == State::Failed) {
        if (skip_ > 0) {
            const auto ready = std::min<quint64>(skip_, quint64(socket_->bytesAvailable()));
            const qint64 skipped = ready > 0 ? socket_->skip(qint64(ready)) : 0;
            skip_ -= quint64(std::max<qint64>(skipped, 0));
            if (skip_ > 0)
                return;
        }
        if (answered_) {
            end();
            return;
        }
        if (!fill(2))
            return;
        const qsizetype extra = extraLength(quint8(frame_[1]) & 0x7F);
        if (!fill(2 + extra + ((quint8(frame_[1]) & 0x80) ? 4 : 0)))
            return;
        skip_ = payloadLength(frame_, extra);
        answered_ = (quint8(frame_[0]) & 0x0F) == Close;
        frame_.clear();
    }
}

void WebSocketConnection::handle(quint8 opcode, bool fin, const QByteArray& payload) {
    switch (opcode) {
    case Ping:
        sendFrame(Pong, payload);
        return;
    case Pong:
        emit pong();
        return;
    case Close:
        peerClosed(payload);
        return;
    default:
        if (opcode != Continuation) {
            messageType_ = opcode;
            text_ = {};
        }
        if (messageType_ == Text && !text_.feed(payload)) {
            fail(CloseInvalidData);
            return;
        }
        message_ += payload;
        if (fin)
            finishMessage();
    }
}

void WebSocketConnection::finishMessage() {
    const QByteArray message = std::exchange(message_, {});
    const quint8 type = std::exchange(messageType_, 0);
    if (type == Binary) {
        if (state_ == State::Open)
            emit binaryMessageReceived(message);
        return;
    }
    // Checked fragment by fragment already; a character may still be cut off at the end.
    if (!text_.complete())
        fail(CloseInvalidData);
    else if (state_ == State::Open)
        emit textMessageReceived(message);
}

void WebSocketConnection::peerClosed(const QByteArray& payload) {
    // A bad close still ends the closing handshake: theirs came, ours says why.
    if (payload.size() == 1 ||
        (payload.size() >= 2 && !validCloseCode(qFromBigEndian<quint16>(payload.constData())))) {
        fail(CloseProtocolError);
        end();
        return;
    }
    if (payload.size() > 2 && !decodeUtf8(QByteArrayView(payload).sliced(2))) {
        fail(CloseInvalidData);
        end();
        return;
    }
    // Their close answered with the same code; the server is the one to end the connection.
    if (state_ == State::Open)
        sendFrame(Close, payload.first(std::min<qsizetype>(payload.size(), 2)));
    end();
}

void WebSocketConnection::end() {
    state_ = State::Ending;
    closeWait_.start();
    socket_->disconnectFromHost();
}

void WebSocketConnection::fail(quint16 code) {
    // The other side broke the protocol: it hears why, and is not listened to any more.
    close(code);
    state_ = State::Failed;
    message_.clear();
}

void WebSocketConnection::sendFrame(Opcode opcode, QByteArrayView payload) {
    // Server frames are never masked.
    QByteArray out;
    out.reserve(payload.size() + 10);
    out.append(char(0x80 | opcode));
    if (payload.size() < 126) {
        out.append(char(payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        out.append(char(126));
        out.resize(4);
        qToBigEndian(quint16(payload.size()), out.data() + 2);
    } else {
        out.append(char(127));
        out.resize(10);
        qToBigEndian(quint64(payload.size()), out.data() + 2);
    }
    out.append(payload);
    write(out);
}

void WebSocketConnection::write(const QByteArray& out) {
#ifdef Q_OS_UNIX
    // Straight to the system while nothing waits before it: a vote's confirmation is one
    // small frame, and the socket's own buffering (its notifiers woken and quieted, its
    // signals) costs as much again as the send.
    if (socket_->bytesToWrite() == 0 && socket_->state() == QAbstractSocket::ConnectedState) {
        const ssize_t sent = ::send(int(socket_->socketDescriptor()), out.constData(),
                                    size_t(out.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == out.size())
            return;
        if (sent > 0) {
            socket_->write(out.constData() + sent, out.size() - sent);
            return;
        }
        // Full, or an error: the socket's own path waits, or reports it as it always does.
    }
#endif
    socket_->write(out);
}

} // namespace sb
