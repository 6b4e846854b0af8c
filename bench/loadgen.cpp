// Load generator for the board's end-to-end benchmarks: plays judge and audience terminals
// over plain UDP sockets and measures, in the same run, the limits the board is compared
// with (a bare echo, a bare receiver, a durable file replacement, a minimal program's start).
// Every loop is bounded in count and in time, so a run always ends by itself.
//
//   loadgen echo-server PORT COUNT SECONDS
//   loadgen echo-rtt HOST PORT COUNT
//   loadgen replace DIR BYTES COUNT
//   loadgen marks BOARD COUNT SECONDS
//   loadgen votes BOARD COUNT WINDOW SECONDS
//   loadgen sink PORT COUNT SECONDS
//   loadgen blast HOST PORT COUNT
//   loadgen startup NETNS SETTLE_MS SECONDS PROGRAM [ARG...]
//
// Results go to stdout as one line of name=value pairs.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBoardPort = 23532;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}
double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

[[noreturn]] void die(const char* what) {
    std::perror(what);
    std::exit(2);
}

// The terminals' texts are GBK on the wire.
std::string gbk(const char* utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        die("iconv_open");
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size();
    size_t ol = out.size();
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
        die("iconv");
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

sockaddr_in address(const char* host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host, &a.sin_addr) != 1) {
        std::fprintf(stderr, "bad address %s\n", host);
        std::exit(2);
    }
    return a;
}

int udpSocket(int bindPort) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        die("socket");
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int buffer = 8 * 1024 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (bindPort >= 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(static_cast<uint16_t>(bindPort));
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            die("bind");
    }
    return fd;
}

void sendTo(int fd, const std::string& payload, const sockaddr_in& to) {
    while (sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) < 0) {
        if (errno != EINTR && errno != ENOBUFS && errno != EAGAIN)
            die("sendto");
    }
}

// Waits up to timeoutMs for a datagram; returns its length, or -1 on timeout.
ssize_t receive(int fd, std::vector<char>& buffer, int timeoutMs, sockaddr_in* from = nullptr) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready <= 0)
        return -1;
    socklen_t length = sizeof(sockaddr_in);
    return recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(from),
                    from ? &length : nullptr);
}

bool startsWith(const std::vector<char>& buffer, ssize_t n, const std::string& prefix) {
    return n >= static_cast<ssize_t>(prefix.size()) &&
           std::memcmp(buffer.data(), prefix.data(), prefix.size()) == 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

void printStats(const char* name, const std::vector<double>& us) {
    std::printf("%s_median_us=%.1f %s_p99_us=%.1f %s_n=%zu ", name, percentile(us, 0.5), name,
                percentile(us, 0.99), name, us.size());
}

// The judges' headings as the benchmark's settings file has them.
std::string heading(int j) {
    static const char* const names[15] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛",
                                          "壬", "癸", "子", "丑", "寅", "卯", "辰"};
    return gbk(names[j % 15]);
}

std::string markMessage(long i) {
    // Judges take turns; each judge's mark differs from its previous one, so every mark
    // changes the file.
    const int judge = static_cast<int>(i % 15);
    const long round = i / 15;
    char mark[16];
    std::snprintf(mark, sizeof mark, "%.1f", 5.0 + static_cast<double>(round % 10) * 0.5);
    return gbk("评委:得分:") + heading(judge) + ":" + mark;
}

std::string voteMessage(long i) {
    return gbk("观众:支持选手:") + std::to_string(i);
}

int echoServer(int port, long count, double seconds) {
    const int fd = udpSocket(port);
    std::vector<char> buffer(65536);
    const auto start = Clock::now();
    long echoed = 0;
    while (echoed < count && secondsSince(start) < seconds) {
        sockaddr_in from{};
        const ssize_t n = receive(fd, buffer, 200, &from);
        if (n < 0)
            continue;
        sendto(fd, buffer.data(), static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from),
               sizeof from);
        ++echoed;
    }
    std::printf("echoed=%ld\n", echoed);
    return 0;
}

int echoRtt(const char* host, int port, long count) {
    const int fd = udpSocket(0);
    const sockaddr_in to = address(host, port);
    std::vector<char> buffer(65536);
    std::vector<double> us;
    const std::string payload = markMessage(0);
    const auto start = Clock::now();
    for (long i = 0; i < count + 100 && secondsSince(start) < 60; ++i) {
        const auto t0 = Clock::now();
        sendTo(fd, payload, to);
        if (receive(fd, buffer, 1000) < 0)
            continue;
        if (i >= 100) // the first hundred warm the path up
            us.push_back(micros(Clock::now() - t0));
    }
    printStats("echo", us);
    std::printf("\n");
    return us.empty() ? 1 : 0;
}

// One durable replacement of a file: temporary file, write, fsync, rename, fsync the folder.
int replace(const char* dir, long bytes, long count) {
    const std::string path = std::string(dir) + "/replace-probe.ini";
    const std::string tmp = path + ".tmp";
    std::string content(static_cast<size_t>(bytes), 'x');
    std::vector<double> us;
    const auto start = Clock::now();
    for (long i = 0; i < count + 5 && secondsSince(start) < 60; ++i) {
        content[0] = static_cast<char>('a' + i % 26);
        const auto t0 = Clock::now();
        const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            die("open");
        if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            die("write");
        fsync(fd);
        close(fd);
        if (rename(tmp.c_str(), path.c_str()) != 0)
            die("rename");
        const int d = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fsync(d);
        close(d);
        if (i >= 5)
            us.push_back(micros(Clock::now() - t0));
    }
    unlink(path.c_str());
    printStats("replace", us);
    std::printf("\n");
    return 0;
}

int marks(const char* board, long count, double seconds) {
    const int fd = udpSocket(kBoardPort);
    const sockaddr_in to = address(board, kBoardPort);
    const std::string update = gbk("主持人:修改选手:");
    std::vector<char> buffer(65536);
    std::vector<double> us;
    long timeouts = 0;
    const auto start = Clock::now();
    for (long i = 0; i < count && secondsSince(start) < seconds; ++i) {
        const std::string message = markMessage(i);
        const auto t0 = Clock::now();
        sendTo(fd, message, to);
        bool heard = false;
        while (!heard && secondsSince(t0) < 1.0) {
            const ssize_t n = receive(fd, buffer, 100);
            heard = startsWith(buffer, n, update);
        }
        if (!heard) {
            ++timeouts;
            while (receive(fd, buffer, 200) >= 0) {
            } // a late answer must not be taken for the next mark's
            continue;
        }
        us.push_back(micros(Clock::now() - t0));
    }
    printStats("mark", us);
    std::printf("timeouts=%ld\n", timeouts);
    return us.empty() ? 1 : 0;
}

// Votes as fast as the board confirms them: at most WINDOW unconfirmed at any time, so the
// board's queue never overflows and every vote sent is one the board must count.
int votes(const char* board, long count, long window, double seconds) {
    const int fd = udpSocket(kBoardPort);
    const sockaddr_in to = address(board, kBoardPort);
    const std::string confirmation = gbk("电脑:确认支持成功:");
    std::vector<std::string> payloads;
    payloads.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
        payloads.push_back(voteMessage(i));
    std::vector<char> buffer(65536);
    long sent = 0;
    long confirmed = 0;
    const auto start = Clock::now();
    auto lastConfirmation = start;
    while (confirmed < count && secondsSince(start) < seconds &&
           secondsSince(lastConfirmation) < 3.0) {
        while (sent < count && sent - confirmed < window)
            sendTo(fd, payloads[static_cast<size_t>(sent++)], to);
        // Take every confirmation waiting, then send again.
        for (ssize_t n = receive(fd, buffer, 100); n >= 0;
             n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT)) {
            if (startsWith(buffer, n, confirmation)) {
                ++confirmed;
                lastConfirmation = Clock::now();
            }
        }
    }
    const double elapsed = std::chrono::duration<double>(lastConfirmation - start).count();
    std::printf("sent=%ld confirmed=%ld seconds=%.3f rate=%.0f\n", sent, confirmed, elapsed,
                elapsed > 0 ? static_cast<double>(confirmed) / elapsed : 0.0);
    return 0;
}

// A bare receiver in the board's place: takes datagrams and counts them, nothing more.
int sink(int port, long count, double seconds) {
    const int fd = udpSocket(port);
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<char> buffer(65536);
    long received = 0;
    const auto start = Clock::now();
    Clock::time_point first{};
    Clock::time_point last{};
    while (received < count && secondsSince(start) < seconds) {
        const ssize_t n = receive(fd, buffer, received > 0 ? 1000 : 200);
        if (n < 0) {
            if (received > 0)
                break; // the sender is done
            continue;
        }
        last = Clock::now();
        if (received++ == 0)
            first = last;
        for (ssize_t m;
             received < count && (m = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT)) >= 0;) {
            ++received;
            last = Clock::now();
        }
    }
    const double elapsed = std::chrono::duration<double>(last - first).count();
    std::printf("received=%ld seconds=%.3f rate=%.0f\n", received, elapsed,
                elapsed > 0 ? static_cast<double>(received - 1) / elapsed : 0.0);
    return 0;
}

int blast(const char* host, int port, long count) {
    const int fd = udpSocket(-1);
    const sockaddr_in to = address(host, port);
    std::vector<std::string> payloads;
    payloads.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
        payloads.push_back(voteMessage(i));
    const auto start = Clock::now();
    long sent = 0;
    for (; sent < count && secondsSince(start) < 60; ++sent)
        sendTo(fd, payloads[static_cast<size_t>(sent)], to);
    const double elapsed = secondsSince(start);
    std::printf("sent=%ld seconds=%.3f rate=%.0f\n", sent, elapsed,
                static_cast<double>(sent) / elapsed);
    return 0;
}

long peakMemoryKb(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// Starts a program in another network namespace and times it from exec until its first
// "电脑:取回索引" reaches this terminal; then, after a settling time, reads its peak memory
// and ends it.
int startup(const char* netns, long settleMs, double seconds, char** program) {
    const int fd = udpSocket(kBoardPort);
    const std::string request = gbk("电脑:取回索引");
    std::vector<char> buffer(65536);
    int nsFd = -1;
    if (std::strcmp(netns, "-") != 0) {
        const std::string nsPath = std::string("/run/netns/") + netns;
        nsFd = open(nsPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (nsFd < 0)
            die("open netns");
    }
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        die("fork");
    if (pid == 0) {
        if (nsFd >= 0 && setns(nsFd, CLONE_NEWNET) != 0)
            die("setns");
        close(fd);
        execv(program[0], program);
        die("execv");
    }
    bool heard = false;
    while (!heard && secondsSince(t0) < seconds) {
        const ssize_t n = receive(fd, buffer, 100);
        heard = startsWith(buffer, n, request);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long kb = peakMemoryKb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!heard) {
        std::printf("heard=0\n");
        return 1;
    }
    std::printf("startup_ms=%.1f peak_kb=%ld\n", ms, kb);
    return 0;
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: see the head of bench/loadgen.cpp\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2)
        usage();
    const std::string mode = argv[1];
    auto arg = [&](int i) -> const char* {
        if (i >= argc)
            usage();
        return argv[i];
    };
    auto num = [&](int i) { return std::atol(arg(i)); };
    auto real = [&](int i) { return std::atof(arg(i)); };
    if (mode == "echo-server")
        return echoServer(static_cast<int>(num(2)), num(3), real(4));
    if (mode == "echo-rtt")
        return echoRtt(arg(2), static_cast<int>(num(3)), num(4));
    if (mode == "replace")
        return replace(arg(2), num(3), num(4));
    if (mode == "marks")
        return marks(arg(2), num(3), real(4));
    if (mode == "votes")
        return votes(arg(2), num(3), num(4), real(5));
    if (mode == "sink")
        return sink(static_cast<int>(num(2)), num(3), real(4));
    if (mode == "blast")
        return blast(arg(2), static_cast<int>(num(3)), num(4));
    if (mode == "startup" && argc >= 6)
        return startup(arg(2), num(3), real(4), argv + 5);
    usage();
}
