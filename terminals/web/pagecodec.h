#pragma once
// A page's messages both ways: the JSON a page sends, as the engine's command and the
// terminal's datagram that means the same; and the board's answers, as JSON. Each message is
// checked here once, against its role's row of the table. Pure: what depends on the contest
// at the moment a command is applied is checked where it is applied.
#include "contest/commands.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <variant>

namespace sb {

// Who a page is: each role has its own commands and its own snapshot.
enum class PageRole { Host, Judge, Audience, Viewer }; // Viewer: /board and /overlay, read-only

// A command taken from a page.
struct PageCommand {
    QByteArray id;
    bool repeat = false; // sent again after a lost answer
    Command command;
    // The terminal's datagram that means the same, for the record; a judge's mark has its
    // own once its column's heading is known.
    QByteArray wire;
    int contestant = -1; // the contestant the page showed, when it matters
};
// A message refused at once; the id is empty when the message had none.
struct PageRefusal {
    QByteArray id;
    QString reason;
};
// A page keeping its connection alive: no answer.
struct PagePing {};
// A page asking the board's time, to show the clock through its offset from the board's:
// answered at once with its own time sent back (pageMs) beside the board's.
struct PageTimeRequest {
    double pageMs = 0;
};
using PageMessage = std::variant<PageCommand, PageRefusal, PagePing, PageTimeRequest>;

// maxMark: the contest's highest mark, 0 for none.
PageMessage decodePageMessage(PageRole role, QByteArrayView utf8, int maxMark);

// What goes to a page: one JSON object as compact UTF-8 text.
QString compactJson(const QJsonObject& o);
// A confirmation, already UTF-8: one goes for every vote, so it is written without a JSON
// object (the same bytes as compactJson would make).
QByteArray confirmedText(const QByteArray& id);
QString refusedText(const QByteArray& id, const QString& reason);
// The answer to a time request: {"t":"time","c":pageMs,"b":boardMs}.
QByteArray timeAnswerText(double pageMs, int64_t boardMs);

} // namespace sb
