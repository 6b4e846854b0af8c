// The browser terminals' load generator: WebSocket clients as the pages are, without browsers.
//   webload echo-server PORT SECONDS          a bare WebSocket echo, the round trip's limit
//   webload echo-rtt URL N                    N round trips through it
//   webload marks URL N                       a judge pad: N marks, each until confirmed
//   webload flood BASE CONNS SECONDS RATE BOARD_PID
//       CONNS audience pages voting at RATE votes/s in all; the board's memory is read before
//       and after the pages connect
//   webload probe JUDGE HOST SECONDS          a judge pad's marks timed to the host console
// Results are printed as name=value pairs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QString compact(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
QJsonObject parse(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

void printPercentiles(const char* name, std::vector<qint64> us) {
    std::sort(us.begin(), us.end());
    if (us.empty()) {
        std::printf("%s_n=0\n", name);
        return;
    }
    const qint64 median = us[us.size() / 2];
    const qint64 p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    std::printf("%s_n=%zu %s_median_us=%lld %s_p99_us=%lld\n", name, us.size(), name,
                static_cast<long long>(median), name, static_cast<long long>(p99));
}

long rssKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

int echoServer(quint16 port, int seconds) {
    QWebSocketServer server(QStringLiteral("echo"), QWebSocketServer::NonSecureMode);
    if (!server.listen(QHostAddress::AnyIPv4, port))
        return 1;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&server] {
        QWebSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QWebSocket::textMessageReceived, s,
                         [s](const QString& m) { s->sendTextMessage(m); });
    });
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

// Round trips one at a time: each message goes when the answer to the last has come.
int roundTrips(const QUrl& url, int n, bool marks) {
    QWebSocket ws;
    std::vector<qint64> us;
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = 0;
    int sent = 0, contestant = 0, maxMark = 10;
    QString waiting;
    auto next = [&] {
        if (sent == n) {
            QCoreApplication::quit();
            return;
        }
        waiting = QStringLiteral("m%1x%2").arg(sent).arg(clock.nsecsElapsed());
        QJsonObject o{{"t", "mark"},
                      {"id", waiting},
                      {"n", contestant},
                      {"mark", QString::number(sent % std::max(1, maxMark) + 0)}};
        sentAt = clock.nsecsElapsed();
        ++sent;
        ws.sendTextMessage(compact(o));
    };
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = parse(text);
        if (marks && o.value("t") == QLatin1String("state") && waiting.isEmpty()) {
            contestant = o.value("contestant").toInt();
            maxMark = o.value("maxMark").toInt();
            next();
            return;
        }
        if (o.value("id").toString() != waiting)
            return;
        us.push_back((clock.nsecsElapsed() - sentAt) / 1000);
        // A pad's marks come at a judge's pace, well inside the board's limit per page; the
        // echo is paced the same way, so both are measured on a quiet connection.
        QTimer::singleShot(25, next);
    });
    if (!marks)
        QObject::connect(&ws, &QWebSocket::connected, [&] { next(); });
    ws.open(url);
    QTimer::singleShot(120000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    printPercentiles(marks ? "mark" : "echo", us);
    return static_cast<int>(us.size()) == n ? 0 : 1;
}

int flood(const QString& base, int conns, int seconds, int rate, qint64 boardPid) {
    const long rssBefore = rssKb(boardPid);
    std::vector<std::unique_ptr<QWebSocket>> pages;
    int open = 0, contestant = -1;
    qint64 sent = 0, confirmed = 0, refused = 0;
    for (int i = 0; i < conns; ++i) {
        auto ws = std::make_unique<QWebSocket>();
        QWebSocket* s = ws.get();
        QObject::connect(s, &QWebSocket::connected, [&open] { ++open; });
        QObject::connect(s, &QWebSocket::textMessageReceived, [&](const QString& text) {
            // The hot path: a confirmation is recognised without parsing JSON.
            if (text.endsWith(QLatin1String("\"t\":\"confirmed\"}")))
                ++confirmed;
            else if (text.endsWith(QLatin1String("\"t\":\"refused\"}")))
                ++refused;
            else if (contestant < 0)
                contestant = parse(text).value("contestant").toInt();
        });
        s->open(QUrl(base + QStringLiteral("/ws/audience")));
        pages.push_back(std::move(ws));
    }
    QElapsedTimer clock;
    clock.start();
    while (open < conns && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Settle, then read what the pages cost the board.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const long rssConnected = rssKb(boardPid);

    // Votes in steps of 10 ms, round the pages.
    const qint64 start = clock.elapsed();
    const qint64 total = qint64(rate) * seconds;
    QTimer pace;
    size_t at = 0;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const qint64 due = std::min(total, (clock.elapsed() - start) * rate / 1000);
        for (; sent < due; ++sent) {
            QWebSocket* s = pages[at++ % pages.size()].get();
            s->sendTextMessage(QStringLiteral("{\"t\":\"vote\",\"id\":\"v%1x\",\"n\":%2}")
                                   .arg(sent, 8, 10, QLatin1Char('0'))
                                   .arg(std::max(contestant, 0)));
        }
    });
    pace.start(10);
    while (sent < total ||
           (confirmed + refused < sent && clock.elapsed() - start < (seconds + 15) * 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 elapsedMs = clock.elapsed() - start;
    pace.stop();
    const long rssAfter = rssKb(boardPid);
    std::printf("connections=%d open=%d sent=%lld confirmed=%lld refused=%lld rate=%lld "
                "rss_before_kb=%ld rss_connected_kb=%ld rss_after_kb=%ld\n",
                conns, open, static_cast<long long>(sent), static_cast<long long>(confirmed),
                static_cast<long long>(refused),
                static_cast<long long>(confirmed * 1000 / std::max<qint64>(1, elapsedMs)),
                rssBefore, rssConnected, rssAfter);
    return confirmed == sent ? 0 : 1;
}

// A judge's marks, one every 100 ms for the given time, each timed until the host console
// shows it: run beside the flood, in a process of its own.
int probe(const QUrl& judgeUrl, const QUrl& hostUrl, int seconds) {
    QElapsedTimer clock;
    clock.start();
    int contestant = 0;
    // The judge's probe: a mark goes, and the time until the host console shows it is kept.
    QWebSocket judge, host;
    std::vector<qint64> probe;
    QString probeMark;
    qint64 probeAt = 0;
    int judgeNo = 0, probes = 0, maxMark = 10;
    QObject::connect(&judge, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = parse(text);
        if (o.value("t") == QLatin1String("refused"))
            std::fprintf(stderr, "probe refused: %s\n", qPrintable(text));
        if (o.value("t") == QLatin1String("state")) {
            judgeNo = o.value("judge").toInt();
            maxMark = std::max(1, o.value("maxMark").toInt());
        }
    });
    QObject::connect(&host, &QWebSocket::textMessageReceived, [&](const QString& text) {
        if (probeMark.isEmpty())
            return;
        const QJsonObject o = parse(text);
        const QJsonArray rows = o.value("rows").toArray();
        const int n = o.value("contestant").toInt();
        if (n < 1 || n > rows.size() || judgeNo < 1)
            return;
        const QJsonArray marks = rows[n - 1].toObject().value("marks").toArray();
        if (judgeNo <= marks.size() && marks[judgeNo - 1].toString() == probeMark) {
            probe.push_back((clock.nsecsElapsed() - probeAt) / 1000);
            probeMark.clear();
        }
    });
    judge.open(judgeUrl);
    host.open(hostUrl);
    QTimer probeTimer;
    QObject::connect(&probeTimer, &QTimer::timeout, [&] {
        if (!probeMark.isEmpty() || judge.state() != QAbstractSocket::ConnectedState)
            return;
        // Each probe's mark differs from the last, so the host sees a change.
        probeMark = QString::number(probes % maxMark) + QStringLiteral(".5");
        ++probes;
        probeAt = clock.nsecsElapsed();
        judge.sendTextMessage(
            compact({{"t", "mark"},
                     {"id", QStringLiteral("probe%1").arg(probes, 6, 10, QLatin1Char('0'))},
                     {"n", contestant},
                     {"mark", probeMark}}));
    });

    QObject::connect(&judge, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = parse(text);
        if (o.value("t") == QLatin1String("state"))
            contestant = o.value("contestant").toInt();
    });
    probeTimer.start(100);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    printPercentiles("probe", probe);
    return probe.empty() ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString mode = a.value(1);
    if (mode == QLatin1String("echo-server") && a.size() == 4)
        return echoServer(static_cast<quint16>(a[2].toUInt()), a[3].toInt());
    if (mode == QLatin1String("echo-rtt") && a.size() == 4)
        return roundTrips(QUrl(a[2]), a[3].toInt(), false);
    if (mode == QLatin1String("marks") && a.size() == 4)
        return roundTrips(QUrl(a[2]), a[3].toInt(), true);
    if (mode == QLatin1String("flood") && a.size() == 7)
        return flood(a[2], a[3].toInt(), a[4].toInt(), a[5].toInt(), a[6].toLongLong());
    if (mode == QLatin1String("probe") && a.size() == 5)
        return probe(QUrl(a[2]), QUrl(a[3]), a[4].toInt());
    std::fprintf(stderr, "usage: see the top of webload.cpp\n");
    return 2;
}
