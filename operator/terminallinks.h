#pragma once
// How the operator's side reaches the browser terminals' links; the desk is given them by
// whoever serves the terminals. The audience's settings are rows of the settings' tables, bound
// as every other setting is (operator/settingwidgets.h).
#include <QList>
#include <QString>
#include <QUrl>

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

class TerminalLinks {
  public:
    virtual QList<TerminalLink> terminalLinks() const = 0;
    // Makes a new token; the old one stops at once.
    virtual void renewLink(TerminalLink::Role role, int judge) = 0;

  protected:
    ~TerminalLinks() = default;
};

} // namespace sb
