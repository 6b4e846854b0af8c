// The clock's pages for the load generator: audience pages that show the performance clock as
// the pages' script does (terminals/web/pages/clock.js), each on its own clock set off from
// the board's by up to 5 s either way.
#include "clockpages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstExchanges = 5; // as the pages' script: a few when the socket opens
constexpr int kExchangeGapMs = 150;
constexpr int kAgainMs = 20000; // and one now and then
constexpr int kSampleMs = 100;
constexpr qint64 kTargetMs = 100;

QString compact(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The clock as a page is told it, and the rule every screen shows it by (contest/clock.h).
struct Clock {
    double dur = 0, warn = 0, since = 0, used = 0;
    bool run = false, stop = false, known = false;
    double remaining(double now) const {
        double u = used + (run ? std::max(0.0, now - since) : 0.0);
        if (stop)
            u = std::min(u, dur);
        return dur - u;
    }
};

QString clockText(double remaining) {
    const bool over = remaining < 0;
    const qint64 seconds =
        over ? qint64(std::floor(-remaining / 1000)) : qint64(std::ceil(remaining / 1000));
    return QStringLiteral("%1%2:%3")
        .arg(over ? QStringLiteral("+") : QString())
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

struct Page {
    QWebSocket ws;
    double skewMs = 0;
    double asked = -1;
    int exchanges = 0;
    double bestDelay = std::numeric_limits<double>::infinity();
    double offset = 0; // board ms = own ms + offset
    Clock clock;
    QTimer next;
};

} // namespace

int clockPages(const QString& base, int conns, int seconds, const QUrl& hostUrl) {
    QElapsedTimer monotonic;
    monotonic.start();
    const qint64 startEpoch = QDateTime::currentMSecsSinceEpoch();
    // A page's own clock: monotonic, and wrong by its skew.
    const auto ownMs = [&](const Page& p) {
        return double(startEpoch) + double(monotonic.nsecsElapsed()) / 1e6 + p.skewMs;
    };
    std::vector<std::unique_ptr<Page>> pages;
    int open = 0, estimated = 0, told = 0;
    for (int i = 0; i < conns; ++i) {
        auto page = std::make_unique<Page>();
        Page* p = page.get();
        p->skewMs = QRandomGenerator::global()->bounded(10001) - 5000;
        p->next.setSingleShot(true);
        const auto exchange = [p, ownMs] {
            if (p->ws.state() != QAbstractSocket::ConnectedState)
                return;
            p->asked = ownMs(*p);
            p->ws.sendTextMessage(
                compact({{"t", "time"}, {"c", QString::number(p->asked, 'f', 3).toDouble()}}));
            p->next.start(kAgainMs);
        };
        QObject::connect(&p->next, &QTimer::timeout, exchange);
        QObject::connect(&p->ws, &QWebSocket::connected, [&open, exchange] {
            ++open;
            exchange();
        });
        QObject::connect(&p->ws, &QWebSocket::textMessageReceived, [&, p](const QString& text) {
            const double now = ownMs(*p);
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            const QString t = o.value("t").toString();
            if (t == QLatin1String("time")) {
                const double c = o.value("c").toDouble();
                if (std::abs(c - p->asked) > 0.01)
                    return;
                const double delay = now - c;
                if (delay <= p->bestDelay) {
                    p->bestDelay = delay;
                    p->offset = o.value("b").toDouble() + delay / 2 - now;
                }
                if (++p->exchanges == kFirstExchanges)
                    ++estimated;
                p->next.start(p->exchanges < kFirstExchanges ? kExchangeGapMs : kAgainMs);
            } else if (t == QLatin1String("state") && o.value("clock").isObject()) {
                const QJsonObject c = o.value("clock").toObject();
                const bool wasRunning = p->clock.run;
                p->clock = {c.value("dur").toDouble(),
                            c.value("warn").toDouble(),
                            c.value("since").toDouble(),
                            c.value("used").toDouble(),
                            c.value("run").toBool(),
                            c.value("zero").toInt() == 1,
                            true};
                told += (p->clock.run ? 1 : 0) - (wasRunning ? 1 : 0);
            }
        });
        p->ws.open(QUrl(base + QStringLiteral("/ws/audience")));
        pages.push_back(std::move(page));
        // A hall's phones come in over seconds, not in one instant.
        if (i % 100 == 99)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const auto spin = [](auto done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    spin([&] { return estimated == conns; }, 60000);

    QWebSocket host;
    int answered = 0;
    QObject::connect(&host, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        if (o.value("t") == QLatin1String("confirmed"))
            ++answered;
        else if (o.value("t") == QLatin1String("refused"))
            std::fprintf(stderr, "the host was refused: %s\n", qPrintable(text));
    });
    host.open(hostUrl);
    spin([&] { return host.state() == QAbstractSocket::ConnectedState; }, 10000);
    const auto command = [&](const char* what, const char* id) {
        QJsonObject o{{"t", "clock"}, {"do", what}, {"id", QString::fromLatin1(id)}};
        if (QByteArrayView(what) == "set")
            o.insert("dur", "99:59");
        const int before = answered;
        host.sendTextMessage(compact(o));
        spin([&] { return answered > before; }, 10000);
    };
    command("set", "clockbench-set");
    command("start", "clockbench-start");
    spin([&] { return told == conns; }, 20000);

    // Every page's shown remaining time against the board's, sampled together.
    std::vector<qint64> errorUs;
    qint64 off = 0;
    QElapsedTimer sampling;
    sampling.start();
    while (sampling.elapsed() < seconds * 1000) {
        for (const auto& p : pages) {
            if (!p->clock.known || p->exchanges == 0)
                continue;
            const double boardNow = double(QDateTime::currentMSecsSinceEpoch());
            const double shownNow = ownMs(*p) + p->offset;
            const double shown = p->clock.remaining(shownNow);
            const double board = p->clock.remaining(boardNow);
            errorUs.push_back(qint64(std::abs(shown - board) * 1000));
            // The text shown is one the board shows within the target of this moment.
            const QString text = clockText(shown);
            if (text != clockText(p->clock.remaining(boardNow - kTargetMs)) &&
                text != clockText(p->clock.remaining(boardNow + kTargetMs)) &&
                text != clockText(board))
                ++off;
        }
        spin([] { return false; }, kSampleMs);
    }

    // Paused: the same value on every page, whatever its clock says.
    command("pause", "clockbench-pause");
    spin([&] { return told == 0; }, 20000);
    QString pausedText;
    int pausedSame = 1;
    for (const auto& p : pages) {
        const QString text = clockText(p->clock.remaining(ownMs(*p) + p->offset));
        if (pausedText.isEmpty())
            pausedText = text;
        pausedSame = pausedSame && text == pausedText;
    }

    std::sort(errorUs.begin(), errorUs.end());
    const auto at = [&](double q) {
        return errorUs.empty()
                   ? qint64(-1)
                   : errorUs[std::min(errorUs.size() - 1, size_t(double(errorUs.size()) * q))];
    };
    double worstDelay = 0;
    for (const auto& p : pages)
        worstDelay = std::max(worstDelay, std::isfinite(p->bestDelay) ? p->bestDelay : 1e9);
    std::printf("clock_pages=%d clock_open=%d clock_estimated=%d clock_told=%d clock_n=%zu "
                "clock_median_us=%lld clock_p99_us=%lld clock_max_us=%lld clock_off=%lld "
                "clock_paused_same=%d clock_worst_delay_ms=%.1f\n",
                conns, open, estimated, int(pages.size()) - 0, errorUs.size(),
                static_cast<long long>(at(0.5)), static_cast<long long>(at(0.99)),
                static_cast<long long>(errorUs.empty() ? -1 : errorUs.back()),
                static_cast<long long>(off), pausedSame, worstDelay);
    return estimated == conns && !errorUs.empty() ? 0 : 1;
}

int clockStart(const QUrl& hostUrl) {
    QWebSocket host;
    int answered = 0;
    QObject::connect(&host, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        answered += o.value("t") == QLatin1String("confirmed") ? 1 : 0;
    });
    QObject::connect(&host, &QWebSocket::connected, [&] {
        host.sendTextMessage(
            compact({{"t", "clock"}, {"do", "set"}, {"dur", "99:59"}, {"id", "clockrun-set"}}));
        host.sendTextMessage(compact({{"t", "clock"}, {"do", "start"}, {"id", "clockrun-start"}}));
    });
    host.open(hostUrl);
    QElapsedTimer t;
    t.start();
    while (answered < 2 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("clock_started=%d\n", answered == 2 ? 1 : 0);
    return answered == 2 ? 0 : 1;
}
