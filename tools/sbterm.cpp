// sbterm: a terminal for rehearsing a contest. It speaks the board's protocol as a host,
// judge or audience terminal, and prints every message it hears, decoded from GBK.
#include "core/gbk.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage = R"(usage: sbterm [options] COMMAND [ARGS...]

Commands (the message sent is shown on the right):
  host join [ROW]          主持人:请求加入[:ROW]
  host select ROW          主持人:序号:ROW
  host index ROW           主持人:索引:ROW
  host drop-highest MARK   主持人:去除最高分:MARK
  host drop-lowest MARK    主持人:去除最低分:MARK
  host init                主持人:初始化
  host compute             主持人:计算得分
  judge join               评委:请求加入1
  judge mark NAME MARK     评委:得分:NAME:MARK
  audience join            观众:请求加入2
  audience vote [ECHO]     观众:支持选手[:ECHO]
  send TEXT                any text, sent as it is (converted to GBK)
  send-hex HEX             raw bytes given in hexadecimal (e.g. d6f7b3d600ff)
  listen                   print every message heard, one per line

Options:
  --to ADDRESS     send to this address instead of every network's broadcast address
                   (with no network but loopback: 127.255.255.255)
  --from ADDRESS   send from this local address
  --port PORT      the board's port (default 23532)
  --repeat N       send the message N times (at most 10000000)
  --listen SECONDS after sending, print what is heard for this long
  --count N        stop listening after N messages
  --timeout SEC    stop listening after this long (default: run until interrupted)
  --sender         prefix each printed message with its sender's address
)";

struct Options {
    std::string to;
    std::string from;
    int port = 23532;
    long repeat = 1;
    double listenSeconds = -1;
    long count = -1;
    double timeout = -1;
    bool sender = false;
};

[[noreturn]] void usage(const char* problem = nullptr) {
    if (problem)
        std::fprintf(stderr, "sbterm: %s\n", problem);
    std::fputs(kUsage, stderr);
    std::exit(2);
}

std::vector<sockaddr_in> broadcastTargets(const Options& o) {
    std::vector<sockaddr_in> targets;
    auto add = [&](in_addr address) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(o.port));
        a.sin_addr = address;
        targets.push_back(a);
    };
    if (!o.to.empty()) {
        in_addr address{};
        if (inet_pton(AF_INET, o.to.c_str(), &address) != 1)
            usage("--to needs an IPv4 address");
        add(address);
        return targets;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return targets;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            !(i->ifa_flags & IFF_BROADCAST) || (i->ifa_flags & IFF_LOOPBACK) || !i->ifa_broadaddr)
            continue;
        add(reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr);
    }
    freeifaddrs(list);
    if (targets.empty()) {
        // No hall network: a board on this computer still hears the loopback broadcast.
        in_addr loopback{};
        loopback.s_addr = htonl(0x7FFFFFFF);
        add(loopback);
    }
    return targets;
}

int openSocket(const Options& o, bool listening) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("sbterm: socket");
        std::exit(1);
    }
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (!o.from.empty() && !listening) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (inet_pton(AF_INET, o.from.c_str(), &local.sin_addr) != 1)
            usage("--from needs an IPv4 address");
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            std::perror("sbterm: bind");
            std::exit(1);
        }
    }
    if (listening) {
        int buffer = 8 * 1024 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(static_cast<uint16_t>(o.port));
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            std::perror("sbterm: bind");
            std::exit(1);
        }
    }
    return fd;
}

void listen(int fd, const Options& o, double seconds) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    long heard = 0;
    std::vector<char> buffer(65536);
    for (;;) {
        int wait = -1;
        if (seconds >= 0) {
            const double left =
                seconds - std::chrono::duration<double>(clock::now() - start).count();
            if (left <= 0)
                return;
            wait = static_cast<int>(left * 1000) + 1;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            continue;
        const QString text = sb::gbk::decode(QByteArrayView(buffer.data(), n));
        if (o.sender) {
            char address[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
            std::printf("%s:%d ", address, ntohs(from.sin_port));
        }
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        if (o.count >= 0 && ++heard >= o.count)
            return;
    }
}

std::string buildMessage(const std::vector<std::string>& a) {
    auto need = [&](size_t n) {
        if (a.size() != n)
            usage("wrong number of arguments");
    };
    const std::string role = a.size() > 0 ? a[0] : "";
    const std::string command = a.size() > 1 ? a[1] : "";
    if (role == "send") {
        need(2);
        return a[1];
    }
    if (role == "send-hex") {
        need(2);
        std::string bytes;
        if (a[1].size() % 2 != 0)
            usage("send-hex needs an even number of hex digits");
        for (size_t i = 0; i < a[1].size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(a[1].substr(i, 2), nullptr, 16)));
        return bytes;
    }
    if (role == "host") {
        if (command == "join") {
            if (a.size() == 2)
                return "主持人:请求加入";
            need(3);
            return "主持人:请求加入:" + a[2];
        }
        if (command == "init") {
            need(2);
            return "主持人:初始化";
        }
        if (command == "compute") {
            need(2);
            return "主持人:计算得分";
        }
        need(3);
        if (command == "select")
            return "主持人:序号:" + a[2];
        if (command == "index")
            return "主持人:索引:" + a[2];
        if (command == "drop-highest")
            return "主持人:去除最高分:" + a[2];
        if (command == "drop-lowest")
            return "主持人:去除最低分:" + a[2];
    }
    if (role == "judge") {
        if (command == "join") {
            need(2);
            return "评委:请求加入1";
        }
        if (command == "mark") {
            need(4);
            return "评委:得分:" + a[2] + ":" + a[3];
        }
    }
    if (role == "audience") {
        if (command == "join") {
            need(2);
            return "观众:请求加入2";
        }
        if (command == "vote") {
            if (a.size() == 2)
                return "观众:支持选手";
            need(3);
            return "观众:支持选手:" + a[2];
        }
    }
    usage("unknown command");
}

} // namespace

int main(int argc, char* argv[]) {
    Options o;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage("an option needs a value");
            return argv[++i];
        };
        if (arg == "--to")
            o.to = value();
        else if (arg == "--from")
            o.from = value();
        else if (arg == "--port")
            o.port = std::atoi(value().c_str());
        else if (arg == "--repeat")
            o.repeat = std::strtol(value().c_str(), nullptr, 10);
        else if (arg == "--listen")
            o.listenSeconds = std::atof(value().c_str());
        else if (arg == "--count")
            o.count = std::strtol(value().c_str(), nullptr, 10);
        else if (arg == "--timeout")
            o.timeout = std::atof(value().c_str());
        else if (arg == "--sender")
            o.sender = true;
        else if (arg == "-h" || arg == "--help")
            usage();
        else
            words.push_back(arg);
    }
    if (words.empty())
        usage();
    if (o.port <= 0 || o.port > 65535 || o.repeat < 1 || o.repeat > 10000000)
        usage("option out of range");

    if (words[0] == "listen") {
        const int fd = openSocket(o, true);
        listen(fd, o, o.timeout);
        close(fd);
        return 0;
    }

    const std::string message = buildMessage(words);
    const QByteArray payload =
        words[0] == "send-hex" ? QByteArray(message.data(), static_cast<qsizetype>(message.size()))
                               : sb::gbk::fromUtf8(message);
    const bool hear = o.listenSeconds >= 0;
    const int fd = openSocket(o, hear);
    const auto targets = broadcastTargets(o);
    for (long n = 0; n < o.repeat; ++n)
        for (const sockaddr_in& t : targets)
            sendto(fd, payload.constData(), static_cast<size_t>(payload.size()), 0,
                   reinterpret_cast<const sockaddr*>(&t), sizeof t);
    if (hear)
        listen(fd, o, o.listenSeconds);
    close(fd);
    return 0;
}
