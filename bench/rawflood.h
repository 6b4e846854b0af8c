#pragma once
// The flood's audience pages without a WebSocket library (rawflood.cpp).
#include <QString>
#include <functional>
#include <vector>

struct FloodResult {
    int open = 0;
    qint64 sent = 0, confirmed = 0, refused = 0;
    // From the flood's start: the first and last vote sent and confirmed, and the end.
    qint64 firstSentMs = -1, lastSentMs = -1, firstConfirmedMs = -1, lastConfirmedMs = -1;
    qint64 elapsedMs = 0;
    // With the host's page: standings switched on before the votes, and each page's time from
    // the host's compute in the middle of the flood until the standings reached it (-1: never).
    bool standingsOn = false;
    qint64 computeSentMs = -1;
    std::vector<qint64> standingsMs;
};

// CONNS pages at BASE (ws://address:port) open their WebSocket; once all are served,
// connectedHook() runs, then they vote at RATE votes a second in all for SECONDS, and wait for
// the answers (15 s at most). With hostPath (/ws/host/TOKEN) the host's console switches the
// audience's standings on before the votes and computes halfway through them.
FloodResult rawFlood(const QString& base, int conns, int seconds, int rate,
                     const std::function<void()>& connectedHook, const QString& hostPath = {});
