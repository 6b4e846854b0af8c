#pragma once
// The server's side of one WebSocket (RFC 6455) on a plain TCP socket: what the pages need and
// no more. No extensions, no subprotocols, text messages of a few kilobytes. Built on QtNetwork
// alone, so the board builds wherever Qt's base modules do.
#include "terminals/web/httpfront.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class QTcpSocket;

namespace sb {

// UTF-8 checked as it arrives, so that a text message is refused at its first bad fragment
// rather than after its last. Surrogates, overlong forms and code points past U+10FFFF are bad.
class Utf8Check {
  public:
    bool feed(QByteArrayView bytes); // false from the first byte that cannot be UTF-8 on
    bool complete() const { return need_ == 0; }

  private:
    int need_ = 0; // continuation bytes still due; -1 once a byte was wrong
    quint8 low_ = 0x80, high_ = 0xBF;
};

class WebSocketConnection : public QObject {
    Q_OBJECT
  public:
    // How long the other side has to answer a close before the connection is dropped.
    static constexpr int kCloseWaitMs = 3000;
    // A frame's header at its longest: two bytes, a 64-bit length and the mask.
    static constexpr qsizetype kMaxHeader = 14;

    enum CloseCode : quint16 {
        CloseProtocolError = 1002,
        CloseInvalidData = 1007,
        CloseTooBig = 1009,
    };

    // The HTTP answer that refuses an upgrade request, or nothing when the request is good.
    static std::optional<HttpResponse> refusal(const HttpRequest& request);

    // Takes the socket of a good upgrade request, read up to the end of its head, and answers
    // it: the link is open. The socket is the link's from then on.
    WebSocketConnection(QTcpSocket* socket, const HttpRequest& request, qsizetype maxMessage);

    void sendTextMessage(const QString& text);
    void sendUtf8Text(QByteArrayView utf8); // a text message already in UTF-8
    void ping();
    void flush();
    // What was sent and is not yet taken by the network: a page that does not read keeps it.
    qint64 bytesToWrite() const;
    // Sends a close frame; the connection ends when the other side answers it, or in a moment.
    void close(quint16 code, const QString& reason = {});
    // Drops the connection at once.
    void abort();

  signals:
    // A whole text message, in UTF-8 already checked: the pages' messages are read as UTF-8,
    // and a vote is not worth a conversion there and back.
    void textMessageReceived(const QByteArray& utf8);
    void binaryMessageReceived(const QByteArray& message);
    void pong();
    // Some of what was sent went out.
    void written();
    // Once, however the connection ended.
    void disconnected();

  private:
    enum Opcode : quint8 {
        Continuation = 0x0,
        Text = 0x1,
        Binary = 0x2,
        Close = 0x8,
        Ping = 0x9,
        Pong = 0xA,
    };
    // Open: messages flow. Closing: our close went out, theirs is awaited and their messages
    // are dropped. Failed: the other side broke the protocol and heard why; its frames are
    // skipped unread until its close answers ours. Ending: the TCP connection is ending;
    // nothing more is read into frames.
    enum class State { Open, Closing, Failed, Ending };

    void readFrames();
    void skipFrames();
    bool fill(qsizetype size);
    void handle(quint8 opcode, bool fin, const QByteArray& payload);
    void finishMessage();
    void peerClosed(const QByteArray& payload);
    void fail(quint16 code);
    void end();
    void sendFrame(Opcode opcode, QByteArrayView payload);
    void write(const QByteArray& out);
    void gone();

    QTcpSocket* socket_;
    qsizetype max_;
    State state_ = State::Open;
    bool gone_ = false;
    QByteArray frame_;       // the frame being read, header and payload
    QByteArray message_;     // the fragments so far of the message being read
    quint8 messageType_ = 0; // its opcode; 0 between messages
    Utf8Check text_;         // of the text message being read
    quint64 skip_ = 0;       // payload bytes still to skip, when Failed
    bool answered_ = false;  // the frame being skipped is the other side's close
    QTimer closeWait_;
};

} // namespace sb
