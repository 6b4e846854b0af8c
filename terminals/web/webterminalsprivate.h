#pragma once
// What the browser terminals' adapter keeps of each page and of each command it took.
#include "terminals/web/websocket.h"
#include "terminals/web/webterminals.h"

#include <QDateTime>
#include <QJsonDocument>

namespace sb {

inline qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// What goes to a page: one JSON object as compact UTF-8 text.
inline QString compactJson(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

struct WebTerminals::Client {
    WebSocketLink* socket = nullptr;
    Role role = Role::Audience;
    int judge = 0;
    QString address;
    QString device; // an audience device: its cookie and its address
    QString source; // who, for the record
    double budget = kBurst;
    qint64 budgetMs = 0;
    int strikes = 0;
    qint64 lastHeardMs = 0;
};

// A command taken from a page, applied with the others that arrived together.
struct WebTerminals::Queued {
    Client* client = nullptr; // null once its page has gone: the command still counts
    Command command;
    QByteArray wire; // the terminal's datagram that means the same, for the record
    QByteArray id;
    bool repeat = false;
    int contestant = -1; // the contestant the page showed, when it matters
    bool isMark = false;
};

} // namespace sb
