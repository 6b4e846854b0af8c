// Opens a new board (no settings file) on a sample contest with the format panel called up on
// the table, and with "competition" also the competition settings window, with "terminals" the
// terminals' window over a made-up set of links and the audience's code in the board's corner,
// for the README's screenshots. It has no socket: the board's messages go nowhere, and the
// links lead nowhere. With "clock" the board alone, its clock twelve seconds into overtime on a
// made-up time. Prints "ready" once the windows are up; given a file, it saves the
// screen there a moment later and exits.
//   sbshowcase [format|competition|terminals|clock] [SCREEN.png]
#include "app/scoreboardapp.h"
#include "board/fonts.h"
#include "contest/columnmap.h"
#include "core/boardsettings.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "operator/terminalswindow.h"
#include "terminals/web/pageroutes.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

class Nowhere : public sb::Transport {
  public:
    void sendAll(const std::vector<QByteArray>&) override {}
};

// A contest as the operator types it into a new board: the title, teams and judges, names and
// some marks. The look stays the new board's own.
void writeSample(sb::SettingsStore& store) {
    using namespace sb;
    WriteBatch batch(store);
    store.write(keys::teamCount(), "7");
    store.write(keys::judgeCount(), "5");
    // The code is in the board's corner in the terminals' picture.
    writeBoardSwitch(store, BoardSettingName::AudienceQr, true);
    store.write(keys::styleText(2), GBK("第五届校园歌手大赛"));
    const char* judges[] = {"王老师", "李老师", "张老师", "赵老师", "陈老师"};
    for (int j = 0; j < 5; ++j)
        store.write(keys::cellValue(1, BoardColumns::judge(j + 1)), gbk::fromUtf8(judges[j]));
    const char* names[] = {"林小雨", "周杰", "吴敏", "郑浩", "孙丽", "何晨"};
    const char* units[] = {"一班", "二班", "三班", "四班", "五班", "六班"};
    for (int r = 0; r < 6; ++r) {
        store.write(keys::cellValue(r + 2, BoardColumns::kContestant), gbk::fromUtf8(names[r]));
        store.write(keys::cellValue(r + 2, BoardColumns::kUnit), gbk::fromUtf8(units[r]));
        if (r < 3)
            for (int j = 0; j < 5; ++j)
                store.write(keys::cellValue(r + 2, BoardColumns::judge(j + 1)),
                            convert::intText(7 + (r + j) % 4));
    }
}

// A hall's links as the terminals' server would give them, with made-up tokens.
QList<sb::TerminalLink> sampleLinks(const sb::ContestState& contest) {
    const QString base = QStringLiteral("http://192.168.1.10:23532");
    const auto listed = [&base](const char* path, int judge, const QString& heading,
                                const QByteArray& token) {
        for (const sb::PageRoute& route : sb::kPageRoutes)
            if (QByteArrayView(route.path) == path)
                return sb::terminalLink(route, route.listed().front(), judge, heading,
                                        QUrl(base + QString::fromLatin1(path + token)));
        return sb::TerminalLink{};
    };
    QList<sb::TerminalLink> links{
        listed("/host/", 0, QString::fromUtf8("主持人"), "7c1e94b02fd86a35")};
    const char* tokens[] = {"e5a0c3917b4d28f6", "3f82d6b1c09e4a57", "9b4e17a3d2c0f865",
                            "c6d25f08a91e3b74", "18f7a4e2b6c93d05"};
    for (int j = 1; j <= 5; ++j)
        links.append(listed("/judge/", j,
                            sb::gbk::decode(contest.cell(1, sb::BoardColumns::judge(j)).text),
                            tokens[j - 1]));
    links.append(listed("/audience", 0, QString::fromUtf8("观众"), {}));
    return links;
}

// The made-up links, which renew to themselves.
class SampleLinks : public sb::TerminalLinks {
  public:
    explicit SampleLinks(QList<sb::TerminalLink> links) : links_(std::move(links)) {}
    QList<sb::TerminalLink> terminalLinks() const override { return links_; }
    void renewLink(sb::TerminalLink::Role, int) override {}

  private:
    QList<sb::TerminalLink> links_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    sb::registerFontSubstitutes();
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("format");
    const QString screenshot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    sb::SettingsStore store(dir.filePath(sb::SettingsStore::fileName()));
    store.load();
    Nowhere nowhere;
    sb::ScoreboardApp board(store, &nowhere); // a new board: no settings file yet
    writeSample(store);
    // A made-up board time, which only the clock's picture moves.
    int64_t boardTime = 1'800'000'000'000;
    board.engine().setTimeSource([&boardTime] { return boardTime; });
    board.start();
    sb::MainWindow& window = board.window();
    window.showFullScreen();

    SampleLinks links(sampleLinks(board.engine().state()));
    board.desk().setTerminalLinks(&links);

    QTimer::singleShot(500, &window, [&] {
        if (mode == "clock") {
            // A five-minute performance, started and run twelve seconds over.
            board.engine().apply(sb::ClockCommand{sb::ClockAction::Start, 0});
            boardTime += 5 * 60 * 1000 + 12 * 1000 + 400;
            window.showClock();
        }
        // As if the operator right-clicked a mark in the table's lower right part.
        QCursor::setPos(window.width() * 3 / 4, window.height() * 2 / 3);
        if (mode != "clock")
            board.desk().openFormatWindow(100, 3);
        if (mode == "competition")
            board.desk().openCompetitionSettings();
        if (mode == "terminals") {
            window.setAudienceQr(links.terminalLinks().back().url);
            board.desk().openTerminalsWindow();
        }
        std::puts("ready");
        std::fflush(stdout);
        if (!screenshot.isEmpty())
            QTimer::singleShot(1500, &window, [&] {
                const bool saved = window.screen()->grabWindow(0).save(screenshot);
                QApplication::exit(saved ? 0 : 1);
            });
    });
    return QApplication::exec();
}
