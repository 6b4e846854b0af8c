#pragma once
// One open page: a browser tab that keeps a WebSocket to the board. The sessions keep what
// they need to route its commands, throttle it and record who sent them; the publisher keeps
// the snapshots it was sent.
#include "terminals/web/pagecodec.h"
#include "terminals/web/websocket.h"

#include <QDateTime>
#include <QString>

namespace sb {

inline qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

struct PageSession {
    WebSocketConnection* connection = nullptr;
    PageRole role = PageRole::Audience;
    int judge = 0;      // a judge pad's column, from 1
    bool paced = false; // its snapshots are coalesced, a few a second (its route says)

    // The publisher's.
    QString sent;    // the last snapshot written
    QString pending; // the newest one, held while the page has not taken what it was sent

    // The sessions'.
    QString address;
    QString device; // an audience device: its cookie and its address
    QString source; // who, for the record
    double budget = 0;
    qint64 budgetMs = 0;
    int strikes = 0;
    qint64 lastHeardMs = 0;

    // Answers go at once, ahead of snapshots: they are few, and a page waits for them.
    void answer(const QString& text) const {
        connection->sendTextMessage(text);
        connection->flush();
    }
    void answer(const QByteArray& utf8) const {
        connection->sendUtf8Text(utf8);
        connection->flush();
    }
};

} // namespace sb
