// Opens the board on a sample contest with the format panel called up on the table, and with
// "competition" also the competition settings window, for the README's screenshots. It has
// no socket: the board's messages go nowhere. Prints "ready" once the windows are up.
#include "app/scoreboardapp.h"
#include "board/fonts.h"
#include "core/convert.h"
#include "core/gbk.h"

#include <QApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

class Nowhere : public sb::Transport {
  public:
    void sendAll(const std::vector<QByteArray>&) override {}
};

void writeSample(sb::SettingsStore& store) {
    using namespace sb;
    WriteBatch batch(store);
    store.write(keys::teamCount(), "7");
    store.write(keys::judgeCount(), "5");
    store.write(keys::styleText(2), GBK("第五届校园歌手大赛"));
    store.write(keys::styleSize(2), "36");
    store.write(keys::styleColour(2), "65535");
    store.write(keys::styleColour(1), convert::intText(0x402010));
    store.write(keys::styleColour(3), convert::intText(0x603010));
    const char* headings[] = {"选手", "单位", "评委", "观众", "得分", "名次"};
    for (int j = 0; j < 6; ++j) {
        store.write(keys::styleText(j + 5), gbk::fromUtf8(headings[j]));
        store.write(keys::styleColour(j + 5), "16777215");
    }
    const char* judges[] = {"王老师", "李老师", "张老师", "赵老师", "陈老师"};
    for (int j = 0; j < 5; ++j)
        store.write(keys::cellValue(1, j + 3), gbk::fromUtf8(judges[j]));
    const char* names[] = {"林小雨", "周杰", "吴敏", "郑浩", "孙丽", "何晨"};
    const char* units[] = {"一班", "二班", "三班", "四班", "五班", "六班"};
    for (int r = 0; r < 6; ++r) {
        store.write(keys::cellValue(r + 2, 1), gbk::fromUtf8(names[r]));
        store.write(keys::cellValue(r + 2, 2), gbk::fromUtf8(units[r]));
        if (r < 3)
            for (int j = 0; j < 5; ++j)
                store.write(keys::cellValue(r + 2, j + 3), convert::intText(7 + (r + j) % 4));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    sb::registerFontSubstitutes();
    const bool competition = argc > 1 && QByteArray(argv[1]) == "competition";

    QTemporaryDir dir;
    sb::SettingsStore store(dir.filePath(sb::SettingsStore::fileName()));
    store.load();
    writeSample(store);
    Nowhere nowhere;
    sb::ScoreboardApp board(store, &nowhere);
    board.start();
    sb::MainWindow& window = board.window();
    window.showFullScreen();

    QTimer::singleShot(500, &window, [&] {
        // As if the operator right-clicked a mark in the table's lower right part.
        QCursor::setPos(window.width() * 3 / 4, window.height() * 2 / 3);
        board.desk().openFormatWindow(100, 3);
        if (competition)
            board.desk().openCompetitionSettings();
        std::puts("ready");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
