#pragma once
// What the browser terminals' sessions keep of each page.
#include "terminals/web/websocket.h"
#include "terminals/web/webterminals.h"

#include <QDateTime>

namespace sb {

inline qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

struct WebTerminals::Page {
    Reader reader; // its socket, its role and its snapshots
    QString address;
    QString device; // an audience device: its cookie and its address
    QString source; // who, for the record
    double budget = kBurst;
    qint64 budgetMs = 0;
    int strikes = 0;
    qint64 lastHeardMs = 0;

    WebSocketLink* link() const { return reader.link; }
    PageRole role() const { return reader.role; }
    int judge() const { return reader.judge; }
    // Answers go at once, ahead of snapshots: they are few, and a page waits for them.
    void answer(const QString& text) const {
        link()->sendTextMessage(text);
        link()->flush();
    }
    void answer(const QByteArray& utf8) const {
        link()->sendUtf8Text(utf8);
        link()->flush();
    }
};

} // namespace sb
