// sbterm: a terminal for rehearsing a contest. It speaks the board's protocol as a host,
// judge or audience terminal, and prints every message it hears, decoded from GBK.
#include "core/gbk.h"
#include "core/version.h"
#include "terminals/udp/udpsocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The default port and the repeat limit are repeated here as plain text, so they have to change
// together with Options and the range check in main().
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
  -h, --help       print this help and exit
  --version        print the version and exit
)";

// A negative listenSeconds, count or timeout means the option was not given: no listening after a
// send, no limit on messages, no deadline.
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

// Exits with 2 for a bad command line, while a failed bind exits with 1. As it never returns,
// callers need no error path after it, and buildMessage() can end in a call to it.
[[noreturn]] void usage(const char* problem = nullptr) {
    if (problem)
        std::fprintf(stderr, "sbterm: %s\n", problem);
    std::fputs(kUsage, stderr);
    std::exit(2);
}

QHostAddress ipv4Option(const std::string& text, const char* problem) {
    // Text that is no numeric address leaves this null, with an unknown protocol, so the one test
    // below refuses host names and IPv6 alike.
    const QHostAddress address(QString::fromStdString(text));
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        usage(problem);
    return address;
}

// Where the board itself would broadcast: every hall network, or loopback when there is none.
std::vector<QHostAddress> broadcastTargets(const Options& o) {
    if (!o.to.empty())
        return {ipv4Option(o.to, "--to needs an IPv4 address")};
    std::vector<QHostAddress> targets;
    for (const sb::LocalAddress& local : sb::systemAddresses())
        if (local.broadcasts &&
            std::find(targets.begin(), targets.end(), local.entry.broadcast()) == targets.end())
            targets.push_back(local.entry.broadcast());
    if (targets.empty())
        targets.push_back(QHostAddress(sb::kLoopbackBroadcast));
    return targets;
}

// Listening shares the board's port, as every terminal on the board's computer does.
void openSocket(QUdpSocket& socket, const Options& o, bool listening) {
    const auto share = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    // Stays true when there is nothing to bind: a sender without --from leaves its local address
    // and port to the system at the first write.
    bool bound = true;
    if (listening)
        bound = socket.bind(QHostAddress::AnyIPv4, static_cast<quint16>(o.port), share);
    else if (!o.from.empty())
        bound = socket.bind(ipv4Option(o.from, "--from needs an IPv4 address"), 0, share);
    if (!bound) {
        std::fprintf(stderr, "sbterm: bind: %s\n", socket.errorString().toUtf8().constData());
        std::exit(1);
    }
    // Room for a burst of datagrams while earlier ones are being printed. It has to follow the
    // bind, because before that there is no native socket to take the option.
    if (listening)
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                               QVariant(8 * 1024 * 1024));
}

// Alternates between emptying the socket's queue and sleeping until more arrives. Negative seconds
// set no deadline; 0 prints what is already queued and returns.
void listen(QUdpSocket& socket, const Options& o, double seconds) {
    QElapsedTimer clock;
    clock.start();
    long heard = 0;
    for (;;) {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const QString text = sb::gbk::decode(datagram.data());
            if (o.sender)
                std::printf("%s:%d ", datagram.senderAddress().toString().toUtf8().constData(),
                            datagram.senderPort());
            std::printf("%s\n", text.toUtf8().constData());
            // A piped stdout is buffered in blocks, so without the flush a reader would get lines
            // late, and an interrupted run would lose the last ones.
            std::fflush(stdout);
            if (o.count >= 0 && ++heard >= o.count)
                return;
        }
        int wait = -1;
        if (seconds >= 0) {
            const double left = seconds - static_cast<double>(clock.elapsed()) / 1000;
            if (left <= 0)
                return;
            // The cast cuts off fractions, so 1 is added to keep the wait from becoming 0, which
            // would spin until the deadline. With 0.25 s left the wait is 251 ms.
            wait = static_cast<int>(left * 1000) + 1;
        }
        // The result is not needed: after data, a timeout or an error the loop looks at the queue
        // and the clock again. A wait of -1 blocks without limit.
        socket.waitForReadyRead(wait);
    }
}

// Turns the command words into the message: UTF-8 text that main() converts to GBK, or for
// send-hex the final bytes. A wrong command or word count ends the program in usage().
std::string buildMessage(const std::vector<std::string>& a) {
    // n counts all words, role and command included, so "judge mark NAME MARK" needs 4. A name
    // with a space must be quoted in the shell to stay one word.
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
        // Two digits make one byte: "d6f7" gives 0xd6, then 0xf7. A 00 is kept too, since the
        // string carries its own length.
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
        // The four commands below all take exactly one value, so they share this check. A
        // three-word host command that matches none of them falls through to the final usage().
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
    // The arguments as typed (on Windows, not through the ANSI code page, which may lack the
    // names' characters); the output is UTF-8.
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    SetConsoleOutputCP(CP_UTF8);
#endif
    QStringList given = QCoreApplication::arguments();
    given.removeFirst();
    Options o;
    std::vector<std::string> words;
    // Options may stand before, between or after the command's words; whatever is not a known
    // option is kept in words, in order.
    for (qsizetype i = 0; i < given.size(); ++i) {
        const std::string arg = given[i].toStdString();
        // Moves i onto the option's value, so the loop's own step then passes it: after "--port
        // 5000" the next argument examined is the one behind 5000. The value is taken even if it
        // starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= given.size())
                usage("an option needs a value");
            return given[++i].toStdString();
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
        else if (arg == "-h" || arg == "--help") {
            // Asked for, the help is the answer: on stdout, and no error.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("sbterm %s\n", sb::kVersion);
            return 0;
        } else
            words.push_back(arg);
    }
    if (words.empty())
        usage();
    // The number parsers above give 0 for text without digits, so "--port abc" is caught by the
    // lower bound. The upper bound keeps the later casts to quint16 exact.
    if (o.port <= 0 || o.port > 65535 || o.repeat < 1 || o.repeat > 10000000)
        usage("option out of range");

    QUdpSocket socket;
    if (words[0] == "listen") {
        openSocket(socket, o, true);
        listen(socket, o, o.timeout);
        return 0;
    }

    // Built before the socket is opened, so a mistyped command ends with the usage text and
    // nothing bound or sent.
    const std::string message = buildMessage(words);
    // The raw bytes skip the GBK conversion, which would alter them, and are copied by length so
    // that a zero byte does not end the message.
    const QByteArray payload =
        words[0] == "send-hex" ? QByteArray(message.data(), static_cast<qsizetype>(message.size()))
                               : sb::gbk::fromUtf8(message);
    const bool hear = o.listenSeconds >= 0;
    // When replies are wanted the port is bound before the first send, so those arriving during
    // the repeats wait in the receive buffer until listen() reads them.
    openSocket(socket, o, hear);
    const auto targets = broadcastTargets(o);
    // Each repeat goes to every target in turn: --repeat 3 with two networks makes six datagrams.
    for (long n = 0; n < o.repeat; ++n)
        for (const QHostAddress& t : targets)
            // A full send queue is waited out, as a blocking send would; other errors drop
            // the datagram.
            while (socket.writeDatagram(payload, t, static_cast<quint16>(o.port)) < 0 &&
                   socket.error() == QAbstractSocket::TemporaryError)
                socket.waitForBytesWritten(1);
    if (hear)
        listen(socket, o, o.listenSeconds);
    return 0;
}
