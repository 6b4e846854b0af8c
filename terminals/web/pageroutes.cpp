/*
 * Turns request paths into rows of the page table and rows back into paths. Pages and sockets
 * share one matcher and one builder, told apart only by which member of the row supplies the start
 * of the path. Tokens are looked up in the link store on each call, so a renewed link takes effect
 * at once.
 */
#include "pageroutes.h"

namespace sb {

namespace {

// Where a row's token page begins, for pages (path) or sockets (socket).
RouteMatch match(QByteArrayView path, const LinkStore& links, const char* PageRoute::*where) {
    // The first fitting row wins: "/ws/audience" stands in two rows and yields the "/audience"
    // one.
    for (const PageRoute& route : kPageRoutes) {
        const char* start = route.*where;
        if (!start)
            continue;
        const QByteArrayView prefix(start);
        if (!route.needsToken()) {
            if (path == prefix)
                return {&route, false, {}};
            continue;
        }
        if (!path.startsWith(prefix))
            continue;
        const std::optional<LinkId> id = links.find(path.sliced(prefix.size()));
        // A valid token must also be of the right kind: a judge's token under "/host/" is refused.
        if (id && id->isHost() == (route.access == PageAccess::HostToken))
            return {&route, false, *id};
        return {&route, true, {}};
    }
    return {};
}

QByteArray withToken(const char* start, const PageRoute& route, const LinkStore& links,
                     LinkId holder) {
    QByteArray path(start);
    if (route.needsToken())
        path += links.token(holder);
    return path;
}

} // namespace

std::span<const PageLinkEntry> PageRoute::listed() const {
    size_t n = 0;
    // Entries end at the first without a label, or at the array's end. The span points into this
    // row, so it must not outlive it.
    while (n < std::size(links) && links[n].label)
        ++n;
    return {links, n};
}

RouteMatch matchPage(QByteArrayView path, const LinkStore& links) {
    return match(path, links, &PageRoute::path);
}

RouteMatch matchSocket(QByteArrayView path, const LinkStore& links) {
    return match(path, links, &PageRoute::socket);
}

QByteArray pagePath(const PageRoute& route, const LinkStore& links, LinkId holder) {
    return withToken(route.path, route, links, holder);
}

QByteArray socketPath(const PageRoute& route, const LinkStore& links, LinkId holder) {
    return route.socket ? withToken(route.socket, route, links, holder) : QByteArray();
}

const PageRoute& cornerCodeRoute() {
    for (const PageRoute& route : kPageRoutes)
        if (route.cornerCode)
            return route;
    // Reached only if no row is marked; the first row stands in.
    return kPageRoutes[0];
}

} // namespace sb
