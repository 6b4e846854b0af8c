// The scoring board: full-screen display of a hall's contest, fed by terminals over UDP.
#include "app/scoreboardapp.h"
#include "board/fonts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scoreboard"));
    sb::registerFontSubstitutes();

    sb::SettingsStore store(sb::SettingsStore::defaultPath());
    store.load();
    int code = 0;
    {
        sb::ScoreboardApp board(store);
        board.start();
        board.window().showFullScreen();
        code = QApplication::exec();
    }
    store.flush();
    return code;
}
