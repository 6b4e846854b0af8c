// The browser terminals against a real board on loopback: pages, tokens, commands through the
// engine, confirmations after the save, and every kind of bad input.
#include "app/exportcommand.h"
#include "board/overlays.h"
#include "board/qrcode.h"
#include "contest/columnmap.h"
#include "contest/results.h"
#include "contest/scoring.h"
#include "core/filelimit.h"
#include "core/freedmemory.h"
#include "core/gbk.h"
#include "core/language.h"
#include "core/settingkeys.h"
#include "operator/linksheet.h"
#include "terminals/hallnet/messages.h"
#include "terminals/udp/commandparser.h"
#include "terminals/web/linkstore.h"
#include "terminals/web/pagecodec.h"
#include "terminals/web/pageroutes.h"
#include "terminals/web/snapshots.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <cstring>

namespace sbtest {
namespace {

using namespace sb;

// Row 1 of the settings table holds headings and column 1 holds names, so contestant n sits in row
// n+1 and judge j in column j+2. With two judges, contestant 2's mark from judge 2 is cell (3, 4),
// and the audience's support lands in column 5.
const char* kContest = "[表头参数]\r\n全评委数=2\r\n最高分值=10\r\n"
                       "显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值2OOXX1=张三\r\n"
                       "显示数值3OOXX1=李四\r\n显示数值4OOXX1=王五\r\n";

// A board with its browser terminals on a free port of loopback.
struct WebBoard {
    // The listen address is narrowed to loopback before start, since start is what opens the port.
    // Port 0 lets the system pick a free one, so boards in different test processes do not
    // collide; read it back through port().
    explicit WebBoard(const QString& path) : store(path) {
        app.web().setListenAddress(QHostAddress::LocalHost);
        app.start(quint16{0});
    }
    SettingsStore store;
    // Members initialise in the order they are declared. Loading here, between store and app,
    // means the app is handed a store that has already read its file; moving this line below app
    // would build the board on unread settings.
    bool loaded = store.load();
    // Declared before app, which is given its address, so that it outlives the app on destruction.
    // Tests clear it just before the step whose datagrams they compare.
    RecordingTransport transport;
    ScoreboardApp app{store, &transport};
    quint16 port() { return app.web().port(); }
    // LinkId 0 is the host and 1 upwards are the judges. The token is read from the link store at
    // each call, so it gives the new value after a renewal.
    QString token(int judge) { return QString::fromLatin1(app.links().token(LinkId{judge})); }
    // Reads a value back from disk rather than from memory: the engine is told to flush first,
    // then a second store loads the same file. A value found here would therefore also be found by
    // a board started afresh.
    QByteArray stored(const SettingKey& key) {
        app.engine().flushMirror();
        SettingsStore fresh(store.filePath());
        fresh.load();
        return fresh.read(key);
    }
};

// One page's WebSocket and everything it was sent.
struct Page {
    // Both handlers are connected before the socket is opened, so the first snapshot cannot slip
    // past. They capture this, so a Page has to stay where it was built; the tests hold it as a
    // local, in an array filled in place, or behind a pointer.
    Page(quint16 port, const QString& path, const QByteArray& origin = {}) {
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& text) {
            got.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        // The flag stays set once the connection has gone. Without it a wait for a page the board
        // has turned away would have nothing to end on but its timeout.
        QObject::connect(&ws, &QWebSocket::disconnected, [this] { closed = true; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
        if (!origin.isEmpty())
            request.setRawHeader("Origin", origin);
        ws.open(request);
    }
    // The wait ends on either outcome, and the state is then tested once more to tell them apart.
    // A refused handshake, or a page that was opened and closed again before the wait looked, both
    // give false.
    bool open() {
        return waitUntil(
                   [this] { return ws.state() == QAbstractSocket::ConnectedState || closed; }) &&
               ws.state() == QAbstractSocket::ConnectedState;
    }
    void send(const QJsonObject& o) {
        ws.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    // The answer to a command: "confirmed" or the refusal's reason.
    QString answer(const QString& id) {
        // Searches everything received, with the last match winning, and returns an empty text if
        // the wait runs out. An id answered earlier matches at once, so a test that sends the same
        // id again has to clear got first. Snapshots are skipped because they answer no command.
        QString found;
        waitUntil([&] {
            for (const QJsonObject& o : got)
                if (o.value("id").toString() == id && o.value("t") != QLatin1String("state"))
                    found = o.value("t") == QLatin1String("confirmed")
                                ? QStringLiteral("confirmed")
                                : o.value("reason").toString();
            return !found.isEmpty();
        });
        return found;
    }
    // Waits for a first snapshot, not for a newer one: if any has arrived it returns the latest at
    // once. To see the effect of a change, callers poll this inside their own waitUntil.
    QJsonObject state() {
        waitUntil([this] {
            return std::any_of(got.begin(), got.end(),
                               [](const QJsonObject& o) { return o.value("t") == "state"; });
        });
        // Walks from the end because answers and snapshots are mixed in got and the newest
        // snapshot need not be the last message. The empty object below is what a timeout gives.
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->value("t") == QLatin1String("state"))
                return *it;
        return {};
    }
    QWebSocket ws;
    // In order of arrival. Tests empty it to count messages from a given moment, or to forget an
    // earlier answer.
    QList<QJsonObject> got;
    bool closed = false;
};

// A page's WebSocket on a raw socket, read only when asked: a phone that stops reading.
struct RawPage {
    RawPage(quint16 port, const QString& path) {
        // Caps what Qt takes from the kernel before anyone reads. The rest stays in the system's
        // buffers, and once those are full the board's own writes to this page stop draining,
        // which is the condition the slow reader test needs.
        socket.setReadBufferSize(1024);
#ifndef Q_OS_WIN
        // A phone's small receive window, set before connecting as a phone's system does.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Caps what the kernel holds for a reader that has stopped. A large default buffer could
        // swallow a long run of snapshots and hide whether the board queues them.
        const int size = 8192;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On success the QTcpSocket takes over the descriptor and closes it with itself, so
        // nothing here closes it by hand.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
            socket.setSocketDescriptor(fd);
#else
        // On this platform just Qt's own read buffer is limited, as the socket is opened by Qt in
        // the usual way.
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(2000);
#endif
        // The WebSocket handshake is written by hand so that no client library reads on the page's
        // behalf. The key can be fixed because the accept value in the reply is not compared; the
        // status line alone decides upgraded.
        socket.write("GET " + path.toLatin1() +
                     " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                     "Sec-WebSocket-Version: 13\r\n\r\n");
        waitUntil([&] { return socket.canReadLine(); });
        upgraded = socket.readLine().startsWith("HTTP/1.1 101");
        // Drops the reply's headers up to the blank line, so that what remains in the socket
        // begins with the first frame. A refused upgrade skips this, and nothing is then known
        // about the bytes left.
        while (upgraded && socket.readLine() != "\r\n") {
        }
    }
    struct Frame {
        // The low four bits of a frame's first byte: the tests look for 0x1, a text message, and
        // 0x8, a close.
        int opcode;
        QByteArray payload;
    };
    // The frames that arrived whole since the last call.
    QList<Frame> frames() {
        // Zero lifts the 1024 byte cap, for good. The page therefore counts as not reading just
        // until the first call of this method; after that Qt buffers whatever comes.
        socket.setReadBufferSize(0);
        // New bytes are joined to the remainder of the last call, so a frame split over two reads
        // is completed here rather than lost.
        bytes += socket.readAll();
        QList<Frame> out;
        while (bytes.size() >= 2) {
            // The low seven bits of the second byte give the length, and a server's frames carry
            // no mask, so the payload starts right after the header. A short frame has a two byte
            // header.
            qsizetype length = quint8(bytes[1]) & 0x7F, header = 2;
            // 126 is a marker saying that the real length follows in two bytes, high byte first.
            // Bytes 81 7E 01 00 give length 1 << 8 | 0 = 256 behind a header of 4.
            if (length == 126 && bytes.size() >= 4) {
                length = (qsizetype(quint8(bytes[2])) << 8) | quint8(bytes[3]);
                header = 4;
            } else if (length >= 126) {
                break; // not yet whole, or more than a snapshot can be
            }
            // A frame that has not arrived in full is left in bytes untouched, header included,
            // and parsed again from its start next time.
            if (bytes.size() < header + length)
                break;
            // The top bit, which marks a message's last frame, is masked away: each frame is
            // treated as a whole message.
            out.append({quint8(bytes[0]) & 0x0F, bytes.mid(header, length)});
            bytes.remove(0, header + length);
        }
        return out;
    }
    QTcpSocket socket;
    // What has been read but not yet cut into frames: after a call of frames() it is empty or
    // starts at a frame's first byte.
    QByteArray bytes;
    // True once the board has answered 101. A page that is upgraded may still be closed straight
    // afterwards, as the full hall test shows.
    bool upgraded = false;
};

// Builds a message from its kind, its id and further members. Further members are inserted last,
// so one named t or id would replace the value given before it.
QJsonObject cmd(const char* type, const QString& id,
                std::initializer_list<std::pair<QString, QJsonValue>> more = {}) {
    QJsonObject o{{"t", type}, {"id", id}};
    for (const auto& [k, v] : more)
        o.insert(k, v);
    return o;
}

// The status line's code of a raw HTTP request, or 0 when the connection closed without one.
int httpStatus(quint16 port, const QByteArray& request, QByteArray* body = nullptr) {
    // Collects the reply until the board closes the connection, which is how the end is known; no
    // Content-Length is read. An answer that the board delays is still seen if it is finished
    // within 15 seconds.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // -1 keeps a failed connection apart from 0, a connection that was accepted and then closed in
    // silence, which some tests expect.
    if (!socket.waitForConnected(2000))
        return -1;
    socket.write(request);
    QByteArray response;
    waitUntil(
        [&] {
            response += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        15000);
    response += socket.readAll();
    // The body is what follows the first blank line, so the headers are lost to the caller; a test
    // that needs them opens its own socket.
    if (body)
        *body = response.mid(response.indexOf("\r\n\r\n") + 4);
    // The version and its space take nine characters, so in HTTP/1.1 404 the code is the three
    // from position 9.
    return response.startsWith("HTTP/1.1 ") ? response.mid(9, 3).toInt() : 0;
}

QByteArray get(const QString& path) {
    return "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Each test gets its own settings folder and its own running board, so votes, marks and links of
// one test never reach another. Test and board share one thread: the board works when the test
// lets the event loop run, in waitUntil or processEvents, and stands still in between.
class Web : public ::testing::Test {
  protected:
    void SetUp() override {
        // Written before the board is built, because WebBoard loads the file in its constructor.
        // The assertion below ends a test early if no port could be opened.
        dir.write(g(kContest));
        board = std::make_unique<WebBoard>(dir.path());
        ASSERT_TRUE(board->app.web().listening());
    }
    // The board stops as if killed after its last save, and starts again on the same files.
    void restart() {
        // The old board goes first, so two boards never hold the same files at once. The new one
        // gets a new port: pages and port numbers taken before a restart are of no use after it,
        // and tests open their pages again.
        board.reset();
        board = std::make_unique<WebBoard>(dir.path());
    }
    // Declared before board and so destroyed after it, which keeps the files in place for as long
    // as a board may still write to them.
    TempSettings dir;
    std::unique_ptr<WebBoard> board;
};

TEST_F(Web, PagesOnlyForTheirPathsAndTokens) {
    const quint16 port = board->port();
    const QString judge = board->token(1), host = board->token(0);
    // Tokens are tried for the wrong role, one character short and one too long, to show that the
    // whole text has to match. Paths out of the static folder come both plain and percent-encoded,
    // since decoding after the check would let the second through.
    const struct {
        QString path;
        int status;
    } cases[] = {
        {"/", 200},
        {"/audience", 200},
        {"/judge/" + judge, 200},
        {"/host/" + host, 200},
        {"/static/common.js", 200},
        {"/host/" + judge, 404}, // a judge's token opens no host console
        {"/judge/" + host, 404},
        {"/judge/" + judge.left(31), 404},
        {"/judge/" + judge + "0", 404},
        {"/static/../webterminals.cpp", 404},
        {"/static/%2e%2e/index.html", 404},
        {"/../../etc/passwd", 404},
        {"/static/index.html", 404},
        {"/pages/index.html", 404},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httpStatus(port, get(c.path)), c.status) << c.path.toStdString();
    // Three faults, three answers: a method other than GET gives 405, a first line that is no
    // request gives 400, and a head swollen by a 9000 byte header gives 431.
    EXPECT_EQ(httpStatus(port, "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n"), 405);
    EXPECT_EQ(httpStatus(port, "GARBAGE\r\n\r\n"), 400);
    EXPECT_EQ(httpStatus(port, "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a') + "\r\n\r\n"), 431);
}

// The pages' catalogs are served beside their scripts, one per language, each a flat object
// of the same keys; no other path under lang/ serves anything.
TEST_F(Web, EachLanguagesCatalogIsServedBesideThePages) {
    const quint16 port = board->port();
    QStringList keys;
    for (const char* code : {"zh_CN", "zh_TW", "en"}) {
        QByteArray body;
        ASSERT_EQ(httpStatus(port, get(QStringLiteral("/static/lang/%1.json").arg(code)), &body),
                  200)
            << code;
        const QJsonDocument catalog = QJsonDocument::fromJson(body);
        ASSERT_TRUE(catalog.isObject()) << code;
        for (const QJsonValue& text : catalog.object())
            EXPECT_TRUE(text.isString()) << code;
        if (keys.isEmpty())
            keys = catalog.object().keys();
        EXPECT_EQ(catalog.object().keys(), keys) << code << " holds other keys";
        EXPECT_TRUE(catalog.object().contains(QStringLiteral("audience.vote"))) << code;
    }
    for (const char* path : {"/static/lang/fr.json", "/static/lang/zh_CN.js", "/static/zh_CN.json",
                             "/static/lang/../common.js", "/static/lang/%2e%2e/common.js",
                             "/static/lang/", "/static/lang/zh_CN.json/", "/lang/en.json"})
        EXPECT_EQ(httpStatus(port, get(QString::fromLatin1(path))), 404) << path;
}

TEST_F(Web, SlowAndHalfOpenConnectionsAreCutOff) {
    // Shortened so that the cut-off comes well inside the 15 seconds httpStatus waits. Both
    // requests below should then end in 0: closed with no status line sent.
    board->app.web().front().setTimeout(300);
    // A head that never ends, and a connection that never sends.
    EXPECT_EQ(httpStatus(board->port(), "GET / HTTP/1.1\r\nHost: x\r\n"), 0);
    EXPECT_EQ(httpStatus(board->port(), ""), 0);
}

TEST_F(Web, AudienceDeviceGetsACookieOnce) {
    QByteArray response;
    // The cookie is in the headers, which httpStatus does not hand back, so this request is made
    // on a socket of its own and read whole once the board has closed it.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, board->port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(get("/audience"));
    waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    response = socket.readAll();
    EXPECT_TRUE(response.contains("Set-Cookie: sbdev=")) << response.toStdString();
    QByteArray body;
    EXPECT_EQ(
        httpStatus(board->port(),
                   "GET /audience HTTP/1.1\r\nCookie: sbdev=" + QByteArray(32, 'a') + "\r\n\r\n",
                   &body),
        200);
}

TEST_F(Web, JudgeMarkIsTheTerminalsMarkConfirmedOnceSaved) {
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad(board->port(), "/ws/judge/" + board->token(2));
    ASSERT_TRUE(host.open() && pad.open());
    // Judge 2's heading is column 4 of the heading row in kContest, which shows that the token led
    // to the right judge.
    EXPECT_EQ(pad.state().value("heading").toString(), QString::fromUtf8("乙"));
    host.send(cmd("select", "sel00001", {{"n", 2}}));
    ASSERT_EQ(host.answer("sel00001"), "confirmed");
    EXPECT_EQ(board->app.engine().state().currentRow, 2);
    // The confirmation of the host's command and the pad's new snapshot travel on different
    // sockets, so the pad may still show the old contestant when the host has its answer.
    waitUntil([&] { return pad.state().value("contestant").toInt() == 2; });
    EXPECT_EQ(pad.state().value("name").toString(), QString::fromUtf8("李四"));

    // Drops what selecting the contestant sent, leaving just the mark's own datagrams to compare.
    board->transport.clear();
    pad.send(cmd("mark", "mark0001", {{"n", 2}, {"mark", "8.5"}}));
    ASSERT_EQ(pad.answer("mark0001"), "confirmed");
    // Saved before confirmed, and the UDP terminals hear it as they would a UDP judge's mark.
    EXPECT_EQ(board->stored(keys::cellValue(3, 4)), "8.5");
    // One datagram is expected, and it carries the whole table: a count of 9, then an entry for
    // each number. The mark appears in the entry 2:李四:8.5, and numbers 4 to 9 have empty names
    // since the settings name three contestants.
    EXPECT_EQ(board->transport.texts(),
              std::vector<std::string>{
                  "主持人:修改选手:9:1:张三:0:0::1:2:李四:8.5:0::1:3:王五:0:0::1:4::0:0::1:"
                  "5::0:0::1:6::0:0::1:7::0:0::1:8::0:0::1:9::0:0::1"});
    // Both arrays count from 0, so index 1 in rows is contestant 2 and index 1 in marks is judge
    // 2.
    waitUntil([&] {
        return host.state().value("rows").toArray()[1].toObject().value("marks").toArray()[1] ==
               "8.5";
    });
    EXPECT_EQ(host.state().value("rows").toArray()[1].toObject().value("marks").toArray()[1],
              "8.5");

    // A correction replaces the mark; the first mark sent again (a resend) is not applied again.
    pad.send(cmd("mark", "mark0002", {{"n", 2}, {"mark", "9"}}));
    ASSERT_EQ(pad.answer("mark0002"), "confirmed");
    // The first confirmation of mark0001 is still in got, and answer() would return it at once
    // without waiting for the reply to the resend.
    pad.got.clear();
    pad.send(cmd("mark", "mark0001", {{"n", 2}, {"mark", "8.5"}, {"resend", true}}));
    ASSERT_EQ(pad.answer("mark0001"), "confirmed");
    // The resend was confirmed, yet the file keeps 9. Its id had been seen, so the page is told
    // that its mark arrived while the later correction stands.
    EXPECT_EQ(board->stored(keys::cellValue(3, 4)), "9");
}

TEST_F(Web, ResentVoteAfterARestartCountsOnce) {
    {
        // The block ends this page before restart() takes its board away; the page opened after it
        // has the same name but a different port.
        Page audience(board->port(), "/ws/audience");
        ASSERT_TRUE(audience.open());
        EXPECT_EQ(audience.state().value("name").toString(), QString::fromUtf8("张三"));
        board->transport.clear();
        audience.send(cmd("vote", "vote0001", {{"n", 1}}));
        ASSERT_EQ(audience.answer("vote0001"), "confirmed");
        // Answered on the page alone: the hall's UDP terminals are not sent a confirmation
        // for each phone's vote.
        EXPECT_EQ(board->transport.texts(), std::vector<std::string>{});
    }
    // Row 2 is contestant 1. Column 5 is the first one after the two judges' columns 3 and 4, and
    // holds the support.
    const SettingKey votes = keys::cellValue(2, 5);
    EXPECT_EQ(board->stored(votes), "1");
    restart();
    Page audience(board->port(), "/ws/audience");
    ASSERT_TRUE(audience.open());
    // The same id as before the restart. It is confirmed again but the count stays 1, so the ids
    // already counted must have survived in what the board saved.
    audience.send(cmd("vote", "vote0001", {{"n", 1}, {"resend", true}}));
    ASSERT_EQ(audience.answer("vote0001"), "confirmed");
    EXPECT_EQ(board->stored(votes), "1");
    // Marked as a resend too, but with an id the board has never counted, as when a phone's vote
    // was lost on the way. The id decides, not the flag, and the count goes to 2.
    audience.send(cmd("vote", "vote0002", {{"n", 1}, {"resend", true}}));
    ASSERT_EQ(audience.answer("vote0002"), "confirmed");
    EXPECT_EQ(board->stored(votes), "2");
}

TEST_F(Web, BadCommandsAreRefusedAndChangeNothing) {
    Page pad(board->port(), "/ws/judge/" + board->token(1));
    Page audience(board->port(), "/ws/audience");
    ASSERT_TRUE(pad.open() && audience.open());
    // The whole settings file as bytes. Comparing it at the end catches a change to any key, not
    // just to the cells this test names.
    const QByteArray before = dir.read();
    // Messages are given as raw text because some are not JSON at all and others break a type or a
    // name that cmd() would get right. Most cases change one thing in a message that would
    // otherwise be accepted, so the reason names that thing.
    const struct {
        Page* page;
        QString message;
        const char* reason;
    } cases[] = {
        {&pad, "not json", "消息格式错误"},
        {&pad, "[1,2]", "消息格式错误"},
        {&pad, R"({"t":"mark","n":1,"mark":"5"})", "命令缺少编号"},
        {&pad, R"({"t":"mark","id":"<script>","n":1,"mark":"5"})", "命令缺少编号"},
        {&pad, R"({"t":"launch","id":"bad00001"})", "未知命令"},
        {&pad, R"({"t":"vote","id":"bad00002","n":1})", "未知命令"}, // a pad does not vote
        {&pad, R"({"t":"select","id":"bad00003","n":2})", "未知命令"},
        {&pad, R"({"t":"mark","id":"bad00004","n":1,"mark":"abc"})", "分数必须是数字"},
        {&pad, R"({"t":"mark","id":"bad00005","n":1,"mark":"-1"})", "分数必须是数字"},
        {&pad, R"({"t":"mark","id":"bad00006","n":1,"mark":"1e1"})", "分数必须是数字"},
        {&pad, R"({"t":"mark","id":"bad00007","n":1,"mark":"10.01"})", "分数超出范围 (0–10)"},
        {&pad, R"({"t":"mark","id":"bad00008","n":1,"mark":8})", "分数必须是数字"},
        {&pad, R"({"t":"mark","id":"bad00009","n":3,"mark":"8"})", "当前选手已变更，未计入"},
        {&audience, R"({"t":"vote","id":"bad00010","n":2})", "当前选手已变更，未计入"},
        {&audience, R"({"t":"vote","id":"bad00011"})", "消息格式错误"},
        {&audience, R"({"t":"mark","id":"bad00012","n":1,"mark":"8"})", "未知命令"},
    };
    for (const auto& c : cases) {
        // Several refusals carry an empty id and the same reason, so an answer left from the case
        // before could pass for this one's.
        c.page->got.clear();
        c.page->ws.sendTextMessage(c.message);
        // Text that is no JSON object yields an empty id here, the same as a message without one,
        // and refusals of both are expected to name the empty id.
        const QString id =
            QJsonDocument::fromJson(c.message.toUtf8()).object().value("id").toString();
        QString reason;
        // The board does not echo an id that breaks the rules: for the one containing < the
        // refusal must carry an empty id. All other ids have to come back unchanged, so that the
        // page can tell which command was refused.
        waitUntil([&] {
            for (const QJsonObject& o : c.page->got)
                if (o.value("t") == "refused" &&
                    o.value("id").toString() == (id.contains('<') ? "" : id))
                    reason = o.value("reason").toString();
            return !reason.isEmpty();
        });
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.message.toStdString();
    }
    // An oversized message closes the socket (1009).
    pad.ws.sendTextMessage(QString(5000, 'x'));
    // Nothing is answered for the 5000 characters; the connection itself ends, so the test waits
    // for closed and not for a refusal.
    EXPECT_TRUE(waitUntil([&] { return pad.closed; }));
    EXPECT_EQ(pad.ws.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_EQ(dir.read(), before);
    // Contestant 1, judge 1: the cell the refused marks for contestant 1 aimed at is still empty
    // in memory, as the file is on disk.
    EXPECT_EQ(board->app.engine().state().cell(2, 3).text, QByteArray());
}

TEST_F(Web, MarksAndIdsAreWholeTextsOfAsciiDigits) {
    // Every control character, every kind of Unicode space and digits of other scripts, at
    // either end of a mark that is otherwise fine, and after an id.
    QStringList odd;
    // An entry's place in odd matters, as slices are taken by number below. Codes 0 to 31 fill
    // places 0 to 31, 0x7F takes 32 and the twenty Unicode spaces 33 to 52. So mid(9, 5) is tab to
    // carriage return, and mid(33, 53 - 34) takes 19 spaces and stops before U+FEFF at the end.
    for (char16_t c = 0; c < 0x20; ++c)
        odd << QString(QChar(c));
    odd << QString(QChar(0x7F));
    for (char16_t c :
         {0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
          0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF})
        odd << QString(QChar(c));
    // Digits that a Unicode-aware test would accept but that are not ASCII. The last lies beyond
    // U+FFFF and takes two UTF-16 units, so a check of single units sees no digit at all.
    const QStringList digits{QString::fromUtf8("５"), QString::fromUtf8("٥"),
                             QString::fromUtf8("५"), QString::fromUtf8("⁵"),
                             QString::fromUtf8("𝟓")};
    QList<std::pair<QString, QString>> marks; // the mark, and what its refusal names
    for (const QString& c : odd)
        marks.append(
            {QStringLiteral("5") + c,
             QStringLiteral("U+%1 after").arg(int(c[0].unicode()), 4, 16, QLatin1Char('0'))});
    // Before a mark, U+FEFF is left out: Qt's JSON reader drops it at the start of a string,
    // so the board never sees it.
    for (const QString& c : odd.mid(0, 1) + odd.mid(9, 5) + odd.mid(33, odd.size() - 34))
        marks.append(
            {c + QStringLiteral("5"),
             QStringLiteral("U+%1 before").arg(int(c[0].unicode()), 4, 16, QLatin1Char('0'))});
    // Each of these is the whole mark and also its own description in a failure message.
    for (const QString& d : digits)
        marks.append({d, d});

    Page pad(board->port(), "/ws/judge/" + board->token(1));
    Page other(board->port(), "/ws/judge/" + board->token(2));
    ASSERT_TRUE(pad.open() && other.open());
    const QByteArray before = dir.read();
    int n = 0;
    for (const auto& [mark, what] : marks) {
        Page& page = n % 2 ? other : pad; // each page stays inside its message budget
        // Padded to five digits, so the first id is odd00001: eight characters, the shortest
        // length allowed. A shorter id would be refused for itself and hide the verdict on the
        // mark.
        const QString id = QStringLiteral("odd%1").arg(++n, 5, 10, QLatin1Char('0'));
        page.send(cmd("mark", id, {{"n", 1}, {"mark", mark}}));
        EXPECT_EQ(page.answer(id), QString::fromUtf8("分数必须是数字")) << what.toStdString();
    }
    for (const QString& c : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral(" ")}) {
        // The part before the tail, such as idtail84, is a valid id of eight characters by itself.
        // The refusal can then come from nothing but the one character added.
        const QString id = QStringLiteral("idtail%1").arg(++n) + c;
        // All three refusals carry the empty id, so each answer has to be gone before the next is
        // awaited.
        pad.got.clear();
        pad.send(cmd("mark", id, {{"n", 1}, {"mark", "5"}}));
        // A refused id is answered under the empty id, so that is the one to look for.
        EXPECT_EQ(pad.answer(""), QString::fromUtf8("命令缺少编号"));
    }
    EXPECT_EQ(dir.read(), before);
    EXPECT_EQ(board->app.engine().state().cell(2, 3).text, QByteArray());
}

TEST(WebNewBoard, EachPadMarksItsOwnColumnWhateverTheJudgesAreCalled) {
    TempSettings dir; // a new board: no settings file, judges without names
    WebBoard board(dir.path());
    ASSERT_TRUE(board.app.web().listening());
    Page host(board.port(), "/ws/host/" + board.token(0));
    // Built in place inside the array. Page's handlers hold its address, so these could not be
    // made elsewhere and moved in.
    Page pads[] = {{board.port(), "/ws/judge/" + board.token(1)},
                   {board.port(), "/ws/judge/" + board.token(2)},
                   {board.port(), "/ws/judge/" + board.token(3)}};
    ASSERT_TRUE(host.open());
    // With no settings file the board has 15 judge columns and no headings, so each judge counts
    // as indistinct.
    const QJsonArray unnamed = host.state().value("indistinctJudges").toArray();
    EXPECT_EQ(unnamed.size(), 15) << "the host is warned of every unnamed judge";
    const char* marks[] = {"9.5", "8.75", "9"};
    int n = 0;
    // Takes the array by reference, so the compiler insists on three values. An ASSERT in here
    // leaves this lambda and not the test around it.
    auto markAll = [&](const char* const(&values)[3]) {
        for (int j = 0; j < 3; ++j) {
            ASSERT_TRUE(pads[j].open());
            // The counter runs on over both calls. Were it to start again, the corrected marks
            // would carry ids already used and be confirmed as resends without being applied.
            const QString id = QStringLiteral("padmark%1").arg(++n);
            pads[j].send(cmd("mark", id, {{"n", 1}, {"mark", values[j]}}));
            ASSERT_EQ(pads[j].answer(id), "confirmed");
        }
        // Checked after all three have marked, so a mark that went to another judge's column and
        // overwrote it is noticed. With j from 0, judge 1 is column 3.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(board.stored(keys::cellValue(2, j + 3)), values[j]) << "judge " << j + 1;
    };
    markAll(marks);
    // Two judges of the same name keep their own columns too.
    board.app.engine().editCell(1, 4, g("王"));
    // Row 1 is the heading row, and columns 4 and 5 belong to judges 2 and 3. A lookup by name
    // would now find the same column for both.
    board.app.engine().editCell(1, 5, g("王"));
    const char* corrected[] = {"7", "6.5", "6"};
    markAll(corrected);
    // Once judge 1 has a name, the host is warned of the others: the two of one name, a
    // name of spaces, and the unnamed.
    board.app.engine().editCell(1, 3, g("甲"));
    // Column 6 is judge 4. A heading of two spaces is not empty but looks so, and should be warned
    // of like a missing one.
    board.app.engine().editCell(1, 6, g("  "));
    // Judges 2 and 3 share a name, 4 has spaces, and 5 to 15 have none. Judge 1, now named 甲, is
    // the single one left out.
    QJsonArray warned;
    for (int j = 2; j <= 15; ++j)
        warned.append(j);
    EXPECT_TRUE(waitUntil([&] { return host.state().value("indistinctJudges") == warned; }))
        << QJsonDocument(host.state().value("indistinctJudges").toArray()).toJson().toStdString();
    // The record keeps the datagram a UDP judge would send, and the column.
    std::vector<std::pair<QByteArray, int>> recorded;
    // The record lists the newest change first; inserting each at the front puts the marks back in
    // the order they were given. Changes of other kinds, such as the heading edits, are passed
    // over.
    for (const RecordedChange& c : board.app.record().changesNewestFirst())
        if (c.kind == QLatin1String("mark"))
            recorded.insert(recorded.begin(), {c.command, c.column});
    // An unnamed judge leaves the name field empty, and the two called 王 send the same name, so
    // the text alone does not say whose mark it is. The column beside it does: 4 for the 6.5 and 5
    // for the 6. Judge 1 was still unnamed when giving the 7.
    const std::vector<std::pair<QByteArray, int>> expected{
        {g("评委:得分::9.5"), 3}, {g("评委:得分::8.75"), 4},  {g("评委:得分::9"), 5},
        {g("评委:得分::7"), 3},   {g("评委:得分:王:6.5"), 4}, {g("评委:得分:王:6"), 5}};
    EXPECT_EQ(recorded, expected);
}

// The host console lists the judges' pads by the names every other output gives the judges.
TEST_F(Web, TheHostConsoleListsEachPadByItsJudgesName) {
    const struct {
        const char* what;
        const char* headings[2];
        const char* listed[2];
    } cases[] = {
        {"two names", {"甲", "乙"}, {"甲", "乙"}},
        {"a heading of spaces", {"　 ", "乙"}, {"评委1", "乙"}},
        {"one heading twice", {"乙", "乙"}, {"评委1", "评委2"}},
    };
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page first(board->port(), "/ws/judge/" + board->token(1));
    Page second(board->port(), "/ws/judge/" + board->token(2));
    ASSERT_TRUE(host.open() && first.open() && second.open());
    const auto pads = [&host] {
        QStringList who;
        for (const QJsonValue t : host.state().value("terminals").toArray())
            if (t.toObject().value("kind") == QLatin1String("pad"))
                who << t.toObject().value("who").toString();
        who.sort();
        return who;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int j = 0; j < 2; ++j)
            board->app.engine().editCell(1, BoardColumns::judge(j + 1), g(c.headings[j]));
        QStringList expected{QString::fromUtf8(c.listed[0]), QString::fromUtf8(c.listed[1])};
        expected.sort();
        EXPECT_TRUE(waitUntil([&] { return pads() == expected; }))
            << pads().join(u'|').toStdString();
    }
}

TEST_F(Web, AMarkPendingOverARestartCountsForItsContestant) {
    {
        // Closed with its block, before the board it is connected to is replaced.
        Page host(board->port(), "/ws/host/" + board->token(0));
        ASSERT_TRUE(host.open());
        host.send(cmd("select", "select03", {{"n", 3}}));
        ASSERT_EQ(host.answer("select03"), "confirmed");
    }
    restart();
    EXPECT_EQ(board->app.engine().state().currentRow, 3);
    Page pad(board->port(), "/ws/judge/" + board->token(1));
    ASSERT_TRUE(pad.open());
    EXPECT_EQ(pad.state().value("contestant").toInt(), 3);
    // The flag says resend, but the id is new to the board, as when a pad kept a mark it could not
    // deliver. It has to count, and for contestant 3, whom the message names.
    pad.send(cmd("mark", "pending1", {{"n", 3}, {"mark", "8"}, {"resend", true}}));
    ASSERT_EQ(pad.answer("pending1"), "confirmed");
    // Contestant 3 is row 4 and judge 1 is column 3.
    EXPECT_EQ(board->stored(keys::cellValue(4, 3)), "8");
}

TEST_F(Web, FloodIsRefusedThenClosed) {
    Page audience(board->port(), "/ws/audience");
    ASSERT_TRUE(audience.open());
    // Sent in one go without returning to the event loop, so the board meets them as a single
    // burst. Even a message that changes nothing counts towards the budget.
    for (int i = 0; i < 400; ++i)
        audience.send(QJsonObject{{"t", "ping"}});
    EXPECT_TRUE(waitUntil([&] { return audience.closed; }));
    // 4008 is from the range WebSocket leaves to applications, so a page can tell this close from
    // a lost connection. The refusal that came before it is still in got after the close.
    EXPECT_EQ(int(audience.ws.closeCode()), 4008);
    EXPECT_TRUE(std::any_of(audience.got.begin(), audience.got.end(), [](const QJsonObject& o) {
        return o.value("reason") == QString::fromUtf8("消息太频繁，请稍候");
    }));
}

TEST_F(Web, VotesOfOneDeviceAreLimited) {
    Page first(board->port(), "/ws/audience");
    Page second(board->port(), "/ws/audience"); // the same device: same address, no cookie
    ASSERT_TRUE(first.open() && second.open());
    first.send(cmd("vote", "limit001", {{"n", 1}}));
    ASSERT_EQ(first.answer("limit001"), "confirmed");
    // A new id, so this is no repeat of the first vote. It is refused because the limit belongs to
    // the device and not to the connection.
    second.send(cmd("vote", "limit002", {{"n", 1}}));
    EXPECT_EQ(second.answer("limit002"), QString::fromUtf8("投票太频繁，请稍候"));
    // Claiming to resend waives the limit only for a vote already counted.
    for (const char* id : {"fresh001", "fresh002", "fresh003"}) {
        // Three different new ids, since an answer to one used earlier would already be in got.
        // None of them has been counted, so the flag gains them nothing.
        second.send(cmd("vote", id, {{"n", 1}, {"resend", true}}));
        EXPECT_EQ(second.answer(id), QString::fromUtf8("投票太频繁，请稍候")) << id;
    }
    // This id was counted on the other page. It is confirmed here although the limit still holds,
    // and the total stays 1, because a known id is answered and not counted a second time.
    second.send(cmd("vote", "limit001", {{"n", 1}, {"resend", true}}));
    EXPECT_EQ(second.answer("limit001"), "confirmed");
    EXPECT_EQ(board->stored(keys::cellValue(2, 5)), "1");
    // With no interval between votes a new id counts at once, which shows that the limit alone had
    // refused the ones before.
    board->app.web().setVoteInterval(0);
    second.send(cmd("vote", "limit003", {{"n", 1}}));
    EXPECT_EQ(second.answer("limit003"), "confirmed");
    EXPECT_EQ(board->stored(keys::cellValue(2, 5)), "2");
}

TEST_F(Web, WrongTokensForeignOriginsAndRenewedLinks) {
    // A text of the right length that is nobody's token. The handshake fails, so the page is never
    // opened, rather than opened and then closed.
    Page wrong(board->port(), "/ws/judge/" + QString(32, 'a'));
    EXPECT_FALSE(wrong.open());
    Page foreign(board->port(), "/ws/audience", "http://evil.example");
    EXPECT_FALSE(foreign.open());

    Page pad(board->port(), "/ws/judge/" + board->token(1));
    ASSERT_TRUE(pad.open());
    // Taken before the renewal, after which token(1) returns the new one.
    const QString old = board->token(1);
    ASSERT_TRUE(board->app.links().renew(LinkId{1}));
    // Two steps: the link store makes the new token, then the web terminals are told, so that
    // pages opened with the old one are closed. The 4001 below is an application's close code that
    // a page can act upon.
    board->app.web().renewed(LinkId{1});
    EXPECT_TRUE(waitUntil([&] { return pad.closed; }));
    EXPECT_EQ(int(pad.ws.closeCode()), 4001);
    EXPECT_EQ(httpStatus(board->port(), get("/judge/" + old)), 404);
    EXPECT_EQ(httpStatus(board->port(), get("/judge/" + board->token(1))), 200);

    // Guessing is slowed down: after a few wrong tokens the answer waits.
    for (int i = 0; i < 2; ++i)
        httpStatus(board->port(), get("/host/" + QString(32, 'b')));
    // Started after the old link and two made-up ones have been refused, so it times this one
    // request. The answer is the same 404 and differs just in coming later.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(httpStatus(board->port(), get("/host/" + QString(32, 'c'))), 404);
    EXPECT_GE(timer.elapsed(), 400);
}

TEST_F(Web, LinksFileIsPrivateAndKeepsItsTokens) {
    const QString path = board->app.links().path();
    // Takes the owner's bits away and expects nothing to remain, so a single permission for the
    // group or for others fails the test. Qt reports the file's owner and the current user
    // separately, hence both pairs.
    EXPECT_EQ(QFile::permissions(path) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    const QString token = board->token(3);
    EXPECT_FALSE(dir.read().contains(token.toLatin1())); // never in the settings file
    restart();
    // Equal after a restart, so links already handed out go on working.
    EXPECT_EQ(board->token(3), token);
    EXPECT_NE(board->token(3), board->token(4));
}

TEST_F(Web, PastTheMaximumTheAudienceIsToldTheHallIsFullAndPadsAreStillServed) {
    board->app.web().setMaxAudience(2);
    // Held by pointer so that the test can end this one page halfway through and free its place.
    auto first = std::make_unique<Page>(board->port(), "/ws/audience");
    Page second(board->port(), "/ws/audience");
    ASSERT_TRUE(first->open() && second.open());
    // Accepted, then closed at once with "try again later" and the reason the page shows
    // (read raw: Qt's own client takes 1013 for a protocol error, as browsers do not).
    RawPage third(board->port(), "/ws/audience");
    ASSERT_TRUE(third.upgraded);
    QList<RawPage::Frame> frames;
    waitUntil([&] {
        frames += third.frames();
        return !frames.isEmpty();
    });
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].opcode, 0x8);
    // A close frame's payload starts with the code in two bytes, high byte first: 0x03 and 0xF5
    // make 3 * 256 + 245 = 1013. The rest is the reason in UTF-8.
    EXPECT_EQ(frames[0].payload, QByteArray("\x03\xf5") + "人数已满");
    // The host and every judge are served whatever the audience.
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad(board->port(), "/ws/judge/" + board->token(1));
    Page pad2(board->port(), "/ws/judge/" + board->token(2));
    ASSERT_TRUE(host.open() && pad.open() && pad2.open());
    EXPECT_FALSE(host.closed || pad.closed || pad2.closed);
    EXPECT_EQ(pad.state().value("judge").toInt(), 1);
    // A place freed is a place for the next phone.
    first.reset();
    // The second audience page, the host and two pads make four. The board hears of the closed
    // page when its event loop runs, and a newcomer before that would still find the hall full.
    ASSERT_TRUE(waitUntil([&] { return board->app.web().connections() == 4; }));
    Page again(board->port(), "/ws/audience");
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.state().value("name").toString(), QString::fromUtf8("张三"));
    EXPECT_FALSE(again.closed);
}

TEST_F(Web, AReconnectionStormWaitsInTheQueueInsteadOfBeingDropped) {
    // The length of queue asked of the system. Connections wait in it, already established for the
    // phone, until the board accepts them.
    EXPECT_GE(board->app.web().front().listenBacklog(), 1024);
    // A hall's phones all connect in the same moment, while the board is busy: the system
    // holds each connection until the board takes it. Dropped ones would wait a second for
    // their SYN to be sent again.
    constexpr int kPhones = 400;
    std::vector<std::unique_ptr<QTcpSocket>> phones;
    for (int i = 0; i < kPhones; ++i) {
        phones.push_back(std::make_unique<QTcpSocket>());
        // Returns before the connection is made, so all 400 are under way together.
        phones.back()->connectToHost(QHostAddress::LocalHost, board->port());
    }
    // One allowance of 700 ms for all the phones together. It is shorter than the second a lost
    // SYN takes to be repeated, so a dropped connection shows up as not connected in time.
    QElapsedTimer clock;
    clock.start();
    int connected = 0;
    // Each phone gets what is left: after 650 ms the next may wait 50. The floor of 1 keeps the
    // value from going negative, which Qt takes as no limit. These waits do not run the event
    // loop, so the board accepts nobody meanwhile and the queue has to hold them all.
    for (const auto& phone : phones)
        connected += phone->waitForConnected(int(std::max<qint64>(1, 700 - clock.elapsed())));
    EXPECT_EQ(connected, kPhones);
    // Then each is served.
    for (const auto& phone : phones)
        phone->write(get("/"));
    // A phone counts as served once it has bytes or its connection has ended, so one turned away
    // does not hold up the wait. The check after it makes sure that the last in line got a real
    // page.
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(phones.begin(), phones.end(), [](const auto& phone) {
                return phone->bytesAvailable() > 0 ||
                       phone->state() == QAbstractSocket::UnconnectedState;
            });
        },
        20000));
    EXPECT_TRUE(phones.back()->readAll().startsWith("HTTP/1.1 200"));
}

TEST_F(Web, APageThatDoesNotReadGetsTheNewestSnapshotNotABacklog) {
    RawPage host(board->port(), "/ws/host/" + board->token(0));
    ASSERT_TRUE(host.upgraded);
    // The host console's phone stops reading while the contest changes again and again, each
    // change published on its own.
    ContestEngine& engine = board->app.engine();
    // Enough changes that keeping a snapshot for each would be plain to see in the count at the
    // end.
    constexpr int kChanges = 150;
    for (int i = 0; i < kChanges; ++i) {
        {
            // Joins both commands into one change. It ends with its block, before the event loop
            // runs below, so what is published holds the contestant and the dropped mark together.
            ContestEngine::Transaction t(engine);
            engine.apply(SelectContestant{1 + i % 3});
            // The number of the round stands in for a mark, which makes each snapshot
            // recognisable.
            engine.apply(DropMark{DropKind::Highest, float(i)});
        }
        // Gives the board 25 ms of its event loop after each change, so that changes are published
        // one by one and not merged into a single snapshot. The whole loop takes about 150 * 25
        // ms, close to four seconds.
        QElapsedTimer turn;
        turn.start();
        while (turn.elapsed() < 25)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The last change: contestant 3, whose highest mark dropped is the last one named.
    const auto newest = [&](const QJsonObject& o) {
        // The last round is 149, and 149 % 3 = 2 puts contestant 3 on stage. That contestant is
        // row 2 counted from 0, with a dropped mark of 149.
        return o.value("contestant").toInt() == 1 + (kChanges - 1) % 3 &&
               o.value("rows").toArray()[2].toObject().value("droppedHighest") ==
                   QString::number(kChanges - 1);
    };
    // It reads again: what the system held, then the newest snapshot, and nothing more.
    QList<QJsonObject> got;
    // Keeps text frames alone, so another kind of frame is not parsed as an empty snapshot and
    // mistaken for the last one.
    const auto read = [&] {
        for (const RawPage::Frame& f : host.frames())
            if (f.opcode == 0x1)
                got.append(QJsonDocument::fromJson(f.payload).object());
    };
    waitUntil([&] {
        read();
        return !got.isEmpty() && newest(got.last());
    });
    // Goes on listening for 300 ms after the newest has come. An older snapshot delivered late
    // would then be the last in got and fail the check below.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        read();
    }
    ASSERT_FALSE(got.isEmpty());
    EXPECT_TRUE(newest(got.last()));
    // Some older snapshots were already in the system's buffers and still arrive, so the count is
    // not one. Fewer than 75 of 150 shows that the board did not keep the rest for a page that was
    // not reading.
    EXPECT_LT(got.size(), kChanges / 2) << "a backlog of every snapshot";
}

// A text frame as a browser sends it: masked.
QByteArray clientTextFrame(const QJsonObject& message) {
    const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // The protocol obliges a client to mask its frames but leaves the four bytes free, so fixed
    // ones do.
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    QByteArray frame;
    // 0x80 says that this is the message's last frame and 0x01 that it is text.
    frame.append(char(0x81));
    // The top bit announces the mask and the other seven hold the length, which works up to 125
    // bytes. A payload of 40 gives 0x80 | 0x28 = 0xA8.
    frame.append(char(0x80 | payload.size())); // short messages only
    frame.append(mask, 4);
    // Each byte is combined with one of the four mask bytes in turn, and the same operation on the
    // board's side restores it.
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(char(payload[i] ^ mask[i % 4]));
    return frame;
}

TEST_F(Web, APhoneGoneWhileItsCommandsAreAnsweredTakesNothingWithIt) {
    // A phone sends a handful of votes and is gone at once (out of the hall's Wi-Fi). The
    // board answers each in the same turn; the first answer finds the connection reset, and
    // the page ends while its other votes are still being answered.
    board->app.web().setVoteInterval(0); // the phones share one address
    // Repeated with twenty phones because the moment at which the reset is noticed varies from one
    // run to the next.
    for (int phone = 0; phone < 20; ++phone) {
        RawPage page(board->port(), "/ws/audience");
        ASSERT_TRUE(page.upgraded);
        waitUntil([&] { return !page.frames().isEmpty(); }); // its first snapshot
        // All six frames go out in one write, so that the board is likely to find them together
        // and be in the middle of answering when the connection fails.
        QByteArray burst;
        for (int i = 0; i < 6; ++i) // for a contestant no longer on stage: each is refused
            burst += clientTextFrame(
                cmd("vote", QStringLiteral("gone%1v%2").arg(phone).arg(i), {{"n", 2}}));
        page.socket.write(burst);
        page.socket.waitForBytesWritten(1000);
        // Drops the connection at once, without the closing handshake of WebSocket or an orderly
        // end of the TCP stream.
        page.socket.abort();
        // The board runs here and nowhere earlier in this round, so it first looks at the votes
        // when their sender has already gone.
        QElapsedTimer turn;
        turn.start();
        while (turn.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The board goes on serving, and nothing counted.
    Page audience(board->port(), "/ws/audience");
    ASSERT_TRUE(audience.open());
    audience.send(cmd("vote", "after001", {{"n", 1}}));
    ASSERT_EQ(audience.answer("after001"), "confirmed");
    EXPECT_EQ(board->stored(keys::cellValue(2, 5)), "1");
    // The votes in the bursts named contestant 2, whose support was never written.
    EXPECT_EQ(board->stored(keys::cellValue(3, 5)), "");
}

TEST_F(Web, TheJudgesAndTheHostGoAheadOfTheVotesWaitingInTheirTurn) {
    board->app.web().setVoteInterval(0); // the phones share one address
    RawPage host(board->port(), "/ws/host/" + board->token(0));
    RawPage pad(board->port(), "/ws/judge/" + board->token(1));
    // Raw pages, since the test must put bytes into many connections without running the event
    // loop, which would let the board start working too early.
    std::vector<std::unique_ptr<RawPage>> phones;
    for (int i = 0; i < 40; ++i) {
        phones.push_back(std::make_unique<RawPage>(board->port(), "/ws/audience"));
        ASSERT_TRUE(phones.back()->upgraded);
    }
    ASSERT_TRUE(host.upgraded && pad.upgraded);
    // The host's snapshots, newest last; and what the phones were answered.
    QList<QJsonObject> seen;
    const auto hostSaw = [&] {
        for (const RawPage::Frame& f : host.frames())
            seen.append(QJsonDocument::fromJson(f.payload).object());
    };
    QHash<QString, int> answered; // by kind, over every phone
    // Reads whatever the phones have received and adds it to the tally, then returns the total for
    // one kind. The totals run from the start of the test and are never reset.
    const auto answers = [&](const QString& kind) {
        for (auto& phone : phones)
            for (const RawPage::Frame& f : phone->frames())
                ++answered[QJsonDocument::fromJson(f.payload).object().value("t").toString()];
        return answered.value(kind);
    };
    // Waits for the first snapshots, so all pages are known to the board before the rush and the
    // host's snapshot tells who is on stage.
    ASSERT_TRUE(waitUntil([&] {
        hostSaw();
        return answers("state") >= 40 && !seen.isEmpty(); // every page served
    }));
    const int on = seen.last().value("contestant").toInt();
    ASSERT_GE(on, 1);
    // Each phone votes four times for the contestant on stage, then the judge marks: all of it
    // is in the board's sockets before it next looks.
    const auto voteAll = [&](const char* round) {
        // Forty phones with four votes each make the 160 counted below. The ids hold round, phone
        // and vote, as in firstp007v2, so none repeats and no vote passes for a resend.
        for (int i = 0; i < 40; ++i) {
            QByteArray burst;
            for (int v = 0; v < 4; ++v)
                burst += clientTextFrame(cmd(
                    "vote", QStringLiteral("%1p%2v%3").arg(round).arg(i, 3, 10, QChar('0')).arg(v),
                    {{"n", on}}));
            phones[size_t(i)]->socket.write(burst);
            // Pushes the bytes out to the system without running the event loop. The board
            // therefore handles nothing until the test next waits, and then finds all of it at
            // once.
            phones[size_t(i)]->socket.waitForBytesWritten(1000);
        }
    };
    const auto support = [&](const QJsonObject& state, int contestant) {
        return state.value("rows")
            .toArray()[contestant - 1]
            .toObject()
            .value("support")
            .toString()
            .toStdString();
    };
    voteAll("first");
    // Forgets the snapshots from before the rush, so the search below sees those sent after it.
    seen.clear();
    pad.socket.write(clientTextFrame(cmd("mark", "mark0001", {{"n", on}, {"mark", "7"}})));
    pad.socket.waitForBytesWritten(1000);
    // The host sees the mark before the votes that came with it are counted.
    const auto showsMark = [&](const QJsonObject& o) {
        return o.value("rows").toArray()[on - 1].toObject().value("marks").toArray()[0] == "7";
    };
    ASSERT_TRUE(waitUntil([&] {
        hostSaw();
        return std::any_of(seen.begin(), seen.end(), showsMark);
    }));
    // The first snapshot with the mark is the telling one, as later ones hold the votes as well.
    // An empty support in it means that no vote had been counted when the mark was applied.
    const auto firstWithMark = std::find_if(seen.begin(), seen.end(), showsMark);
    EXPECT_EQ(support(*firstWithMark, on), "") << "the mark waited behind the audience";
    // Then every vote counts, once.
    ASSERT_TRUE(waitUntil([&] { return answers("confirmed") == 160; }));
    // Row on + 1 is the contestant on stage. The count is exact: no vote was lost in waiting, and
    // none was counted twice.
    EXPECT_EQ(board->stored(keys::cellValue(on + 1, 5)), "160");

    // The host moves on while a turn of votes for the contestant just left still waits: they
    // are answered as too late, and none counts for anyone.
    voteAll("second");
    // The next of three contestants, going round: 1 gives 2, 2 gives 3 and 3 gives 1.
    const int next = on % 3 + 1;
    host.socket.write(clientTextFrame(cmd("select", "select01", {{"n", next}})));
    host.socket.waitForBytesWritten(1000);
    // The selection was sent after the votes but takes effect before them. Each of the 160 names
    // the contestant who has just left and is refused, which is why neither total below moves.
    ASSERT_TRUE(waitUntil([&] { return answers("refused") == 160; }));
    EXPECT_EQ(board->stored(keys::cellValue(on + 1, 5)), "160");
    EXPECT_EQ(board->stored(keys::cellValue(next + 1, 5)), "");
}

TEST_F(Web, AudienceSnapshotsAreCoalescedWhileTheHostsGoOutAtOnce) {
    // Pages that come once the board has settled, its first round of snapshots long done.
    QElapsedTimer settle;
    // The event loop is kept running for two pacing intervals, so that nothing left from the start
    // is still due when the pages join.
    settle.start();
    while (settle.elapsed() < 2 * Publisher::kPacedMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page audience(board->port(), "/ws/audience");
    ASSERT_TRUE(host.open() && audience.open());
    // Waits for each page's first snapshot before got is cleared; otherwise it could arrive later
    // and be counted as a change.
    host.state();
    audience.state();
    host.got.clear();
    audience.got.clear();
    // A contestant every 50 ms for a second: each one changes both pages.
    ContestEngine& engine = board->app.engine();
    QElapsedTimer clock;
    clock.start();
    int changes = 0;
    // Starts with 2 because the board starts with contestant 1: a first selection of 1 would
    // change nothing and send nothing.
    const auto contestantAt = [](int change) { return 1 + (change + 1) % 3; }; // 2, 3, 1, ...
    while (clock.elapsed() < 1000) {
        engine.apply(SelectContestant{contestantAt(changes)});
        ++changes;
        // The time of the next change is worked out from the start and not from the last change,
        // so a slow turn does not push back all that follow. After three changes the next is due
        // at 150 ms.
        const qint64 next = changes * 50;
        while (clock.elapsed() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The last change may still be held back by the pacing when the loop ends. The audience may
    // miss contestants in between, but has to end on the newest one.
    waitUntil([&] {
        return !audience.got.isEmpty() &&
               audience.got.last().value("contestant").toInt() == contestantAt(changes - 1);
    });
    ASSERT_FALSE(audience.got.isEmpty()) << "the audience never saw a change";
    EXPECT_EQ(audience.got.last().value("contestant").toInt(), contestantAt(changes - 1));
    // A quarter is allowed for on a busy machine: of 20 changes at least 15 have to show.
    EXPECT_GE(host.got.size(), changes * 3 / 4) << "the host sees each change";
    // A few a second: the phones' screens need no more.
    EXPECT_LE(audience.got.size(), clock.elapsed() / Publisher::kPacedMs + 2);
}

#ifndef Q_OS_WIN
TEST(HallLimits, TheSoftOpenFileLimitIsRaisedToTheHardLimit) {
    // Kept so that the process gets its own limit back at the end; the tests that run after this
    // one share it.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    // The soft limit is about to be set to 128, so the hard one must lie clearly above that and be
    // a real number for the comparison to mean something.
    if (before.rlim_max < 256 || before.rlim_max == RLIM_INFINITY)
        GTEST_SKIP() << "no finite hard limit above 256";
    // As a desktop session starts the board: a soft limit far below the hard one.
    rlimit low = before;
    // Just the soft limit is lowered. A process without privileges may raise it again up to the
    // hard limit, but could not undo a lowered hard limit.
    low.rlim_cur = 128;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // The returned value is checked here and the system's own view below, so a result that is
    // merely reported would not pass.
    EXPECT_EQ(raiseOpenFileLimit(), qint64(before.rlim_max));
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    setrlimit(RLIMIT_NOFILE, &before);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The memory of this process that is really in RAM, in KB, or 0 when it cannot be read. It is tied
// to glibc and left out under sanitizers, which bring their own allocator.
long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages. With pages of 4096 bytes, 5000 of
    // them are 5000 * 4 = 20000 KB.
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(HallLimits, WhatACrowdLeftGoesBackToTheSystem) {
    // A crowd's small buffers, with a few that live on scattered among them, as a hall's
    // votes' records do: freed, they still count against the board.
    std::vector<std::unique_ptr<char[]>> blocks(200000);
    // 200000 blocks of 300 bytes are about 60 MB, each small enough to come from the heap and not
    // from a mapping of its own that would vanish when freed.
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(300);
        // Writing to the blocks makes the system back them with real pages; memory that is merely
        // reserved would not show in the resident size.
        std::memset(block.get(), 1, 300);
    }
    // One block in 500 survives, 400 in all, spread over the whole heap. Trimming the heap's end
    // would thus gain little: the free pages between the survivors have to be given back too.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (i % 500 != 0)
            blocks[i].reset();
    // Measured after the blocks are freed, so the drop below is owed to releaseFreedMemory and not
    // to the freeing itself.
    const long before = residentKb();
    releaseFreedMemory();
    EXPECT_LT(residentKb(), before - 30 * 1024) << "of " << before << " KB";
}
#endif
#endif

TEST(HallLimits, AudiencePagesFitTheOpenFileLimit) {
    // The room for audience pages is the limit on open files less a reserve, never below 0 and
    // never above the board's maximum. A limit of 200 is under the reserve and gives 0 instead of
    // a negative number.
    const struct {
        qint64 openFiles;
        int pages;
    } cases[] = {
        {-1, WebTerminals::kMaxAudience},            // no limit: the board's own maximum
        {1024, 1024 - WebTerminals::kHandleReserve}, // a desktop's default, not raised
        {200, 0},                                    // less than the reserve: pads only
        {1048576, WebTerminals::kMaxAudience},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebTerminals::audienceLimit(c.openFiles), c.pages) << c.openFiles;
}

TEST(PageCodec, AConfirmationIsTheJsonOfItsId) {
    // The confirmation's text is compared with what the general JSON writer makes of the same id.
    // Quotes, backslashes and control characters are among the ids because those need escaping,
    // and the empty id is included as the shortest case.
    for (const QByteArray& id :
         {QByteArray("vote0001"), QByteArray("Az09-_zz"), QByteArray(64, 'x'),
          QByteArray("quote\"d"), QByteArray("back\\slash"), QByteArray("ctl\x01char"),
          QByteArray()})
        EXPECT_EQ(confirmedText(id),
                  compactJson({{"t", "confirmed"}, {"id", QString::fromLatin1(id)}}).toUtf8())
            << id.toStdString();
}

TEST(PageCodec, AMarkIsDigitsWithAtMostTwoDecimalsAndAnIdEightToSixtyFourWordCharacters) {
    // Decodes a judge's mark and gives the reason for its refusal, or an empty text if it was
    // accepted. The other field is given a valid value each time, so the reason points at the one
    // under test.
    const auto refusal = [](const QString& mark, const QString& id = "mark0001") {
        const QJsonObject o{{"t", "mark"}, {"n", 1}, {"mark", mark}, {"id", id}};
        const PageMessage m = decodePageMessage(PageRole::Judge, QJsonDocument(o).toJson(), 0);
        const auto* refused = std::get_if<PageRefusal>(&m);
        return refused ? refused->reason.toStdString() : std::string();
    };
    // The form alone is judged here: 9999.99 passes although a contest may allow no more than 10.
    // That limit is applied later, with its own reason.
    for (const char* mark : {"0", "7", "0.5", "9.5", "9.75", "10", "100.25", "9999.99"})
        EXPECT_EQ(refusal(mark), "") << mark;
    // Among these are leading zeros, a point with no digit on one side, a fifth digit before the
    // point, a third decimal, signs, a comma, an exponent and a full-width 9.
    for (const char* mark : {"", ".", "09", "00", "00.5", "9.", ".5", "10000", "9.555", "1.2.3",
                             "1..2", "+1", "-0", "1,5", "1 5", "1e1", "0x1", "NaN", "９"})
        EXPECT_EQ(refusal(QString::fromUtf8(mark)), "分数必须是数字") << mark;
    // The first two have eight characters and the last has 46 + 18 = 64, so both ends of the
    // allowed length are covered.
    for (const char* id : {"abcdefgh", "A-Z_0-9z",
                           "0123456789012345678901234567890123456789012345"
                           "678901234567890123"})
        EXPECT_EQ(refusal("5", id), "") << id;
    // Seven characters and 65 lie just outside the allowed length; the others have a fitting
    // length but hold a space, an accented letter, a point or a slash.
    for (const char* id : {"abcdefg", "abcd efgh", "abcdefgé", "abcd.efgh", "abcd/efgh",
                           "01234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_EQ(refusal("5", QString::fromUtf8(id)), "命令缺少编号") << id;
}

TEST(PageCodec, EachCommandIsRecordedAsTheDatagramThatMeansTheSame) {
    const struct {
        PageRole role;
        const char* message;
        const char* wire; // empty: refused
    } cases[] = {
        {PageRole::Audience, R"({"t":"vote","n":1,"id":"vote0001"})", "观众:支持选手:vote0001"},
        {PageRole::Host, R"({"t":"select","n":12,"id":"select01"})", "主持人:序号:12"},
        {PageRole::Host, R"({"t":"drop","kind":"highest","n":1,"mark":"9.5","id":"drop0001"})",
         "主持人:去除最高分:9.5"},
        {PageRole::Host, R"({"t":"drop","kind":"lowest","n":1,"mark":"0","id":"drop0002"})",
         "主持人:去除最低分:0"},
        {PageRole::Host, R"({"t":"compute","id":"compute1"})", "主持人:计算得分"},
        {PageRole::Host, R"({"t":"initialise","id":"initial1"})", "主持人:初始化"},
        // A command of another role is no command of this one.
        {PageRole::Audience, R"({"t":"select","n":2,"id":"select02"})", ""},
        {PageRole::Judge, R"({"t":"vote","n":1,"id":"vote0002"})", ""},
        {PageRole::Host, R"({"t":"mark","n":1,"mark":"8","id":"mark0001"})", ""},
    };
    for (const auto& c : cases) {
        const PageMessage m = decodePageMessage(c.role, QByteArray(c.message), 10);
        const auto* command = std::get_if<PageCommand>(&m);
        // An empty wire stands for a command that its role may not give. The refusal has to call
        // it unknown, the same as for a word that no role uses.
        if (!*c.wire) {
            ASSERT_TRUE(std::holds_alternative<PageRefusal>(m)) << c.message;
            EXPECT_EQ(std::get<PageRefusal>(m).reason, QString::fromUtf8("未知命令"));
            continue;
        }
        ASSERT_TRUE(command) << c.message;
        EXPECT_EQ(command->wire, g(c.wire)) << c.message;
        // The UDP terminals' parser reads that datagram as the very same command.
        const Commands read = parseCommands(msg::splitFields(command->wire));
        // A datagram could hold several commands, so exactly one is demanded before it is looked
        // at. The comparison below is of the kind alone; the values were covered by comparing the
        // text.
        ASSERT_EQ(read.size(), 1) << c.message;
        EXPECT_EQ(read[0].index(), command->command.index()) << c.message;
    }
    // A judge's mark: its datagram names its column's heading, known once it is applied.
    EXPECT_EQ(msg::judgeMark(g("甲"), "8.5"), g("评委:得分:甲:8.5"));
}

TEST(WebPort, APortInUseIsNoticedAndTakenWhenFree) {
    TempSettings dir;
    dir.write(g(kContest));
    // Holds a port chosen by the system, so that the board can be pointed at one that is certain
    // to be taken.
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    const quint16 port = blocker.serverPort();
    SettingsStore store(dir.path());
    store.load();
    RecordingTransport transport;
    ScoreboardApp app(store, &transport);
    app.web().setListenAddress(QHostAddress::LocalHost);
    // The board starts all the same, without its web pages. The operator is told by the notice,
    // which has to name the port that could not be had.
    app.start(port);
    EXPECT_FALSE(app.web().listening());
    const auto* notice = app.window().findChild<QLabel*>("notice-web");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text().contains(QString::number(port))) << notice->text().toStdString();
    blocker.close();
    // The listener has to be closed first. A successful retry then also empties the notice,
    // without the board being started again.
    app.web().retry(); // as the board's tick does
    EXPECT_TRUE(app.web().listening());
    EXPECT_TRUE(notice->text().isEmpty());
}

// -- The board's pages: /board and /overlay ---------------------------------------------------

QJsonValue at(const QJsonValue& v, std::initializer_list<QString> path) {
    // Follows a path through nested JSON and gives an undefined value if a step is missing, which
    // then reads as an empty text, 0 or false. A test on a snapshot that lacks the part simply
    // fails instead of crashing.
    QJsonValue out = v;
    for (const QString& key : path) {
        bool isIndex = false;
        // A step that reads as a number picks an array element and any other names a member, so
        // board, size, 0 is the first element of size. A member whose name is a number cannot be
        // reached.
        const int index = key.toInt(&isIndex);
        out = isIndex ? out.toArray().at(index) : out.toObject().value(key);
    }
    return out;
}

QString css(int32_t bgr) {
    // The stored number has blue in its high byte and red in its low one, so 255 becomes #ff0000,
    // written as the page's snapshot writes it.
    return colourFromBgr(bgr).name();
}

// Where the board page's snapshot differs from the board window's table, or empty: every
// cell's text, colours, face, style and alignment, the blinking cell with its own colour.
std::string differences(const QJsonObject& snapshot, MainWindow& window) {
    // A cell in the snapshot is an array of text, background, text colour, font and alignment.
    // Each that differs is added to the result with its position, so a failure shows which cells
    // are wrong and what they held.
    const GridModel& grid = window.grid();
    const QJsonArray rows = at(snapshot, {"board", "table", "cells"}).toArray();
    std::string out;
    if (rows.size() != grid.rows())
        out += "rows " + std::to_string(rows.size()) + " ";
    // A missing blink reads as row 0.
    const int blink = at(snapshot, {"board", "blink", "row"}).toInt();
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = rows[r].toArray();
        if (cells.size() != grid.columns())
            out += "columns of row " + std::to_string(r) + " ";
        for (int c = 0; c < cells.size(); ++c) {
            const GridCell& want = grid.cell(r, c);
            const QJsonArray got = cells[c].toArray();
            // The window's cell changes colour as it blinks, so its momentary background would
            // match or not by chance. For the blinking cell the colour comes from its style
            // instead. Styles count rows and columns from 1 and the grid from 0, hence r + 1 and
            // 1.
            const int32_t background = r == blink && c == 0
                                           ? window.styles().cellStyle(r + 1, 1).background
                                           : want.background;
            const QJsonObject font = got[3].toObject();
            if (got[0].toString() != gbk::decode(want.text) ||
                got[1].toString() != css(background) || got[2].toString() != css(want.textColour) ||
                font.value("face").toString() != gbk::decode(want.face) ||
                font.value("bits").toInt() != want.styleBits || got[4].toInt() != want.alignment)
                out += "(" + std::to_string(r) + "," + std::to_string(c) + ") " +
                       QJsonDocument(got).toJson(QJsonDocument::Compact).toStdString() + " ";
        }
    }
    return out;
}

TEST_F(Web, BoardPagesAreReadOnlyAndNeedNoToken) {
    const quint16 port = board->port();
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/board", 200},
        {"/board?overlay=1&scale=0.5&theme=dark", 200},
        {"/overlay", 200},
        {"/overlay?theme=board", 200},
        {"/static/board.js", 200},
        {"/static/boardview.js", 200},
        {"/static/overlay.js", 200},
        {"/board/", 404},
        {"/overlay/x", 404},
        {"/ws/board", 404},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httpStatus(port, get(QString::fromLatin1(c.path))), c.status) << c.path;
    // The terminals window lists them, and its links lead to them.
    QStringList listed;
    for (const TerminalLink& link : board->app.desk().terminalLinks()->terminalLinks())
        if (link.role == TerminalLink::Role::Display) {
            listed << link.url.path() + (link.url.hasQuery() ? "?" + link.url.query() : "");
            EXPECT_EQ(httpStatus(port, get(listed.back())), 200)
                << link.url.toString().toStdString();
        }
    EXPECT_EQ(listed, QStringList({"/board", "/board?overlay=1", "/overlay"}));

    Page viewer(port, "/ws/board");
    ASSERT_TRUE(viewer.open());
    const QJsonObject s = viewer.state();
    EXPECT_GT(at(s, {"board", "size", "0"}).toInt(), 0);
    EXPECT_EQ(at(s, {"board", "headings"}).toArray().size(), kColumnGroups);
    // A page that shows the board commands nothing.
    viewer.send(cmd("select", "sel00001", {{"n", 2}}));
    EXPECT_EQ(viewer.answer("sel00001"), QString::fromUtf8("未知命令"));
    EXPECT_EQ(board->app.engine().state().currentRow, 1);
}

// Every page is where its row of the pages' table puts it: opened with its holder's token or
// with none, told the socket its row names, that socket open to it, and in the operator's list
// of links once per entry and holder, with the row's words.
TEST_F(Web, EachPageIsServedOpenedAndListedAsItsRowSays) {
    const quint16 port = board->port();
    const LinkStore& links = board->app.links();
    const int judges = board->app.engine().state().judges();
    ASSERT_EQ(judges, 2);
    const QList<TerminalLink> listed = board->app.desk().terminalLinks()->terminalLinks();
    qsizetype next = 0;
    for (const PageRoute& route : kPageRoutes) {
        SCOPED_TRACE(route.path);
        // A token page is opened by its holder's link (the second judge's, the host's) only.
        const LinkId holder{route.access == PageAccess::JudgeToken ? 2 : 0};
        const QString path = QString::fromLatin1(pagePath(route, links, holder));
        QByteArray body;
        ASSERT_EQ(httpStatus(port, get(path), &body), 200);
        QFile file(QStringLiteral(":/pages/") + QString::fromLatin1(route.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray told =
            "<meta name=\"sb-socket\" content=\"" + socketPath(route, links, holder) + "\">";
        if (route.needsToken()) {
            const LinkId other{route.access == PageAccess::JudgeToken ? 0 : 1};
            EXPECT_EQ(httpStatus(port, get(QString::fromLatin1(pagePath(route, links, other)))),
                      404);
        }
        if (!route.socket) {
            // Its links to other pages by their files are served as the table's paths.
            QByteArray page = file.readAll();
            for (const PageRoute& other : kPageRoutes)
                if (!other.needsToken())
                    page.replace("href=\"" + QByteArray(other.file) + '"',
                                 "href=\"" + QByteArray(other.path) + '"');
            EXPECT_EQ(body, page);
        } else {
            EXPECT_TRUE(body.contains(told)) << body.left(300).toStdString();
            EXPECT_EQ(QByteArray(body).replace("\n" + told, ""), file.readAll());
            Page page(port, QString::fromLatin1(socketPath(route, links, holder)));
            ASSERT_TRUE(page.open());
            EXPECT_EQ(page.state().value("t").toString(), QStringLiteral("state"));
        }
        const int holders = route.access == PageAccess::JudgeToken ? judges : 1;
        for (const PageLinkEntry& entry : route.listed()) {
            for (int h = 1; h <= holders; ++h) {
                ASSERT_LT(next, listed.size());
                const TerminalLink& link = listed[next++];
                const int judge = route.access == PageAccess::JudgeToken ? h : 0;
                const auto words = [judge](const char* text) {
                    return judge ? QString::fromUtf8(text).arg(judge) : QString::fromUtf8(text);
                };
                EXPECT_EQ(link.judge, judge);
                EXPECT_EQ(link.url.path().toLatin1(), pagePath(route, links, LinkId{judge}));
                EXPECT_EQ(link.url.query(), QString::fromUtf8(entry.query));
                EXPECT_EQ(link.purpose, words(entry.purpose));
                EXPECT_EQ(link.label, words(entry.label));
                EXPECT_EQ(linkHeadings(listed)[next - 1],
                          judge ? QString::fromUtf8(judge == 1 ? "甲" : "乙") : words(entry.label));
                EXPECT_EQ(httpStatus(port, get(link.url.toString(QUrl::RemoveScheme |
                                                                 QUrl::RemoveAuthority))),
                          200)
                    << link.url.toString().toStdString();
            }
        }
    }
    EXPECT_EQ(next, listed.size());
}

// A page links another by its file and is served with the path of that file's row: no page
// writes another's path, so a path changed in the table changes every link to it.
TEST_F(Web, PagesLinkOtherPagesByTheirRows) {
    const quint16 port = board->port();
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const PageRoute& route : kPageRoutes) {
        SCOPED_TRACE(route.file);
        QFile file(QStringLiteral(":/pages/") + QString::fromLatin1(route.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray source = file.readAll();
        for (const PageRoute& other : kPageRoutes)
            EXPECT_FALSE(source.contains("href=\"" + QByteArray(other.path) + '"')) << other.path;
    }
    QByteArray index;
    ASSERT_EQ(httpStatus(port, get(QStringLiteral("/")), &index), 200);
    QStringList links;
    for (auto m = href.globalMatch(QString::fromUtf8(index)); m.hasNext();) {
        const QString target = m.next().captured(1);
        if (!target.startsWith(QStringLiteral("data:")) &&
            !target.startsWith(QStringLiteral("/static/")))
            links << target;
    }
    // The phones are led where the board's corner code leads them.
    EXPECT_EQ(links.join(' ').toStdString(), cornerCodeRoute().path);
    for (const QString& link : links) {
        const auto row =
            std::find_if(std::begin(kPageRoutes), std::end(kPageRoutes),
                         [&link](const PageRoute& r) { return link == QLatin1String(r.path); });
        EXPECT_NE(row, std::end(kPageRoutes)) << link.toStdString();
        EXPECT_EQ(httpStatus(port, get(link)), 200) << link.toStdString();
    }
}

TEST_F(Web, BoardPageShowsTheBoardThroughMarksDropsComputeAndStyles) {
    MainWindow& window = board->app.window();
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad1(board->port(), "/ws/judge/" + board->token(1));
    Page pad2(board->port(), "/ws/judge/" + board->token(2));
    Page viewer(board->port(), "/ws/board");
    ASSERT_TRUE(host.open() && pad1.open() && pad2.open() && viewer.open());
    // Waits until the newest snapshot matches the window in each cell and also meets the given
    // condition. The condition is needed because a snapshot can match before the step under test
    // has happened. The last differences are kept for the message.
    const auto shows = [&](const char* what, const std::function<bool(const QJsonObject&)>& also) {
        std::string last;
        const bool ok = waitUntil([&] {
            const QJsonObject s = viewer.state();
            last = differences(s, window);
            return last.empty() && also(s);
        });
        EXPECT_TRUE(ok) << what << ": " << last;
    };
    shows("a new connection", [](const QJsonObject& s) {
        return at(s, {"board", "title", "text"}).isString() &&
               at(s, {"board", "headings", "0", "visible"}).toBool();
    });
    EXPECT_EQ(at(viewer.state(), {"board", "headings", "0", "text"}).toString(),
              gbk::decode(window.styles().style(5).text));

    host.send(cmd("select", "sel00001", {{"n", 2}}));
    ASSERT_EQ(host.answer("sel00001"), "confirmed");
    pad1.send(cmd("mark", "mark0001", {{"n", 2}, {"mark", "9.5"}}));
    pad2.send(cmd("mark", "mark0002", {{"n", 2}, {"mark", "7"}}));
    ASSERT_EQ(pad1.answer("mark0001"), "confirmed");
    ASSERT_EQ(pad2.answer("mark0002"), "confirmed");
    // Row 2 blinks because table rows count from 0 with the headings as row 0, which makes
    // contestant 2 row 2. There is no score yet, and the member is absent rather than empty.
    shows("two marks", [](const QJsonObject& s) {
        return at(s, {"current", "n"}).toInt() == 2 &&
               at(s, {"current", "name"}).toString() == QString::fromUtf8("李四") &&
               at(s, {"current", "marks", "0", "mark"}).toString() == "9.5" &&
               at(s, {"current", "marks", "1", "mark"}).toString() == "7" &&
               at(s, {"current", "marks", "1", "heading"}).toString() == QString::fromUtf8("乙") &&
               at(s, {"board", "blink", "row"}).toInt() == 2 &&
               !at(s, {"current"}).toObject().contains("score");
    });

    host.send(cmd("drop", "drop0001", {{"n", 2}, {"kind", "highest"}, {"mark", "9.5"}}));
    ASSERT_EQ(host.answer("drop0001"), "confirmed");
    // The dropped mark stays in contestant 2's row, in red and struck out. The test looks for such
    // a cell anywhere in the row and does not fix its column.
    shows("a dropped mark", [](const QJsonObject& s) {
        const QJsonArray row = at(s, {"board", "table", "cells", "2"}).toArray();
        return std::any_of(row.begin(), row.end(), [](const QJsonValue& c) {
            return c[0] == "9.5" && c[2] == "#ff0000" && c[3]["bits"].toInt() == StrikeOut;
        });
    });

    host.send(cmd("compute", "comp0001"));
    ASSERT_EQ(host.answer("comp0001"), "confirmed");
    shows("the computed scores", [](const QJsonObject& s) {
        return !at(s, {"current", "score"}).toString().isEmpty() &&
               at(s, {"current", "rank"}).toString() == "1";
    });

    // The operator's style change: a cell's colour and font, stored, then laid out again as the
    // format panel does.
    board->store.write(keys::cellBackground(4, 2), "255");
    // Written straight to the store, so nothing on the board changes until layoutBoard() reads it
    // again. The two writes and the layout are seen by the page as one new look.
    board->store.write(keys::cellFace(keys::cellNumber(4, 2)), g("黑体"));
    window.layoutBoard();
    // Cell (4, 2) counted from 1 is row 3, column 1 counted from 0. The stored 255 is red, its low
    // byte being the red part.
    shows("a style change", [](const QJsonObject& s) {
        const QJsonArray cell = at(s, {"board", "table", "cells", "3", "1"}).toArray();
        return cell[1] == "#ff0000" && cell[3]["face"] == QString::fromUtf8("黑体");
    });
    EXPECT_EQ(differences(viewer.state(), window), "");
}

TEST_F(Web, BoardPageShowsTheAudiencesCodeWhereTheBoardDoes) {
    Page viewer(board->port(), "/ws/board");
    ASSERT_TRUE(viewer.open());
    EXPECT_FALSE(at(viewer.state(), {"board"}).toObject().contains("code"));
    board->app.engine().storeBoardValue(BoardSettingName::AudienceQr, 1);
    ASSERT_TRUE(
        waitUntil([&] { return at(viewer.state(), {"board"}).toObject().contains("code"); }));
    const QJsonObject s = viewer.state();
    const QString link = at(s, {"board", "code", "link"}).toString();
    EXPECT_TRUE(link.endsWith(QStringLiteral(":%1/audience").arg(board->port())))
        << link.toStdString();
    // The same code as the board's corner: its modules, each dark one drawn.
    const QImage code = qrCodeImage(link);
    EXPECT_EQ(at(s, {"board", "code", "modules"}).toInt(), code.width());
    int dark = 0;
    for (int y = 0; y < code.height(); ++y)
        for (int x = 0; x < code.width(); ++x)
            dark += qGray(code.pixel(x, y)) < 128;
    EXPECT_EQ(at(s, {"board", "code", "path"}).toString().count('M'), dark);
    // Where the board puts it, and the table's rows end above it.
    const auto* badge = board->app.window().findChild<AudienceQrBadge*>();
    ASSERT_TRUE(badge);
    const QJsonArray rect = at(s, {"board", "code", "rect"}).toArray();
    EXPECT_EQ(QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt()),
              badge->geometry());
    int bottom = at(s, {"board", "table", "rect", "1"}).toInt();
    for (const QJsonValue& h : at(s, {"board", "table", "rows"}).toArray())
        bottom += h.toInt();
    EXPECT_LE(bottom, badge->geometry().top());
    board->app.engine().storeBoardValue(BoardSettingName::AudienceQr, 0);
    EXPECT_TRUE(
        waitUntil([&] { return !at(viewer.state(), {"board"}).toObject().contains("code"); }));
}

TEST_F(Web, BoardPageShowsTheWaitingScreenOnTheBoardsTime) {
    // 19:00 on the board, whatever this computer's clock says.
    const int64_t now = QDateTime(QDate::currentDate(), QTime(19, 0)).toMSecsSinceEpoch();
    board->app.engine().setTimeSource([now] { return now; });
    Page viewer(board->port(), "/ws/board");
    ASSERT_TRUE(viewer.open());
    EXPECT_TRUE(viewer.state().value("waiting").isNull()) << "none on a new board";
    const QString message = QString::fromUtf8("比赛将于 19:30 开始");
    const struct {
        const char* at;
        int64_t endsAt; // 0: no countdown; -1: no screen
    } cases[] = {{"19:30", now + 30 * 60'000}, {"18:30", -1}, {"", 0}, {"19:00", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        board->app.engine().storeBoardText(BoardSettingName::WaitingMessage, gbk::encode(message));
        board->app.engine().storeBoardText(BoardSettingName::WaitingAt, c.at);
        const auto sent = [&] { return viewer.state().value("waiting"); };
        if (c.endsAt < 0) {
            EXPECT_TRUE(waitUntil([&] { return sent().isNull(); })) << "its time has come";
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return sent()["at"].toInteger(-2) == c.endsAt; }));
        EXPECT_EQ(sent()["text"].toString(), message);
        EXPECT_EQ(sent()["now"].toInteger(), now) << "counted on the board's time";
    }
    board->app.engine().storeBoardText(BoardSettingName::WaitingAt, "19:30");
    board->app.engine().storeBoardText(BoardSettingName::WaitingMessage, gbk::encode(message));
    ASSERT_TRUE(waitUntil([&] { return viewer.state().value("waiting").isObject(); }));
    board->app.engine().storeBoardText(BoardSettingName::WaitingMessage, {});
    EXPECT_TRUE(waitUntil([&] { return viewer.state().value("waiting").isNull(); }))
        << "cleared by the operator";
}

TEST_F(Web, BoardPagesHearOfABurstOfChangesAFewTimesASecond) {
    Page viewer(board->port(), "/ws/board");
    ASSERT_TRUE(viewer.open());
    viewer.state();
    viewer.got.clear();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 40; ++i) {
        board->app.engine().editCell(3, 1, g("选手") + QByteArray::number(i));
        // The condition never holds, so this just runs the event loop for 10 ms. Forty rounds take
        // at least 400 ms, far more edits than the page should get messages.
        waitUntil([] { return false; }, 10);
    }
    const qint64 elapsed = clock.elapsed();
    waitUntil([&] {
        return at(viewer.state(), {"board", "table", "cells", "2", "0", "0"}).toString() ==
               QString::fromUtf8("选手39");
    });
    // One message for each full interval that passed, and two more: for a change sent straight
    // away at the start, and for the last one sent after the loop.
    EXPECT_LE(viewer.got.size(), elapsed / WebTerminals::kViewerIntervalMs + 2);
    // Nothing changes while the current contestant blinks: nothing more is sent.
    viewer.got.clear();
    // The blinking is left to the page: it is told once which cell blinks and in which colours, so
    // 1.3 seconds without an edit bring no message.
    waitUntil([] { return false; }, 1300);
    EXPECT_TRUE(viewer.got.isEmpty()) << viewer.got.size();
}

} // namespace
} // namespace sbtest

// -- The standings on the audience's pages ---------------------------------------------------

namespace sbtest {
namespace {

// Four contestants and two judges, as typed on a board: 1 and 3 tie, 4 has no marks.
ContestState standingsBoard(AudienceStandings mode) {
    // Built by hand, with no board or settings file, so the ranking can be tested alone. Five
    // places are set for four contestants, which leaves an empty one that must not turn up in the
    // standings.
    ContestState s;
    s.settings.teamCount = 5;
    s.settings.judgeCount = 2;
    s.settings.maxMark = 10;
    s.settings.showUnit = 1;
    s.settings.audienceStandings = static_cast<int32_t>(mode);
    const char* names[] = {"张三", "<b>x</b>", "王五", "赵六"};
    // The sums are 17, 15 and 17, and none for the fourth, so the tie is reached by different
    // marks. The second name contains markup, to be passed on as plain text.
    const char* marks[][2] = {{"9", "8"}, {"7", "8"}, {"8.5", "8.5"}, {"", ""}};
    for (int n = 1; n <= 4; ++n) {
        s.cell(n + 1, 1).text = g(names[n - 1]);
        s.cell(n + 1, 2).text = g("一班") + QByteArray::number(n);
        s.cell(n + 1, 3).text = marks[n - 1][0];
        s.cell(n + 1, 4).text = marks[n - 1][1];
    }
    return s;
}

void computeBoard(ContestState& s) {
    // The request has to be set before the recalculation, which is what acts on it. Calling
    // recomputeBoard alone stands for any other change on the board.
    s.computeRequested = 1;
    recomputeBoard(s);
    // Says that the contestant now on stage has been computed. Standings at the end of a round
    // depend on it.
    s.markingClosed = true;
}

QJsonObject audience(const ContestState& s) {
    return audienceSnapshot(s, {g("决赛"), 1}, 1000);
}

// Each line as "rank n name unit score".
QStringList lines(const QJsonObject& snapshot) {
    // A value that is missing comes out as an empty text, so a line without its unit would show
    // two spaces in a row.
    QStringList out;
    for (const QJsonValue& v : snapshot.value("standings").toArray())
        out.append(QStringList{v["rank"].toString(), QString::number(v["n"].toInt()),
                               v["name"].toString(), v["unit"].toString(), v["score"].toString()}
                       .join(' '));
    return out;
}

// Each contestant waiting for a mark, as "n name unit", and whether any has a score or rank.
QStringList pending(const QJsonObject& snapshot) {
    QStringList out;
    for (const QJsonValue& v : snapshot.value("pending").toArray()) {
        out.append(
            QStringList{QString::number(v["n"].toInt()), v["name"].toString(), v["unit"].toString()}
                .join(' '));
        if (v.toObject().contains("score") || v.toObject().contains("rank"))
            out.append("scored");
    }
    return out;
}

TEST(Standings, FollowTheBoardsRanksTiesAndComputations) {
    ContestState s = standingsBoard(AudienceStandings::AfterEachCompute);
    recomputeBoard(s);
    EXPECT_TRUE(audience(s).value("standings").toArray().isEmpty())
        << "before the round's first computation nobody is ranked, though the board shows 1s";

    s.currentRow = 1;
    computeBoard(s);
    // Dense ranks, equal scores sharing one, in the order of their numbers. A contestant
    // without marks, whom the board scores 0 and ranks after, waits below with no score or rank.
    EXPECT_EQ(lines(audience(s)), QStringList({QString::fromUtf8("1 1 张三 一班1 17.0000"),
                                               QString::fromUtf8("1 3 王五 一班3 17.0000"),
                                               QString::fromUtf8("2 2 <b>x</b> 一班2 15.0000")}));
    EXPECT_EQ(pending(audience(s)), QStringList{QString::fromUtf8("4 赵六 一班4")});
    EXPECT_EQ(s.cell(5, 1).rank, "3") << "the board's own table keeps ranking them";

    // A mark given after the computation counts only once the host computes again.
    s.cell(5, 3).text = "10";
    s.cell(5, 4).text = "10";
    recomputeBoard(s);
    EXPECT_EQ(lines(audience(s)).last(), QString::fromUtf8("3 4 赵六 一班4 0.0000"));
    EXPECT_TRUE(pending(audience(s)).isEmpty()) << "marked: ranked, at the last compute's score";
    computeBoard(s);
    EXPECT_EQ(lines(audience(s)).first(), QString::fromUtf8("1 4 赵六 一班4 20.0000"));

    // No unit while the board hides the units' column.
    s.settings.showUnit = 0;
    EXPECT_FALSE(audience(s).value("standings")[0].toObject().contains("unit"));
}

// Votes alone are no marks: a contestant the audience supported before they performed waits,
// whatever the board scores the votes, and the marked below them close the gap it leaves.
TEST(Standings, OnlyTheMarkedAreRankedAmongThemselves) {
    ContestState s = standingsBoard(AudienceStandings::AfterEachCompute);
    s.settings.supportCounts = 1;
    s.settings.supportWeight = 1.0f;
    s.cell(2, 3).text = "2";  // 张三: 2 + 8 = 10
    s.cell(5, 5).text = "12"; // 赵六: no marks, 12 votes
    s.currentRow = 1;
    computeBoard(s);
    EXPECT_EQ(s.cell(5, 1).rank, "3") << "the board ranks the votes, above 张三";
    EXPECT_EQ(s.cell(2, 1).rank, "4");
    EXPECT_EQ(lines(audience(s)), QStringList({QString::fromUtf8("1 3 王五 一班3 17.0000"),
                                               QString::fromUtf8("2 2 <b>x</b> 一班2 15.0000"),
                                               QString::fromUtf8("3 1 张三 一班1 10.0000")}));
    EXPECT_EQ(pending(audience(s)), QStringList{QString::fromUtf8("4 赵六 一班4")});
}

// The tie of 1 and 3 broken by the highest mark (张三's 9): the host console names the chain and
// the rule beside each rank it decided, and the audience sees the broken ranks.
TEST(Standings, TheHostAndTheAudienceSeeTheRanksTheChainBroke) {
    ContestState s = standingsBoard(AudienceStandings::AfterEachCompute);
    for (int i = 0; i < kTieBreakRuleCount; ++i)
        if (std::string_view(kTieBreakRules[i].name) == "最高单项分")
            s.tieBreaks[0] = i + 1;
    s.currentRow = 1;
    computeBoard(s);
    const QJsonObject host = hostSnapshot(s, {g("决赛"), 1}, {});
    EXPECT_EQ(host.value("tieBreaks").toArray(), QJsonArray{QString::fromUtf8("最高单项分")});
    QStringList rows;
    for (const QJsonValue& r : host.value("rows").toArray())
        rows.append(r["rank"].toString() + u' ' + r["rankBasis"].toString());
    EXPECT_EQ(rows, QStringList({QString::fromUtf8("1 最高单项分"), "3 ",
                                 QString::fromUtf8("2 最高单项分"), "4 "}));
    EXPECT_EQ(lines(audience(s)), QStringList({QString::fromUtf8("1 1 张三 一班1 17.0000"),
                                               QString::fromUtf8("2 3 王五 一班3 17.0000"),
                                               QString::fromUtf8("3 2 <b>x</b> 一班2 15.0000")}));
}

TEST(Standings, ShownAfterEachComputeOrOnceTheLastContestantIsComputed) {
    const struct {
        AudienceStandings mode;
        int current;
        bool computed;
        bool shown;
        bool later; // the page says they come at the round's end
    } cases[] = {
        {AudienceStandings::Off, 2, true, false, false},
        {AudienceStandings::Off, 4, true, false, false},
        {AudienceStandings::AfterEachCompute, 2, true, true, false},
        {AudienceStandings::AfterEachCompute, 3, false, true, false},
        {AudienceStandings::AtRoundEnd, 2, true, false, true},
        {AudienceStandings::AtRoundEnd, 4, false, false, true},
        {AudienceStandings::AtRoundEnd, 4, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.mode) << " current " << c.current << (c.computed ? " computed" : ""));
        ContestState s = standingsBoard(c.mode);
        s.currentRow = 1;
        computeBoard(s);
        s.currentRow = c.current;
        s.markingClosed = c.computed;
        const QJsonObject o = audience(s);
        EXPECT_EQ(o.contains("standings"), c.shown);
        EXPECT_EQ(o.value("standingsLater").toBool(), c.later);
        EXPECT_EQ(o.value("standings").toArray().size(), c.shown ? 3 : 0);
        EXPECT_EQ(o.value("pending").toArray().size(), c.shown ? 1 : 0) << "赵六 has no marks";
    }
}

TEST(PageCodec, TheHostSetsTheStandingsToOneOfThreeModes) {
    // The mode has to be a whole number from 0 to 2. 1.5 is not cut to 1, the text "1" is not
    // converted, and a missing mode is not taken for 0, which would switch the standings off by
    // mistake.
    const struct {
        const char* message;
        int mode; // -1: refused
    } cases[] = {
        {R"({"t":"standings","mode":0,"id":"stand001"})", 0},
        {R"({"t":"standings","mode":1,"id":"stand002"})", 1},
        {R"({"t":"standings","mode":2,"id":"stand003"})", 2},
        {R"({"t":"standings","mode":3,"id":"stand004"})", -1},
        {R"({"t":"standings","mode":1.5,"id":"stand005"})", -1},
        {R"({"t":"standings","mode":"1","id":"stand006"})", -1},
        {R"({"t":"standings","id":"stand007"})", -1},
    };
    for (const auto& c : cases) {
        const PageMessage m = decodePageMessage(PageRole::Host, QByteArray(c.message), 10);
        if (c.mode < 0) {
            EXPECT_TRUE(std::holds_alternative<PageRefusal>(m)) << c.message;
            continue;
        }
        const auto* command = std::get_if<PageCommand>(&m);
        ASSERT_TRUE(command) << c.message;
        const auto* set = std::get_if<SetAudienceStandings>(&command->command);
        ASSERT_TRUE(set) << c.message;
        EXPECT_EQ(set->mode, c.mode);
    }
    // Only the host's.
    EXPECT_TRUE(std::holds_alternative<PageRefusal>(decodePageMessage(
        PageRole::Audience, R"({"t":"standings","mode":1,"id":"stand008"})", 10)));
}

// Points taken off: the amount as typed or as a number, one of the reasons or typed text,
// and a clear refusal of anything else.
TEST(PageCodec, TheHostTakesPointsOffWithAnAmountAndAReason) {
    const struct {
        const char* message;
        double amount; // 0: refused
        const char* reasonOrRefusal;
    } cases[] = {
        {R"({"t":"deduct","n":2,"amount":"0.5","reason":"超时","id":"deduct01"})", 0.5, "超时"},
        {R"({"t":"deduct","n":2,"amount":1,"reason":"违规","id":"deduct02"})", 1, "违规"},
        {R"({"t":"deduct","n":2,"amount":"2","reason":" 抢答:犯规 ","id":"deduct03"})", 2,
         "抢答：犯规"},
        {R"({"t":"deduct","n":2,"amount":"-1","reason":"违规","id":"deduct04"})", 0, "负数"},
        {R"({"t":"deduct","n":2,"amount":-0.5,"reason":"违规","id":"deduct05"})", 0, "负数"},
        {R"({"t":"deduct","n":2,"amount":"0","reason":"违规","id":"deduct06"})", 0, "大于 0"},
        {R"({"t":"deduct","n":2,"amount":"abc","reason":"违规","id":"deduct07"})", 0, "数字"},
        {R"({"t":"deduct","n":2,"amount":"NaN","reason":"违规","id":"deduct08"})", 0, "数字"},
        {R"({"t":"deduct","n":2,"amount":1e400,"reason":"违规","id":"deduct09"})", 0, "格式"},
        {R"({"t":"deduct","n":2,"amount":5000,"reason":"违规","id":"deduct10"})", 0, "超过"},
        {R"({"t":"deduct","n":2,"reason":"违规","id":"deduct11"})", 0, "数字"},
        {R"({"t":"deduct","n":2,"amount":"1","reason":"","id":"deduct12"})", 0, "原因"},
        {R"({"t":"deduct","n":2,"amount":"1","id":"deduct13"})", 0, "原因"},
        {R"({"t":"deduct","n":0,"amount":"1","reason":"违规","id":"deduct14"})", 0, "选手"},
        {R"({"t":"deduct","amount":"1","reason":"违规","id":"deduct15"})", 0, "选手"},
    };
    for (const auto& c : cases) {
        const PageMessage m = decodePageMessage(PageRole::Host, QByteArray(c.message), 10);
        if (c.amount == 0) {
            const auto* refusal = std::get_if<PageRefusal>(&m);
            ASSERT_TRUE(refusal) << c.message;
            EXPECT_TRUE(refusal->reason.contains(QString::fromUtf8(c.reasonOrRefusal)))
                << c.message << ": " << refusal->reason.toStdString();
            continue;
        }
        const auto* command = std::get_if<PageCommand>(&m);
        ASSERT_TRUE(command) << c.message;
        const auto* deduct = std::get_if<Deduct>(&command->command);
        ASSERT_TRUE(deduct) << c.message;
        EXPECT_EQ(deduct->contestant, 2);
        EXPECT_EQ(deduct->amount, c.amount);
        EXPECT_EQ(deduct->reason, sbtest::g(c.reasonOrRefusal));
    }
    // Only the host's.
    EXPECT_TRUE(std::holds_alternative<PageRefusal>(decodePageMessage(
        PageRole::Judge, R"({"t":"deduct","n":2,"amount":"1","reason":"违规","id":"deduct16"})",
        10)));
}

TEST_F(Web, TheHostsStandingsSettingIsRecordedAndTheAudienceSeesTheStandings) {
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad1(board->port(), "/ws/judge/" + board->token(1));
    Page fans(board->port(), "/ws/audience");
    ASSERT_TRUE(host.open() && pad1.open() && fans.open());
    EXPECT_EQ(host.state().value("audienceStandings").toInt(), 0) << "off by default";

    host.send(cmd("standings", "stand001", {{"mode", 1}}));
    ASSERT_EQ(host.answer("stand001"), "confirmed");
    // The key is looked up through the settings' own table rather than spelled out, so the test
    // follows if it is renamed.
    EXPECT_EQ(board->stored(competitionSetting(&CompetitionSettings::audienceStandings).key()),
              "1");
    const QList<RecordedChange> changes = board->app.record().changesNewestFirst();
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes[0].kind, "settings");
    EXPECT_TRUE(changes[0].source.startsWith("web:host@")) << changes[0].source.toStdString();
    // One effect, so storing this setting did not rewrite others along with it.
    ASSERT_EQ(changes[0].effects.size(), 1);
    EXPECT_EQ(changes[0].effects[0].name, g("观众端显示排名"));
    EXPECT_TRUE(waitUntil([&] { return host.state().value("audienceStandings").toInt() == 1; }));
    // In effect at once, with no layout: the audience hears the (empty) standings.
    EXPECT_TRUE(waitUntil([&] { return fans.state().contains("standings"); }));

    host.send(cmd("select", "sel00001", {{"n", 2}}));
    ASSERT_EQ(host.answer("sel00001"), "confirmed");
    pad1.send(cmd("mark", "mark0001", {{"n", 2}, {"mark", "9.5"}}));
    ASSERT_EQ(pad1.answer("mark0001"), "confirmed");
    host.send(cmd("compute", "comp0001"));
    ASSERT_EQ(host.answer("comp0001"), "confirmed");
    // One of the two judges has marked, so the score is that single 9.5, with four decimals. The
    // standings come as a snapshot of their own after the host's confirmation, hence the wait.
    EXPECT_TRUE(waitUntil([&] {
        const QJsonArray standings = fans.state().value("standings").toArray();
        return !standings.isEmpty() && standings[0]["n"].toInt() == 2 &&
               standings[0]["rank"].toString() == "1" &&
               standings[0]["score"].toString() == "9.5000" &&
               standings[0]["name"].toString() == QString::fromUtf8("李四");
    })) << QJsonDocument(fans.state()).toJson().toStdString();

    // Kept over a restart.
    restart();
    // Read from the engine of the new board, so the setting was saved and not merely held by the
    // one that was stopped.
    EXPECT_EQ(board->app.engine().state().settings.audienceStandings, 1);
}

// Points taken off from the host's socket: a refusal says why and records nothing; a deduction
// is recorded with the console as its source, and the console, /board's and /overlay's
// current contestant and the audience's standings show it, the standings at the net score.
TEST_F(Web, TheHostTakesPointsOffAndEveryPageShowsTheNetScore) {
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad1(board->port(), "/ws/judge/" + board->token(1));
    Page fans(board->port(), "/ws/audience");
    Page viewer(board->port(), "/ws/board");
    ASSERT_TRUE(host.open() && pad1.open() && fans.open() && viewer.open());
    host.send(cmd("standings", "stand001", {{"mode", 1}}));
    host.send(cmd("select", "sel00001", {{"n", 2}}));
    ASSERT_EQ(host.answer("sel00001"), "confirmed");
    pad1.send(cmd("mark", "mark0001", {{"n", 2}, {"mark", "9.5"}}));
    ASSERT_EQ(pad1.answer("mark0001"), "confirmed");
    host.send(cmd("compute", "comp0001"));
    ASSERT_EQ(host.answer("comp0001"), "confirmed");
    const qsizetype before = board->app.record().changesNewestFirst().size();

    host.send(cmd("deduct", "dedu0001", {{"n", 2}, {"amount", "-1"}, {"reason", "超时"}}));
    EXPECT_EQ(host.answer("dedu0001"), QString::fromUtf8("扣分不能是负数"));
    host.send(cmd("deduct", "dedu0002", {{"n", 20}, {"amount", "1"}, {"reason", "超时"}}));
    EXPECT_EQ(host.answer("dedu0002"), QString::fromUtf8("没有这位选手")) << "past the list";
    EXPECT_EQ(board->app.record().changesNewestFirst().size(), before);
    EXPECT_EQ(board->stored(keys::deductions()), "");

    host.send(cmd("deduct", "dedu0003", {{"n", 2}, {"amount", "0.5"}, {"reason", "超时"}}));
    ASSERT_EQ(host.answer("dedu0003"), "confirmed");
    const RecordedChange change = board->app.record().changesNewestFirst().front();
    EXPECT_EQ(change.kind, "deduct");
    EXPECT_TRUE(change.source.startsWith("web:host@")) << change.source.toStdString();
    EXPECT_EQ(change.command, g("扣分:2号选手:0.5:超时"));
    EXPECT_TRUE(waitUntil([&] {
        const QJsonArray rows = host.state().value("rows").toArray();
        return rows.size() >= 2 && rows[1]["deducted"].toString() == "0.5" &&
               rows[1]["score"].toString() == "9.0000";
    }));
    EXPECT_TRUE(waitUntil([&] {
        return at(viewer.state(), {"current", "deducted"}).toString() == "0.5" &&
               at(viewer.state(), {"current", "score"}).toString() == "9.0000";
    })) << QJsonDocument(viewer.state()).toJson().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        const QJsonArray standings = fans.state().value("standings").toArray();
        return !standings.isEmpty() && standings[0]["n"].toInt() == 2 &&
               standings[0]["score"].toString() == "9.0000";
    })) << QJsonDocument(fans.state()).toJson().toStdString();
}

TEST_F(Web, TheOverlayIsToldWhichMarksAreDroppedAndHowLongToReveal) {
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad1(board->port(), "/ws/judge/" + board->token(1));
    Page pad2(board->port(), "/ws/judge/" + board->token(2));
    Page viewer(board->port(), "/ws/board");
    ASSERT_TRUE(host.open() && pad1.open() && pad2.open() && viewer.open());
    EXPECT_EQ(viewer.state().value("revealMs").toInt(), 8000) << "eight seconds by default";
    host.send(cmd("select", "sel00001", {{"n", 1}}));
    ASSERT_EQ(host.answer("sel00001"), "confirmed");
    pad1.send(cmd("mark", "mark0001", {{"n", 1}, {"mark", "7"}}));
    pad2.send(cmd("mark", "mark0002", {{"n", 1}, {"mark", "9"}}));
    ASSERT_EQ(pad1.answer("mark0001"), "confirmed");
    ASSERT_EQ(pad2.answer("mark0002"), "confirmed");
    host.send(cmd("drop", "drop0001", {{"n", 1}, {"kind", "highest"}, {"mark", "9"}}));
    // Sent without waiting for the first answer. Messages on one connection keep their order, so
    // the confirmation of the second implies that the first has been dealt with.
    host.send(cmd("drop", "drop0002", {{"n", 1}, {"kind", "lowest"}, {"mark", "7"}}));
    ASSERT_EQ(host.answer("drop0002"), "confirmed");
    // Judge 1's 7 is the lowest and judge 2's 9 the highest, so each mark carries its own label
    // and a mix-up of the two would show.
    EXPECT_TRUE(waitUntil([&] {
        const QJsonObject s = viewer.state();
        return at(s, {"current", "marks", "0", "dropped"}).toString() == "lowest" &&
               at(s, {"current", "marks", "1", "dropped"}).toString() == "highest";
    })) << QJsonDocument(viewer.state()).toJson().toStdString();

    // Starts from a copy of the stored settings and changes one field, so that storing them leaves
    // the others as they are. The page is told milliseconds: 3 seconds become 3000.
    CompetitionSettings typed = board->app.engine().storedSettings();
    typed.revealSeconds = 3;
    board->app.engine().storeSettings(typed);
    EXPECT_TRUE(waitUntil([&] { return viewer.state().value("revealMs").toInt() == 3000; }));
}

// A scoring sheet's pad: the sheet on its snapshot, the whole sheet in one submit, refused with
// the criterion named and nothing kept, its total what a UDP judge's datagram would say, and
// the values on the pad's snapshot once confirmed.
TEST_F(Web, APadSendsTheWholeSheetAndIsRefusedWithTheCriterionNamed) {
    const CriteriaSheet sheet{
        {{g("音准"), 4000, 50, 100}, {g("节奏"), 3000, 100, 100}, {g("台风"), 1500, 10, 200}}};
    ASSERT_EQ(board->app.engine().storeCriteria(sheet, false), QString());
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad(board->port(), "/ws/judge/" + board->token(1));
    ASSERT_TRUE(host.open() && pad.open());
    host.send(cmd("select", "sel00001", {{"n", 1}}));
    ASSERT_EQ(host.answer("sel00001"), "confirmed");
    ASSERT_TRUE(waitUntil([&] { return pad.state().value("contestant").toInt() == 1; }));
    const QJsonObject shown = pad.state();
    EXPECT_EQ(shown.value("maxMark").toInt(), 100);
    const QJsonArray criteria = shown.value("criteria").toArray();
    ASSERT_EQ(criteria.size(), 3);
    EXPECT_EQ(
        criteria[0].toObject(),
        (QJsonObject{
            {"name", QString::fromUtf8("音准")}, {"max", "40"}, {"step", "0.5"}, {"weight", "1"}}));
    EXPECT_EQ(criteria[2].toObject().value("weight"), "2");

    const struct {
        const char* id;
        QJsonArray values;
        const char* naming; // nullptr: the codec's own refusal
    } refused[] = {
        {"sheet001", {"40.5", "20", "10"}, "音准"}, {"sheet002", {"35", "20.5", "10"}, "节奏"},
        {"sheet003", {"35", "20", ""}, "台风"},     {"sheet004", {"35", "20"}, "台风"},
        {"sheet005", {"35", "x", "10"}, nullptr},
    };
    for (const auto& c : refused) {
        pad.send(cmd("sheet", c.id, {{"n", 1}, {"values", c.values}}));
        const QString reason = pad.answer(c.id);
        EXPECT_NE(reason, "confirmed") << c.id;
        if (c.naming) {
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.naming))) << reason.toStdString();
        }
    }
    EXPECT_EQ(board->stored(keys::cellValue(2, 3)), "");
    EXPECT_EQ(board->app.record().changesNewestFirst().front().kind, "select");

    board->transport.clear();
    pad.send(cmd("sheet", "sheet010", {{"n", 1}, {"values", QJsonArray{"35.5", "20", "12.3"}}}));
    ASSERT_EQ(pad.answer("sheet010"), "confirmed");
    EXPECT_EQ(board->stored(keys::cellValue(2, 3)), "80.1"); // 35.5 + 20 + 2 × 12.3
    EXPECT_EQ(board->stored(keys::criterionMarks(2, 3)), "35.5,20,12.3");
    EXPECT_EQ(board->app.record().changesNewestFirst().front().command, g("评委:得分:甲:80.1"));
    EXPECT_TRUE(waitUntil([&] {
        return pad.state().value("marks").toArray()[0].toObject().value("values") ==
               QJsonArray{"35.5", "20", "12.3"};
    }));
    EXPECT_EQ(pad.state().value("marks").toArray()[0].toObject().value("mark"), "80.1");
    // The single mark still goes, as a UDP judge's total.
    pad.send(cmd("mark", "mark0001", {{"n", 1}, {"mark", "75"}}));
    ASSERT_EQ(pad.answer("mark0001"), "confirmed");
    EXPECT_EQ(board->stored(keys::criterionMarks(2, 3)), "");
    // A sheet changed meanwhile reaches the pad at once, with its highest mark.
    const CriteriaSheet two{{{g("音准"), 5000, 100, 100}, {g("台风"), 5000, 100, 100}}};
    ASSERT_EQ(board->app.engine().storeCriteria(two, true), QString());
    EXPECT_TRUE(waitUntil([&] {
        return pad.state().value("criteria").toArray().size() == 2 &&
               pad.state().value("maxMark").toInt() == 100;
    }));
}

TEST(PageCodec, ASheetIsUpToEightMarksAsTypedOrEmpty) {
    const auto decode = [](const char* message) {
        return decodePageMessage(PageRole::Judge, QByteArray(message), 100);
    };
    const PageMessage ok =
        decode(R"({"t":"sheet","n":2,"id":"sheet001","values":["35","","9.5"]})");
    ASSERT_TRUE(std::holds_alternative<PageCommand>(ok));
    const auto& mark = std::get<JudgeMark>(std::get<PageCommand>(ok).command);
    EXPECT_EQ(mark.criteria, (QList<QByteArray>{"35", "", "9.5"}));
    EXPECT_EQ(std::get<PageCommand>(ok).contestant, 2);
    for (
        const char* bad : {
            R"({"t":"sheet","n":2,"id":"sheet001"})",
            R"({"t":"sheet","n":2,"id":"sheet001","values":"35"})",
            R"({"t":"sheet","n":2,"id":"sheet001","values":[]})",
            R"({"t":"sheet","n":2,"id":"sheet001","values":["1","1","1","1","1","1","1","1","1"]})",
            R"({"t":"sheet","n":2,"id":"sheet001","values":[35]})",
            R"({"t":"sheet","n":2,"id":"sheet001","values":["09"]})",
            R"({"t":"sheet","n":2,"id":"sheet001","values":["1e1"]})",
            R"({"t":"sheet","id":"sheet001","values":["1"]})",
        })
        EXPECT_TRUE(std::holds_alternative<PageRefusal>(decode(bad))) << bad;
    EXPECT_TRUE(std::holds_alternative<PageRefusal>(decodePageMessage(
        PageRole::Host, QByteArray(R"({"t":"sheet","n":2,"id":"sheet001","values":["1"]})"), 100)));
}

// A name typed in Traditional Chinese reaches the GBK settings file as typed text always does:
// GBK where GBK has the character (most of Traditional Chinese), GB18030 for one it lacks (a
// Hong Kong character such as 𨋢). It comes back whole from the file after a restart, on a UDP
// host's message, on a judge's pad and in every export, in each of the board's languages.
TEST_F(Web, ATraditionalChineseNameSurvivesTheFileAUdpHostAPadAndEveryExport) {
    const struct {
        int contestant;
        const char* name;
        QByteArray bytes; // as the settings file holds it
    } names[] = {
        {1, "陳大文", QByteArray("\xEA\x90\xB4\xF3\xCE\xC4")},
        {2, "黃𨋢欣", QByteArray("\xFC\x53\x97\x38\xCD\x32\xD0\xC0")},
    };
    for (const auto& n : names) {
        GridModel& grid = board->app.window().grid();
        ASSERT_TRUE(
            grid.setData(grid.index(n.contestant, 0), QString::fromUtf8(n.name), Qt::EditRole));
        EXPECT_EQ(board->stored(keys::cellValue(n.contestant + 1, 1)), n.bytes) << n.name;
    }
    restart();
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page pad(board->port(), "/ws/judge/" + board->token(1));
    ASSERT_TRUE(host.open() && pad.open());
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const QString name = QString::fromUtf8(n.name);
        EXPECT_EQ(gbk::decode(board->app.engine().state().cell(n.contestant + 1, 1).text), name);
        board->transport.clear();
        const QString id = QStringLiteral("sel0000%1").arg(n.contestant);
        host.send(cmd("select", id, {{"n", n.contestant}}));
        ASSERT_EQ(host.answer(id), "confirmed");
        waitUntil([&] { return pad.state().value("contestant").toInt() == n.contestant; });
        EXPECT_EQ(pad.state().value("name").toString(), name);
        const QString mark = QStringLiteral("mark000%1").arg(n.contestant);
        pad.send(cmd("mark", mark, {{"n", n.contestant}, {"mark", "9"}}));
        ASSERT_EQ(pad.answer(mark), "confirmed");
        // The UDP hosts hear the name in the bytes the file holds.
        bool heard = false;
        for (const QByteArray& payload : board->transport.sent)
            heard = heard || payload.contains(n.bytes);
        EXPECT_TRUE(heard);
    }
    board->app.engine().flushMirror();

    // Every export, from the command line's path, in 简体中文 and in English.
    for (const char* language : {"0", "2"}) {
        SCOPED_TRACE(language);
        board->app.engine().storeBoardValue(BoardSettingName::Language,
                                            QByteArray(language).toInt());
        board->app.engine().flushMirror();
        QTemporaryDir out;
        QString error;
        const QStringList files{out.filePath("r.csv"), out.filePath("h.csv"), out.filePath("j.csv"),
                                out.filePath("s.csv")};
        ASSERT_TRUE(runExports(dir.path(), files[0], files[1], &error, files[2], files[3]))
            << error.toStdString();
        ASSERT_TRUE(runExports(dir.path(), out.filePath("r.xlsx"), {}, &error))
            << error.toStdString();
        for (const QString& file : {files[0], files[3]}) {
            const QString text = QString::fromUtf8(readFile(file));
            for (const auto& n : names)
                EXPECT_TRUE(text.contains(QString::fromUtf8(n.name)))
                    << n.name << " in " << file.toStdString();
        }
        // The workbook's shared strings hold the names as UTF-8 XML.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), out.filePath("r.xlsx"),
                                              QStringLiteral("xl/sharedStrings.xml")});
        if (unzip.waitForFinished(30000) && unzip.exitCode() == 0) {
            const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
            for (const auto& n : names)
                EXPECT_TRUE(strings.contains(QString::fromUtf8(n.name))) << n.name << " in r.xlsx";
        }
    }
    loadLanguage(BoardLanguage::SimplifiedChinese);
}

// The board's notice that the links could not be saved is said again in a language chosen
// later, as the operator's windows are.
TEST(WebLinks, TheNoticeThatTheLinksAreNotSavedFollowsTheLanguage) {
    TempSettings dir;
    dir.write(g(kContest));
    // A folder where the links' file goes: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(LinkStore::pathFor(dir.path())));
    WebBoard board(dir.path());
    const auto notice = [&board] {
        const auto* label = board.app.window().findChild<QLabel*>(QStringLiteral("notice-links"));
        return label ? label->text() : QString();
    };
    EXPECT_TRUE(
        notice().startsWith(QString::fromUtf8("终端链接无法保存,重启后将更换 (the terminal")))
        << notice().toStdString();
    board.app.engine().storeBoardValue(BoardSettingName::Language, 2);
    EXPECT_TRUE(notice().startsWith(QStringLiteral("The terminal links cannot be saved: they "
                                                   "change at the next start: ")))
        << notice().toStdString();
    board.app.engine().storeBoardValue(BoardSettingName::Language, 1);
    EXPECT_TRUE(notice().startsWith(QString::fromUtf8("終端連結無法儲存")))
        << notice().toStdString();
    loadLanguage(BoardLanguage::SimplifiedChinese);
}

} // namespace
} // namespace sbtest

namespace sbtest {
namespace {

using namespace sb;

// The host's clock buttons: each action by its word, a set with the duration as typed, and a
// clear refusal of anything else, from the host alone.
TEST(PageCodec, TheHostsClockButtonsAndTheDurationTheyAreGiven) {
    const struct {
        const char* message;
        std::optional<ClockAction> action; // nullopt: refused
        int64_t durationMs = 0;
        const char* reason = nullptr; // a refusal's words, when they matter
    } cases[] = {
        {R"({"t":"clock","do":"start","id":"clock001"})", ClockAction::Start},
        {R"({"t":"clock","do":"pause","id":"clock002"})", ClockAction::Pause},
        {R"({"t":"clock","do":"resume","id":"clock003"})", ClockAction::Resume},
        {R"({"t":"clock","do":"reset","id":"clock004"})", ClockAction::Reset},
        {R"({"t":"clock","do":"set","dur":"5:00","id":"clock005"})", ClockAction::Set, 300000},
        {R"({"t":"clock","do":"set","dur":"99:59","id":"clock006"})", ClockAction::Set,
         kClockMostMs},
        {R"({"t":"clock","do":"set","dur":"300","id":"clock015"})", ClockAction::Set, 300000},
        {R"({"t":"clock","do":"set","dur":" 90s ","id":"clock016"})", ClockAction::Set, 90000},
        {R"({"t":"clock","do":"set","dur":"0:00","id":"clock007"})", std::nullopt, 0,
         "时长不能为零"},
        {R"({"t":"clock","do":"set","dur":"-1:00","id":"clock008"})", std::nullopt, 0,
         "时长不能为负"},
        {R"({"t":"clock","do":"set","dur":"100:00","id":"clock009"})", std::nullopt, 0,
         "时长最长为 99:59"},
        {R"({"t":"clock","do":"set","dur":"五分钟","id":"clock010"})", std::nullopt, 0,
         "时长须写作分:秒（如 5:00）或秒数（如 300）"},
        {R"({"t":"clock","do":"set","dur":5,"id":"clock017"})", std::nullopt},
        {R"({"t":"clock","do":"set","id":"clock011"})", std::nullopt},
        {R"({"t":"clock","do":"stop","id":"clock012"})", std::nullopt},
        {R"({"t":"clock","id":"clock013"})", std::nullopt},
        {R"({"t":"clock","do":"start"})", std::nullopt}, // no id
    };
    for (const auto& c : cases) {
        const PageMessage m = decodePageMessage(PageRole::Host, QByteArray(c.message), 10);
        if (!c.action) {
            const auto* refusal = std::get_if<PageRefusal>(&m);
            ASSERT_TRUE(refusal) << c.message;
            EXPECT_FALSE(refusal->reason.isEmpty()) << c.message;
            if (c.reason) {
                EXPECT_EQ(refusal->reason, QString::fromUtf8(c.reason)) << c.message;
            }
            continue;
        }
        const auto* command = std::get_if<PageCommand>(&m);
        ASSERT_TRUE(command) << c.message;
        const auto* clock = std::get_if<ClockCommand>(&command->command);
        ASSERT_TRUE(clock) << c.message;
        EXPECT_EQ(clock->action, *c.action) << c.message;
        EXPECT_EQ(clock->durationMs, c.durationMs) << c.message;
    }
    for (const PageRole role : {PageRole::Judge, PageRole::Audience, PageRole::Viewer})
        EXPECT_TRUE(std::holds_alternative<PageRefusal>(
            decodePageMessage(role, R"({"t":"clock","do":"start","id":"clock014"})", 10)));
}

// Every page may ask the board's time; only a finite number is echoed.
TEST(PageCodec, ATimeRequestIsEchoedBesideTheBoardsTime) {
    const struct {
        const char* message;
        std::optional<double> pageMs;
    } cases[] = {
        {R"({"t":"time","c":12345.678})", 12345.678}, {R"({"t":"time","c":0})", 0.0},
        {R"({"t":"time","c":"12"})", std::nullopt},   {R"({"t":"time"})", std::nullopt},
        {R"({"t":"time","c":null})", std::nullopt},   {R"({"t":"time","c":1e999})", std::nullopt},
    };
    for (const PageRole role :
         {PageRole::Host, PageRole::Judge, PageRole::Audience, PageRole::Viewer})
        for (const auto& c : cases) {
            const PageMessage m = decodePageMessage(role, QByteArray(c.message), 10);
            const auto* time = std::get_if<PageTimeRequest>(&m);
            EXPECT_EQ(time != nullptr, c.pageMs.has_value()) << c.message;
            if (time && c.pageMs) {
                EXPECT_EQ(time->pageMs, *c.pageMs) << c.message;
            }
        }
    const QJsonObject answer =
        QJsonDocument::fromJson(timeAnswerText(12345.678, 1798000000123)).object();
    EXPECT_EQ(answer.value("t").toString(), "time");
    EXPECT_EQ(answer.value("c").toDouble(), 12345.678);
    EXPECT_EQ(answer.value("b").toInteger(), 1798000000123);
}

// The board's time in a test, moved by hand.
struct GivenTime {
    int64_t ms = 1798000000000;
};

QJsonObject clockOf(Page& page) {
    return page.state().value("clock").toObject();
}

// Mid-contest, every page open: the host starts, pauses and resumes the clock, and each page
// hears the clock once it changes, as the board's time says; the time exchange answers with
// that time; a second start changes nothing; the audience sees it only with its setting on.
TEST_F(Web, TheHostRunsTheClockAndEveryPageIsToldOnTheBoardsTime) {
    auto time = std::make_shared<GivenTime>();
    board->app.engine().setTimeSource([time] { return time->ms; });
    Page host(board->port(), "/ws/host/" + board->token(0));
    Page second(board->port(), "/ws/host/" + board->token(0)); // a second phone on one link
    Page pad(board->port(), "/ws/judge/" + board->token(1));
    Page fans(board->port(), "/ws/audience");
    Page viewer(board->port(), "/ws/board");
    ASSERT_TRUE(host.open() && second.open() && pad.open() && fans.open() && viewer.open());
    EXPECT_EQ(clockOf(host).value("run").toBool(true), false);
    EXPECT_EQ(clockOf(host).value("dur").toInteger(), 300000);
    EXPECT_EQ(clockOf(host).value("warn").toInteger(), 60000);
    EXPECT_FALSE(fans.state().contains("clock")) << "off for the audience until it is on";

    host.send(cmd("clock", "clock001", {{"do", "set"}, {"dur", "4:30"}}));
    ASSERT_EQ(host.answer("clock001"), "confirmed");
    host.send(cmd("clock", "clock002", {{"do", "start"}}));
    second.send(cmd("clock", "clock003", {{"do", "start"}}));
    ASSERT_EQ(host.answer("clock002"), "confirmed");
    ASSERT_EQ(second.answer("clock003"), "confirmed");
    const QJsonObject started{{"dur", 270000}, {"warn", 60000},   {"zero", 0},
                              {"run", true},   {"started", true}, {"since", qint64(time->ms)},
                              {"used", 0}};
    for (Page* page : {&host, &second, &pad, &viewer})
        EXPECT_TRUE(waitUntil([&] { return clockOf(*page) == started; }))
            << QJsonDocument(clockOf(*page)).toJson().toStdString();

    // The time exchange: the page's own time back, beside the board's, at once.
    time->ms += 1500;
    fans.send(QJsonObject{{"t", "time"}, {"c", 42.5}});
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(fans.got.begin(), fans.got.end(), [&](const QJsonObject& o) {
            return o.value("t") == QLatin1String("time") && o.value("c").toDouble() == 42.5 &&
                   o.value("b").toInteger() == time->ms;
        });
    }));

    host.send(cmd("clock", "clock004", {{"do", "pause"}}));
    ASSERT_EQ(host.answer("clock004"), "confirmed");
    for (Page* page : {&host, &pad, &viewer})
        EXPECT_TRUE(waitUntil([&] {
            const QJsonObject c = clockOf(*page);
            return !c.value("run").toBool(true) && c.value("used").toInteger() == 1500;
        })) << QJsonDocument(clockOf(*page)).toJson().toStdString();

    board->app.engine().storeBoardValue(BoardSettingName::AudienceClock, 1);
    EXPECT_TRUE(waitUntil([&] { return clockOf(fans).value("used").toInteger() == 1500; }))
        << QJsonDocument(fans.state()).toJson().toStdString();

    // A bad duration changes nothing, and says why.
    host.send(cmd("clock", "clock005", {{"do", "set"}, {"dur", "0:00"}}));
    EXPECT_EQ(host.answer("clock005"), QString::fromUtf8("时长不能为零"));
    EXPECT_EQ(board->app.engine().state().clock.durationMs, 270000);
}

// A host console whose link was replaced is closed, and its start is not taken.
TEST_F(Web, AStartFromAConsoleWhoseLinkWasReplacedIsNotTaken) {
    Page old(board->port(), "/ws/host/" + board->token(0));
    ASSERT_TRUE(old.open());
    ASSERT_TRUE(board->app.links().renew(LinkId{0}));
    board->app.web().renewed(LinkId{0});
    old.send(cmd("clock", "clock001", {{"do", "start"}}));
    EXPECT_TRUE(waitUntil([&] { return old.closed; }));
    EXPECT_EQ(int(old.ws.closeCode()), 4001);
    EXPECT_FALSE(board->app.engine().state().clock.running);

    Page host(board->port(), "/ws/host/" + board->token(0));
    ASSERT_TRUE(host.open());
    host.send(cmd("clock", "clock002", {{"do", "start"}}));
    EXPECT_EQ(host.answer("clock002"), "confirmed");
    EXPECT_TRUE(board->app.engine().state().clock.running);
}

} // namespace
} // namespace sbtest

namespace sbtest {
namespace {

using namespace sb;

// The clock's script and style are served, and every catalog has the clock's texts.
TEST_F(Web, TheClocksScriptAndItsTextsAreServed) {
    const quint16 port = board->port();
    for (const char* path : {"/static/clock.js", "/static/clock.css"})
        EXPECT_EQ(httpStatus(port, get(QString::fromLatin1(path))), 200) << path;
    for (const char* language : {"zh_CN", "zh_TW", "en"}) {
        QByteArray body;
        const QString path = QStringLiteral("/static/lang/%1.json").arg(language);
        ASSERT_EQ(httpStatus(port, get(path), &body), 200) << language;
        const QJsonObject catalog = QJsonDocument::fromJson(body).object();
        for (const char* key : {"clock.title", "clock.start", "clock.done.set"})
            EXPECT_FALSE(catalog.value(QLatin1String(key)).toString().isEmpty())
                << language << " " << key;
    }
}

} // namespace
} // namespace sbtest
