#pragma once
// How the operator's side reaches the browser terminals' links and the audience's settings;
// the desk is given it by whoever serves the terminals.
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

namespace sb {

struct TerminalLink {
    // Display: a read-only page that shows the board again (a second screen, a stream).
    enum class Role { Host, Judge, Audience, Display };

    TerminalLink() = default;
    TerminalLink(Role role, int judge, QString heading, QUrl url, QString purpose = {},
                 QString label = {})
        : role(role), judge(judge), heading(std::move(heading)), url(std::move(url)),
          purpose(std::move(purpose)), label(std::move(label)) {}

    Role role = Role::Host;
    int judge = 0;   // 1-based judge column for Role::Judge
    QString heading; // the judge's column heading (UTF-8), what the page is for otherwise
    QUrl url;        // the full link, e.g. http://10.23.0.1:23532/judge/<token>
    QString purpose; // what the page is for and who may have the link
    QString label;   // shown when the heading is empty (a judge's column without a name)
};

struct TerminalAccess {
    std::function<QList<TerminalLink>()> links;
    // Makes a new token; the old one stops at once.
    std::function<void(TerminalLink::Role, int judge)> renew;
    // The audience's vote limit per device in ms: default 1000, 0 = none.
    std::function<int()> voteIntervalMs;
    std::function<void(int)> setVoteIntervalMs;
    std::function<bool()> audienceQrShown;
    std::function<void(bool)> showAudienceQr;
};

} // namespace sb
