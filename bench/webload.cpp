// The browser terminals' load generator: WebSocket clients as the pages are, without browsers.
//   webload echo-server PORT SECONDS          a bare WebSocket echo, the round trip's limit
//   webload echo-rtt URL N                    N round trips through it
//   webload marks URL N                       a judge pad: N marks, each until confirmed
//   webload sheetmarks URL N                  the same with the board's scoring sheet, whole
//   webload flood BASE CONNS SECONDS RATE BOARD_PID [HOST_PATH]
//       CONNS audience pages voting at RATE votes/s in all; the board's memory is read before
//       and after the pages connect; the pace offered and the pace kept are each measured
//       from the first vote to the last. The pages are plain sockets (rawflood.cpp), as cheap
//       as a client can be, since they share the board's cores. With the host console's path
//       (/ws/host/TOKEN), the standings are switched on for the pages before the votes and the
//       host computes halfway: each page's time from the compute until its standings came
//   webload probe JUDGE HOST SECONDS [BOARD_IP]
//       a judge pad's marks timed to the host console and to the pad's confirmation; with
//       BOARD_IP, also to the contestant update a UDP host terminal joined to the board hears
//   webload crowd BASE CONNS BOARD_PID JUDGE
//       CONNS audience pages opened at once, each served, refused as full (close code 1013)
//       or failed; then whether a judge's pad is still served
//   webload storm BASE CONNS BOARD_PID SECONDS
//       CONNS pages; the board is stopped, each page votes, and the board is killed: the
//       pages reconnect as the pages do and resend, until all are back and confirmed
//   webload soak BASE CONNS SECONDS BOARD_PID JUDGE
//       waves of CONNS pages that connect, vote and go, while a judge's pad marks; the
//       board's memory and open files after a first wave and at the end
//   webload clock BASE CONNS SECONDS HOST
//       CONNS audience pages showing the clock as the pages' script does, each on a clock of
//       its own up to 5 s off; the host starts the clock, and every page's shown remaining
//       time is sampled against the board's clock for SECONDS (clockpages.cpp)
//   webload clock-start HOST                  the clock set to 99:59 and started
// Results are printed as name=value pairs.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTimer>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include "clockpages.h"
#include "rawflood.h"
#include <algorithm>
#include <cmath>
#include <csignal>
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

int openFiles(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

qint64 epochMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Runs the event loop until the condition holds or the time is up.
template <typename Condition> bool spin(Condition done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void pause(int ms) {
    spin([] { return false; }, ms);
}

QString voteText(const QString& id, int contestant, bool resend = false) {
    return QStringLiteral("{\"t\":\"vote\",\"id\":\"%1\",\"n\":%2%3}")
        .arg(id)
        .arg(std::max(contestant, 0))
        .arg(resend ? QStringLiteral(",\"resend\":true") : QString());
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

// Round trips one at a time: each message goes when the answer to the last has come. With
// sheet, a pad's whole scoring sheet each time: a value for each criterion the pad's state
// lists, a whole mark that changes from one sheet to the next (a sheet of steps of 1 or 0.5
// and highest marks of at least 9 takes them all).
int roundTrips(const QUrl& url, int n, bool marks, bool sheet = false) {
    QWebSocket ws;
    std::vector<qint64> us;
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = 0;
    int sent = 0, contestant = 0, maxMark = 10, criteria = 0;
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
        if (sheet) {
            QJsonArray values;
            for (int k = 0; k < criteria; ++k)
                values.append(QString::number((sent + k) % 10));
            o = QJsonObject{{"t", "sheet"}, {"id", waiting}, {"n", contestant}, {"values", values}};
        }
        sentAt = clock.nsecsElapsed();
        ++sent;
        ws.sendTextMessage(compact(o));
    };
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = parse(text);
        if (marks && o.value("t") == QLatin1String("state") && waiting.isEmpty()) {
            contestant = o.value("contestant").toInt();
            maxMark = o.value("maxMark").toInt();
            criteria = static_cast<int>(o.value("criteria").toArray().size());
            if (sheet && criteria == 0) {
                std::fprintf(stderr, "the pad has no scoring sheet\n");
                QCoreApplication::exit(1);
                return;
            }
            next();
            return;
        }
        if (o.value("id").toString() != waiting)
            return;
        // A sheet the board refused would time its refusal, not the mark.
        if (sheet && o.value("t") != QLatin1String("confirmed")) {
            std::fprintf(stderr, "a sheet was refused: %s\n", qPrintable(text));
            QCoreApplication::exit(1);
            return;
        }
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

int flood(const QString& base, int conns, int seconds, int rate, qint64 boardPid,
          const QString& hostPath) {
    const long rssBefore = rssKb(boardPid);
    long rssConnected = 0;
    const FloodResult r = rawFlood(
        base, conns, seconds, rate, [&] { rssConnected = rssKb(boardPid); }, hostPath);
    if (!hostPath.isEmpty()) {
        // A page that never had them counts as the slowest.
        std::vector<qint64> us;
        int missing = 0;
        for (const qint64 ms : r.standingsMs) {
            missing += ms < 0 ? 1 : 0;
            us.push_back(ms < 0 ? 3'600'000'000 : ms * 1000);
        }
        std::printf("standings_on=%d standings_missing=%d ", r.standingsOn ? 1 : 0, missing);
        printPercentiles("standings", us);
    }
    const long rssAfter = rssKb(boardPid);
    // The pace offered, and the pace the board kept: votes over the time from the first to
    // the last, on each side, so that the round trip itself is not counted against the board,
    // while a backlog that grows is.
    const qint64 offered = (r.sent - 1) * 1000 / std::max<qint64>(1, r.lastSentMs - r.firstSentMs);
    const qint64 kept =
        (r.confirmed - 1) * 1000 / std::max<qint64>(1, r.lastConfirmedMs - r.firstConfirmedMs);
    std::printf("connections=%d open=%d sent=%lld confirmed=%lld refused=%lld rate=%lld "
                "offered_rate=%lld kept_rate=%lld last_after_ms=%lld "
                "rss_before_kb=%ld rss_connected_kb=%ld rss_after_kb=%ld\n",
                conns, r.open, static_cast<long long>(r.sent), static_cast<long long>(r.confirmed),
                static_cast<long long>(r.refused),
                static_cast<long long>(r.confirmed * 1000 / std::max<qint64>(1, r.elapsedMs)),
                static_cast<long long>(offered), static_cast<long long>(kept),
                static_cast<long long>(r.lastConfirmedMs - r.lastSentMs), rssBefore, rssConnected,
                rssAfter);
    return r.confirmed == r.sent ? 0 : 1;
}

// A judge's marks, one every 100 ms for the given time, each timed until the host console
// shows it, until the pad's confirmation, and (with a board address) until a UDP host
// terminal joined to the board hears the contestant update that follows a mark: run beside
// the flood, in a process of its own.
int probe(const QUrl& judgeUrl, const QUrl& hostUrl, int seconds, const QString& boardIp) {
    QElapsedTimer clock;
    clock.start();
    int contestant = 0;
    QWebSocket judge, host;
    QUdpSocket udpHost;
    const bool udp = !boardIp.isEmpty();
    std::vector<qint64> toHost, toConfirm, toUdp;
    QString probeMark, probeId;
    bool waitHost = false, waitConfirm = false, waitUdp = false;
    qint64 probeAt = 0;
    int judgeNo = 0, probes = 0, maxMark = 10, lost = 0;
    const auto elapsedUs = [&] { return (clock.nsecsElapsed() - probeAt) / 1000; };
    QObject::connect(&judge, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = parse(text);
        if (o.value("t") == QLatin1String("refused"))
            std::fprintf(stderr, "probe refused: %s\n", qPrintable(text));
        if (o.value("t") == QLatin1String("state")) {
            judgeNo = o.value("judge").toInt();
            maxMark = std::max(1, o.value("maxMark").toInt());
            contestant = o.value("contestant").toInt();
        }
        if (waitConfirm && o.value("t") == QLatin1String("confirmed") &&
            o.value("id").toString() == probeId) {
            toConfirm.push_back(elapsedUs());
            waitConfirm = false;
        }
    });
    QObject::connect(&host, &QWebSocket::textMessageReceived, [&](const QString& text) {
        if (!waitHost)
            return;
        const QJsonObject o = parse(text);
        const QJsonArray rows = o.value("rows").toArray();
        const int n = o.value("contestant").toInt();
        if (n < 1 || n > rows.size() || judgeNo < 1)
            return;
        const QJsonArray marks = rows[n - 1].toObject().value("marks").toArray();
        if (judgeNo <= marks.size() && marks[judgeNo - 1].toString() == probeMark) {
            toHost.push_back(elapsedUs());
            waitHost = false;
        }
    });
    if (udp) {
        // 主持人:修改选手: in GBK, the update a host terminal gets after every mark.
        static const QByteArray update = QByteArray::fromHex("d6f7b3d6c8cb3ad0deb8c4d1a1cad63a");
        udpHost.bind(QHostAddress::AnyIPv4, 23532,
                     QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        QObject::connect(&udpHost, &QUdpSocket::readyRead, [&] {
            while (udpHost.hasPendingDatagrams()) {
                const QByteArray d = udpHost.receiveDatagram().data();
                if (waitUdp && d.startsWith(update)) {
                    toUdp.push_back(elapsedUs());
                    waitUdp = false;
                }
            }
        });
        // 主持人:请求加入, as a host terminal joins.
        udpHost.writeDatagram(QByteArray::fromHex("d6f7b3d6c8cb3ac7ebc7f3bcd3c8eb"),
                              QHostAddress(boardIp), 23532);
    }
    judge.open(judgeUrl);
    host.open(hostUrl);
    QTimer probeTimer;
    QObject::connect(&probeTimer, &QTimer::timeout, [&] {
        const bool waiting = waitHost || waitConfirm || waitUdp;
        if (judge.state() != QAbstractSocket::ConnectedState ||
            (waiting && clock.nsecsElapsed() - probeAt < 2'000'000'000))
            return;
        lost += waiting ? 1 : 0;
        // Each probe's mark differs from the last, so the host sees a change.
        probeMark = QString::number(probes % maxMark) + QStringLiteral(".5");
        probeId = QStringLiteral("probe%1").arg(probes, 6, 10, QLatin1Char('0'));
        ++probes;
        waitHost = waitConfirm = true;
        waitUdp = udp;
        probeAt = clock.nsecsElapsed();
        judge.sendTextMessage(
            compact({{"t", "mark"}, {"id", probeId}, {"n", contestant}, {"mark", probeMark}}));
    });
    probeTimer.start(100);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    printPercentiles("probe", toHost);
    printPercentiles("confirm", toConfirm);
    if (udp)
        printPercentiles("udp", toUdp);
    std::printf("probe_lost=%d\n", lost);
    return toHost.empty() ? 1 : 0;
}

// A large auditorium: every page opened at once. Each is served (its first snapshot came and
// it stayed open), refused as the board documents it past its maximum (closed with 1013 and
// 人数已满), or failed (anything else, or nothing within the time).
int crowd(const QString& base, int conns, qint64 boardPid, const QUrl& judgeUrl) {
    const long rssBefore = rssKb(boardPid);
    enum Fate { Waiting, Served, Refused, Failed };
    std::vector<Fate> fate(size_t(conns), Waiting);
    std::vector<std::unique_ptr<QWebSocket>> pages;
    const QString full = QString::fromUtf8("人数已满");
    int undecided = conns;
    for (int i = 0; i < conns; ++i) {
        auto ws = std::make_unique<QWebSocket>();
        QWebSocket* s = ws.get();
        const size_t at = size_t(i);
        QObject::connect(s, &QWebSocket::textMessageReceived, [&, at] {
            if (fate[at] == Waiting) {
                fate[at] = Served;
                --undecided;
            }
        });
        QObject::connect(s, &QWebSocket::disconnected, [&, s, at] {
            const bool refused =
                s->closeCode() == QWebSocketProtocol::CloseCode(1013) && s->closeReason() == full;
            if (fate[at] == Waiting)
                --undecided;
            // A served page that is dropped later counts as failed.
            fate[at] = refused && fate[at] == Waiting ? Refused : Failed;
        });
        s->open(QUrl(base + QStringLiteral("/ws/audience")));
        pages.push_back(std::move(ws));
    }
    spin([&] { return undecided == 0; }, 30000);
    pause(2000); // refusals and drops settle
    const long rssConnected = rssKb(boardPid);
    const int files = openFiles(boardPid);
    QWebSocket judge;
    bool judgeServed = false;
    QObject::connect(&judge, &QWebSocket::textMessageReceived, [&](const QString& text) {
        judgeServed = judgeServed || parse(text).value("t") == QLatin1String("state");
    });
    judge.open(judgeUrl);
    spin([&] { return judgeServed; }, 10000);
    const auto count = [&](Fate f) { return std::count(fate.begin(), fate.end(), f); };
    std::printf("pages=%d served=%ld refused=%ld failed=%ld judge_served=%d rss_before_kb=%ld "
                "rss_connected_kb=%ld board_files=%d\n",
                conns, long(count(Served)), long(count(Refused)),
                long(count(Failed) + count(Waiting)), judgeServed ? 1 : 0, rssBefore, rssConnected,
                files);
    return 0;
}

// One page as the pages' own script keeps it: it reconnects after a jittered, growing delay
// and, once open, sends again what is still unconfirmed.
struct Page {
    std::unique_ptr<QWebSocket> ws = std::make_unique<QWebSocket>();
    QString pendingVote; // its id, until confirmed
    int attempt = 0;
    int opens = 0;
    bool stateSeen = false;
    bool retrying = false;
    bool back = false; // served again after the board was killed
};

int retryDelayMs(int attempt) {
    const double base = std::min(8000.0, 500.0 * std::pow(2.0, attempt));
    return int(base * (0.75 + QRandomGenerator::global()->generateDouble() * 0.5));
}

// The board is stopped with every page open, each page votes, and the board is killed: the
// votes are unconfirmed. The script starts it again; each page comes back and resends.
int storm(const QString& base, int conns, qint64 boardPid, int seconds) {
    std::vector<Page> pages(static_cast<size_t>(conns));
    int contestant = -1, back = 0, confirmed = 0, refused = 0;
    bool killed = false;
    qint64 lastBackMs = 0, lastConfirmedMs = 0;
    const QUrl url(base + QStringLiteral("/ws/audience"));
    for (Page& p : pages) {
        QWebSocket* s = p.ws.get();
        Page* page = &p;
        QObject::connect(s, &QWebSocket::connected, [&, s, page] {
            page->attempt = 0;
            if (++page->opens > 1 && !page->pendingVote.isEmpty())
                s->sendTextMessage(voteText(page->pendingVote, contestant, true));
        });
        QObject::connect(s, &QWebSocket::textMessageReceived, [&, page](const QString& text) {
            const QJsonObject o = parse(text);
            const QString t = o.value("t").toString();
            if (t == QLatin1String("state")) {
                if (contestant < 0)
                    contestant = o.value("contestant").toInt();
                if (killed && !page->back) {
                    page->back = true;
                    ++back;
                    lastBackMs = epochMs();
                }
                page->stateSeen = true;
            } else if ((t == QLatin1String("confirmed") || t == QLatin1String("refused")) &&
                       o.value("id").toString() == page->pendingVote) {
                page->pendingVote.clear();
                ++(t == QLatin1String("confirmed") ? confirmed : refused);
                lastConfirmedMs = epochMs();
            }
        });
        // A failed attempt ends as a dropped connection does: another comes after a while.
        const auto retry = [s, page, url] {
            page->stateSeen = false;
            if (page->retrying)
                return;
            page->retrying = true;
            QTimer::singleShot(retryDelayMs(page->attempt++), s, [s, page, url] {
                page->retrying = false;
                s->open(url);
            });
        };
        QObject::connect(s, &QWebSocket::disconnected, retry);
        QObject::connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         [s, retry] {
                             if (s->state() == QAbstractSocket::UnconnectedState)
                                 retry();
                         });
        s->open(url);
    }
    const auto served = [&] {
        return int(
            std::count_if(pages.begin(), pages.end(), [](const Page& p) { return p.stateSeen; }));
    };
    spin([&] { return served() == conns && contestant >= 0; }, 30000);
    const int openBefore = served();
    ::kill(pid_t(boardPid), SIGSTOP);
    for (int i = 0; i < conns; ++i) {
        pages[size_t(i)].pendingVote = QStringLiteral("st%1x").arg(i, 6, 10, QLatin1Char('0'));
        pages[size_t(i)].ws->sendTextMessage(voteText(pages[size_t(i)].pendingVote, contestant));
    }
    for (Page& p : pages)
        p.ws->flush();
    pause(500);
    killed = true;
    ::kill(pid_t(boardPid), SIGKILL);
    std::printf("killed\n");
    std::fflush(stdout);
    spin([&] { return back == conns && confirmed + refused == conns; }, seconds * 1000);
    std::printf("pages=%d open_before=%d back=%d confirmed=%d refused=%d last_back_epoch_ms=%lld "
                "last_confirmed_epoch_ms=%lld\n",
                conns, openBefore, back, confirmed, refused, static_cast<long long>(lastBackMs),
                static_cast<long long>(lastConfirmedMs));
    return back == conns && confirmed == conns ? 0 : 1;
}

// Waves of pages that come, vote and go (half closing, half dropping the connection), while
// a judge's pad marks four times a second. The board's memory and open files are read after
// the first wave, as the baseline, and at the end, each once the pages are gone.
int soak(const QString& base, int conns, int seconds, qint64 boardPid, const QUrl& judgeUrl) {
    qint64 votesSent = 0, votesConfirmed = 0, marksSent = 0, marksConfirmed = 0;
    int contestant = 0, maxMark = 10, waves = 0;
    QWebSocket judge;
    QObject::connect(&judge, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = parse(text);
        if (o.value("t") == QLatin1String("state")) {
            contestant = o.value("contestant").toInt();
            maxMark = std::max(1, o.value("maxMark").toInt());
        } else if (o.value("t") == QLatin1String("confirmed")) {
            ++marksConfirmed;
        }
    });
    judge.open(judgeUrl);
    QTimer marking;
    QObject::connect(&marking, &QTimer::timeout, [&] {
        if (judge.state() != QAbstractSocket::ConnectedState)
            return;
        judge.sendTextMessage(
            compact({{"t", "mark"},
                     {"id", QStringLiteral("soak%1").arg(marksSent, 6, 10, QLatin1Char('0'))},
                     {"n", contestant},
                     {"mark", QString::number(marksSent % maxMark) + ".5"}}));
        ++marksSent;
    });
    spin([&] { return judge.state() == QAbstractSocket::ConnectedState; }, 10000);
    marking.start(250);

    // One wave: the pages open, each votes twice a second apart once served, and all go.
    const auto wave = [&] {
        std::vector<std::unique_ptr<QWebSocket>> pages;
        qint64 sent = 0, confirmed = 0;
        for (int i = 0; i < conns; ++i) {
            auto ws = std::make_unique<QWebSocket>();
            QWebSocket* s = ws.get();
            QObject::connect(s, &QWebSocket::textMessageReceived, [&, s, i](const QString& text) {
                if (text.endsWith(QLatin1String("\"t\":\"confirmed\"}"))) {
                    ++confirmed;
                    return;
                }
                if (s->property("voted").toBool())
                    return;
                s->setProperty("voted", true);
                for (int k = 0; k < 2; ++k) {
                    const QString id = QStringLiteral("wave%1p%2v%3")
                                           .arg(waves, 3, 10, QLatin1Char('0'))
                                           .arg(i, 5, 10, QLatin1Char('0'))
                                           .arg(k);
                    QTimer::singleShot(k * 1000, s, [s, id, &contestant, &sent] {
                        s->sendTextMessage(voteText(id, contestant));
                        ++sent;
                    });
                }
            });
            s->open(QUrl(base + QStringLiteral("/ws/audience")));
            pages.push_back(std::move(ws));
        }
        pause(3000);
        spin([&] { return sent == 2 * qint64(conns) && confirmed == sent; }, 10000);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i % 2)
                pages[i]->abort();
            else
                pages[i]->close();
        }
        pause(1000);
        pages.clear();
        votesSent += sent;
        votesConfirmed += confirmed;
        ++waves;
    };
    QElapsedTimer clock;
    clock.start();
    wave();
    pause(3000);
    const long rssBase = rssKb(boardPid);
    const int filesBase = openFiles(boardPid);
    while (clock.elapsed() < qint64(seconds) * 1000)
        wave();
    marking.stop();
    pause(3000);
    const long rssEnd = rssKb(boardPid);
    const int filesEnd = openFiles(boardPid);
    std::printf("waves=%d votes_sent=%lld votes_confirmed=%lld marks_sent=%lld "
                "marks_confirmed=%lld rss_base_kb=%ld rss_end_kb=%ld files_base=%d files_end=%d\n",
                waves, static_cast<long long>(votesSent), static_cast<long long>(votesConfirmed),
                static_cast<long long>(marksSent), static_cast<long long>(marksConfirmed), rssBase,
                rssEnd, filesBase, filesEnd);
    return votesConfirmed == votesSent && marksConfirmed == marksSent ? 0 : 1;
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
    if (mode == QLatin1String("sheetmarks") && a.size() == 4)
        return roundTrips(QUrl(a[2]), a[3].toInt(), true, true);
    if (mode == QLatin1String("marks") && a.size() == 4)
        return roundTrips(QUrl(a[2]), a[3].toInt(), true);
    if (mode == QLatin1String("flood") && (a.size() == 7 || a.size() == 8))
        return flood(a[2], a[3].toInt(), a[4].toInt(), a[5].toInt(), a[6].toLongLong(), a.value(7));
    if (mode == QLatin1String("probe") && (a.size() == 5 || a.size() == 6))
        return probe(QUrl(a[2]), QUrl(a[3]), a[4].toInt(), a.value(5));
    if (mode == QLatin1String("crowd") && a.size() == 6)
        return crowd(a[2], a[3].toInt(), a[4].toLongLong(), QUrl(a[5]));
    if (mode == QLatin1String("storm") && a.size() == 6)
        return storm(a[2], a[3].toInt(), a[4].toLongLong(), a[5].toInt());
    if (mode == QLatin1String("soak") && a.size() == 7)
        return soak(a[2], a[3].toInt(), a[4].toInt(), a[5].toLongLong(), QUrl(a[6]));
    if (mode == QLatin1String("clock") && a.size() == 6)
        return clockPages(a[2], a[3].toInt(), a[4].toInt(), QUrl(a[5]));
    if (mode == QLatin1String("clock-start") && a.size() == 3)
        return clockStart(QUrl(a[2]));
    std::fprintf(stderr, "usage: see the top of webload.cpp\n");
    return 2;
}
