#pragma once
// Where the board's datagrams go: the socket, or a recorder in tests.
#include <QByteArray>
#include <vector>

namespace sb {

class Transport {
  public:
    virtual ~Transport() = default;
    // The messages of one event, in order; a socket sends them with one system call.
    virtual void sendAll(const std::vector<QByteArray>& payloads) = 0;
    void send(const QByteArray& payload) { sendAll({payload}); }
};

} // namespace sb
