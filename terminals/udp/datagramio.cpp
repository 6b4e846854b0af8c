#include "datagramio.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <mswsock.h>
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <linux/filter.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace sb::datagram {
namespace {

constexpr int kReceiveBuffer = 8 * 1024 * 1024;
// A slow network (Wi-Fi sends broadcasts at its lowest rate) fills the socket's send queue
// with a burst of confirmations: the sender waits for room, this often this long, rather than
// drop what the board has promised. The board's other work goes on meanwhile.
constexpr int kRoomWaits = 20;
constexpr int kRoomWaitMs = 100;

sockaddr_in ipv4(quint32 address, quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

} // namespace

#ifdef Q_OS_WIN

// ---- Windows: Winsock, one datagram per call.

Handle openBound(quint16 port) {
    // The static makes Winsock start once, at the first call. A failure is remembered too, so
    // later calls return kNoSocket without trying again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        return kNoSocket;
    // The handle is not inherited, so a child process cannot keep the port in use after the board
    // closes it.
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                                  WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    BOOL on = TRUE;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
    const int buffer = kReceiveBuffer;
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
    // Without this, recvfrom would wait on an empty queue and receive would never return a partly
    // filled batch.
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    // A datagram sent to a closed port on this computer must not make the next receive fail.
    BOOL off = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(s, SIO_UDP_CONNRESET, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr);
    // The options are set before this point because address sharing has to be in force when the
    // port is bound.
    const sockaddr_in local = ipv4(INADDR_ANY, port);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::closesocket(s);
        return kNoSocket;
    }
    return static_cast<Handle>(s);
}

void close(Handle socket) {
    ::closesocket(static_cast<SOCKET>(socket));
}

// Nothing is filtered here, so a caller still gets such datagrams from receive and has to
// recognise them itself.
void dropStartingWith(Handle, QByteArrayView) {}

int receive(Handle socket, char* buffers, std::size_t slotSize, int count, Received* out) {
    int n = 0;
    // n grows only when a datagram is accepted, so one that is dropped leaves its slot to the
    // next, and out has no gaps.
    while (n < count) {
        sockaddr_in from{};
        int fromLength = sizeof from;
        char* slot = buffers + static_cast<std::size_t>(n) * slotSize;
        const int size = ::recvfrom(static_cast<SOCKET>(socket), slot, static_cast<int>(slotSize),
                                    0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size < 0) {
            const int error = ::WSAGetLastError();
            // A truncated or reset datagram is dropped; anything else means nothing is waiting.
            if (error == WSAEMSGSIZE || error == WSAECONNRESET)
                continue;
            break;
        }
        out[n++] = {slot, static_cast<std::size_t>(size), ntohl(from.sin_addr.s_addr),
                    ntohs(from.sin_port)};
    }
    return n;
}

void sendAll(Handle socket, const std::vector<QByteArray>& payloads,
             const std::vector<quint32>& targets, quint16 port) {
    const auto s = static_cast<SOCKET>(socket);
    int waits = 0; // as on Linux: while none leaves, two seconds at most
    for (const QByteArray& payload : payloads)
        for (quint32 target : targets) {
            const sockaddr_in to = ipv4(target, port);
            for (;;) {
                const int sent = ::sendto(s, payload.constData(), static_cast<int>(payload.size()),
                                          0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
                if (sent >= 0)
                    waits = 0;
                if (sent >= 0 || ::WSAGetLastError() != WSAEWOULDBLOCK || waits == kRoomWaits)
                    break;
                ++waits;
                fd_set writable;
                FD_ZERO(&writable);
                FD_SET(s, &writable);
                timeval limit{0, kRoomWaitMs * 1000};
                ::select(0, nullptr, &writable, nullptr, &limit);
            }
        }
}

#else

// ---- Linux: many datagrams per system call.

Handle openBound(quint16 port) {
    // Non-blocking and close-on-exec are set as the socket is created, so no child process started
    // in between can inherit it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kNoSocket;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // The kernel may grant less than this, up to its own limit; the socket then works with a
    // shorter queue.
    int buffer = kReceiveBuffer;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    const sockaddr_in local = ipv4(INADDR_ANY, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return kNoSocket;
    }
    return fd;
}

void close(Handle socket) {
    ::close(static_cast<int>(socket));
}

void dropStartingWith(Handle socket, QByteArrayView prefix) {
    // A classic socket filter, run by the kernel on each datagram before it is queued. On a
    // UDP socket the filter sees the 8-byte UDP header first, then the payload.
    constexpr quint32 kHeader = 8;
    const auto size = static_cast<quint32>(prefix.size());
    // An empty prefix would match every datagram and silence the socket, so no filter is attached.
    // The upper bound keeps the program small enough for its 8-bit jump distances: the longest,
    // for 31 bytes, has 24 instructions.
    if (size == 0 || size > 32)
        return;
    std::vector<sock_filter> program;
    // Shorter than the prefix: kept. Every failed comparison jumps to the last instruction.
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_LEN, 0));
    // Guards the loads that follow: loading beyond the end of a packet makes the kernel end the
    // filter and drop the datagram. The jump distance stays 0 until the program's length is known.
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kHeader + size, 0, 0));
    // Positions of the jumps to patch, held as indexes because push_back may move the
    // instructions.
    std::vector<size_t> keeps{program.size() - 1};
    for (quint32 at = 0; at < size;) {
        const auto byte = [&](quint32 i) { return static_cast<quint8>(prefix[i]); };
        if (size - at >= 4) {
            // The filter loads a word in network order, so the first prefix byte goes in the
            // highest place: 41 42 43 44 is compared as 0x41424344. Up to three leftover bytes are
            // compared singly.
            program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kHeader + at));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K,
                                       quint32{byte(at)} << 24 | quint32{byte(at + 1)} << 16 |
                                           quint32{byte(at + 2)} << 8 | byte(at + 3),
                                       0, 0));
            at += 4;
        } else {
            program.push_back(BPF_STMT(BPF_LD | BPF_B | BPF_ABS, kHeader + at));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, byte(at), 0, 0));
            at += 1;
        }
        keeps.push_back(program.size() - 1);
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, 0));          // the prefix: dropped
    program.push_back(BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF)); // anything else: kept whole
    const size_t keep = program.size() - 1;
    for (size_t i : keeps) {
        // A length check jumps when short (its "false"); a comparison when different.
        sock_filter& jump = program[i];
        // A distance counts from the instruction after the jump. A 5-byte prefix gives eight
        // instructions with keep at 7, so the jumps at 1, 3 and 5 get 5, 3 and 1.
        jump.jf = static_cast<quint8>(keep - i - 1);
    }
    // The kernel copies the program while attaching it, so the vector may be released on return.
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter);
}

int receive(Handle socket, char* buffers, std::size_t slotSize, int count, Received* out) {
    constexpr int kMax = 64;
    // The arrays below are on the stack with a fixed size, so one call yields at most 64 datagrams
    // even if more are asked for; the caller has to call again for the rest.
    count = std::min(count, kMax);
    sockaddr_in from[kMax];
    iovec parts[kMax];
    mmsghdr messages[kMax];
    for (int i = 0; i < count; ++i) {
        parts[i] = {buffers + static_cast<std::size_t>(i) * slotSize, slotSize};
        messages[i] = {};
        messages[i].msg_hdr.msg_name = &from[i];
        // The kernel overwrites this length with the sender's, so it is set afresh for each call.
        messages[i].msg_hdr.msg_namelen = sizeof from[i];
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int n;
    do
        n = ::recvmmsg(static_cast<int>(socket), messages, static_cast<unsigned>(count),
                       MSG_DONTWAIT, nullptr);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return 0; // EAGAIN: nothing more waiting
    // Only the first n entries were filled. The data pointers lead into the caller's buffers and
    // hold until those are used again.
    for (int i = 0; i < n; ++i)
        out[i] = {static_cast<const char*>(parts[i].iov_base), messages[i].msg_len,
                  ntohl(from[i].sin_addr.s_addr), ntohs(from[i].sin_port)};
    return n;
}

void sendAll(Handle socket, const std::vector<QByteArray>& payloads,
             const std::vector<quint32>& targets, quint16 port) {
    const size_t count = payloads.size() * targets.size();
    std::vector<sockaddr_in> to;
    to.reserve(targets.size());
    for (quint32 target : targets)
        to.push_back(ipv4(target, port));
    std::vector<iovec> parts(count);
    std::vector<mmsghdr> messages(count);
    size_t i = 0;
    for (const QByteArray& payload : payloads)
        for (size_t b = 0; b < to.size(); ++b, ++i) {
            parts[i] = {const_cast<char*>(payload.constData()),
                        static_cast<size_t>(payload.size())};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &to[b];
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
    int waits = 0;
    for (size_t done = 0; done < count;) {
        const int n =
            ::sendmmsg(static_cast<int>(socket), messages.data() + done,
                       static_cast<unsigned>(std::min<size_t>(count - done, 1024)), MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            waits = 0;
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) && waits < kRoomWaits) {
            ++waits;
            pollfd writable{static_cast<int>(socket), POLLOUT, 0};
            ::poll(&writable, 1, kRoomWaitMs);
            continue;
        }
        // This one cannot leave (no route, the network gone, or no room for two seconds): the
        // next may. Waiting starts again only once one has left.
        ++done;
    }
}

#endif

} // namespace sb::datagram
