#pragma once
// The flood's audience pages without a WebSocket library (rawflood.cpp).
#include <QString>
#include <functional>

struct FloodResult {
    int open = 0;
    qint64 sent = 0, confirmed = 0, refused = 0;
    // From the flood's start: the first and last vote sent and confirmed, and the end.
    qint64 firstSentMs = -1, lastSentMs = -1, firstConfirmedMs = -1, lastConfirmedMs = -1;
    qint64 elapsedMs = 0;
};

// CONNS pages at BASE (ws://address:port) open their WebSocket; once all are served,
// connectedHook() runs, then they vote at RATE votes a second in all for SECONDS, and wait for
// the answers (15 s at most).
FloodResult rawFlood(const QString& base, int conns, int seconds, int rate,
                     const std::function<void()>& connectedHook);
