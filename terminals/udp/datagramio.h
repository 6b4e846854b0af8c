#pragma once
// The operating system's datagram calls, kept here so that the rest of the terminals' code is
// the same everywhere. Linux takes and sends many datagrams per call (recvmmsg, sendmmsg);
// Windows has no such calls and loops over recvfrom and sendto on a non-blocking socket.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace sb::datagram {

// A socket: a file descriptor on Linux, a SOCKET on Windows.
using Handle = qintptr;
inline constexpr Handle kNoSocket = -1;

// A non-blocking IPv4 socket bound to the port on every address, shared with other programs
// on this computer (terminals beside the board), allowed to broadcast, with a large receive
// queue so a burst of votes is not dropped while one batch is handled. kNoSocket when the port
// cannot be bound.
Handle openBound(quint16 port);
void close(Handle socket);

struct Received {
    const char* data = nullptr;
    std::size_t size = 0;
    quint32 ipv4 = 0; // the sender, in host byte order
    quint16 port = 0;
};

// Datagrams that begin with `prefix` are dropped before they are queued, where the system
// can do so (Linux, with a socket filter); elsewhere they still arrive. The board hears its
// own broadcasts on its own port: one for every vote confirmed.
void dropStartingWith(Handle socket, QByteArrayView prefix);

// Takes up to `count` waiting datagrams, the i-th into buffers + i * slotSize, and describes
// them in out[0..n). Returns n; 0 when nothing is waiting.
int receive(Handle socket, char* buffers, std::size_t slotSize, int count, Received* out);

// Sends every payload to every target (IPv4, host byte order) on the port. While the system's
// send queue is full it waits for room (two seconds at most while none leaves): the caller is the
// socket's sender thread, never the board's. A datagram that cannot be sent is skipped.
void sendAll(Handle socket, const std::vector<QByteArray>& payloads,
             const std::vector<quint32>& targets, quint16 port);

} // namespace sb::datagram
