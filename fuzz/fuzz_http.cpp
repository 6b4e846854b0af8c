// Any bytes as what a client sends the HTTP front: the head is found and parsed as the front
// does it, an upgrade is judged, and an answer is written. No crash, no sanitizer report, and
// what the parser keeps follows its own rules.
#include "terminals/web/httpfront.h"
#include "terminals/web/websocket.h"

#include <cstdlib>

using namespace sb;

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // As the front reads it: up to the empty line that ends the head, within its size limit.
    const QByteArrayView seen = bytes.first(std::min(bytes.size(), HttpFront::kMaxHead + 1));
    const qsizetype end = seen.indexOf(QByteArrayView("\r\n\r\n"));
    if (end < 0)
        return 0;
    const std::optional<HttpRequest> request = parseRequestHead(seen.first(end + 2));
    if (!request)
        return 0;
    check(request->path.startsWith('/') && !request->path.contains('?'));
    check(!request->method.contains(' '));
    for (auto it = request->headers.cbegin(); it != request->headers.cend(); ++it) {
        check(it.key() == it.key().toLower());
        check(!it.key().contains(':') && !it.key().contains('\n'));
        check(!it.value().contains('\n'));
    }
    if (const std::optional<HttpResponse> refused = WebSocketConnection::refusal(*request)) {
        check(refused->status == 400 || refused->status == 426);
        check(!HttpFront::reason(refused->status).isEmpty());
    } else {
        check(request->method == "GET" && request->isUpgrade());
    }
    return 0;
}
