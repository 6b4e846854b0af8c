#pragma once
// Every page the board serves, one row each: its path and file, who may open it, the socket it
// keeps, how its snapshots go out, and how the operator's list of links shows it. The sessions
// route requests and sockets by this table and refuse wrong tokens by it; a page is told its
// socket by it; the board's list of links (the terminals window, the printed sheet), the
// address in the board's corner code and a page's links to other pages are made from it. A new page
// is a row here and its files in pages/ (plus a role and its snapshot, if it shows something no
// page shows yet).
#include "terminals/web/linkstore.h"
#include "terminals/web/pagecodec.h"

#include <QByteArray>
#include <QtGlobal>
#include <span>

namespace sb {

// Who may open a page: anyone, or whoever holds the host's or a judge's private link.
enum class PageAccess { Public, HostToken, JudgeToken };

// One entry of the operator's list of links. A judge's page has one per judge: its heading is the
// column's, its label and purpose take the column's number for %1.
struct PageLinkEntry {
    const char* label = nullptr;   // UTF-8, as the list heads the link
    const char* purpose = nullptr; // what it is for and who may have it, under the label
    const char* query = nullptr;   // the same page shown another way (overlay=1)
};

struct PageRoute {
    const char* path; // exact; a token page's path is followed by the token
    const char* file; // in pages/
    PageAccess access;
    PageRole role;      // what its socket is sent and may send (a page without one: none)
    const char* socket; // the path of its socket (followed by the token, likewise); null: none
    bool paced;         // snapshots coalesced, a few a second: pages that a crowd opens
    bool deviceCookie;  // each device keeps a cookie, to tell its votes apart
    bool cornerCode;    // the board's corner code leads here
    PageLinkEntry links[2];

    bool needsToken() const { return access != PageAccess::Public; }
    // The entries this page has in the list of links.
    std::span<const PageLinkEntry> listed() const;
};

inline constexpr PageRoute kPageRoutes[] = {
    // clang-format off
    {"/",          "index.html",    PageAccess::Public,     PageRole::Audience, nullptr,
     false, false, false, {}},
    {"/host/",     "host.html",     PageAccess::HostToken,  PageRole::Host,     "/ws/host/",
     false, false, false, {{QT_TRANSLATE_NOOP("PageRoutes", "主持人"), QT_TRANSLATE_NOOP("PageRoutes", "主持人控制台 · 仅限本人")}}},
    {"/judge/",    "judge.html",    PageAccess::JudgeToken, PageRole::Judge,    "/ws/judge/",
     false, false, false, {{QT_TRANSLATE_NOOP("PageRoutes", "评委%1"), QT_TRANSLATE_NOOP("PageRoutes", "评委打分 · 第 %1 列 · 仅限本人")}}},
    {"/audience",  "audience.html", PageAccess::Public,     PageRole::Audience, "/ws/audience",
     true,  true,  true,  {{QT_TRANSLATE_NOOP("PageRoutes", "观众"), QT_TRANSLATE_NOOP("PageRoutes", "观众支持 · 可以公开")}}},
    // The audience's standings, large, for a screen in the lobby: shown when the phones show them.
    {"/standings", "standings.html", PageAccess::Public,    PageRole::Audience, "/ws/audience",
     true,  false, false, {{QT_TRANSLATE_NOOP("PageRoutes", "排名 (大屏)"), QT_TRANSLATE_NOOP("PageRoutes", "大堂或第二屏幕 · 只读 · 与观众端同时显示排名")}}},
    // The board again, for a second screen and for a stream's browser source.
    {"/board",     "board.html",    PageAccess::Public,     PageRole::Viewer,   "/ws/board",
     true,  false, false, {{QT_TRANSLATE_NOOP("PageRoutes", "计分板 (大屏)"), QT_TRANSLATE_NOOP("PageRoutes", "大屏或直播画面 · 只读 · 可以公开")},
                           {QT_TRANSLATE_NOOP("PageRoutes", "直播叠加 · 整块计分板 (透明背景)"), QT_TRANSLATE_NOOP("PageRoutes", "大屏或直播画面 · 只读 · 可以公开"),
                            "overlay=1"}}},
    {"/overlay",   "overlay.html",  PageAccess::Public,     PageRole::Viewer,   "/ws/board",
     true,  false, false, {{QT_TRANSLATE_NOOP("PageRoutes", "直播字幕条 (透明背景)"), QT_TRANSLATE_NOOP("PageRoutes", "大屏或直播画面 · 只读 · 可以公开")}}},
    // clang-format on
};

// What a request's path leads to.
struct RouteMatch {
    const PageRoute* route = nullptr; // null: nothing of the table's
    bool refused = false; // a token page's path with a token that is not the page's holder's
    LinkId holder;        // whose link it is, on a token page
};

// The page at a path (a GET), or the page whose socket it is (an upgrade).
RouteMatch matchPage(QByteArrayView path, const LinkStore& links);
RouteMatch matchSocket(QByteArrayView path, const LinkStore& links);

// A page's address and its socket's, with the token for a token page.
QByteArray pagePath(const PageRoute& route, const LinkStore& links, LinkId holder = {});
QByteArray socketPath(const PageRoute& route, const LinkStore& links, LinkId holder = {});

// The page the board's corner code leads to.
const PageRoute& cornerCodeRoute();

} // namespace sb
