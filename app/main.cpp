// The scoring board: full-screen display of a hall's contest, fed by terminals over UDP.
#include "app/scoreboardapp.h"
#include "board/fonts.h"
#include "core/filelock.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scoreboard"));
    sb::registerFontSubstitutes();

    // One board per settings file, locked before anything reads it and held until exit.
    const QString settingsPath = sb::SettingsStore::defaultPath();
    QString lockMessage;
    const std::optional<sb::SettingsLock> lock =
        sb::SettingsLock::acquire(settingsPath, &lockMessage);
    if (!lock) {
        std::fprintf(stderr, "scoreboard: %s\n", lockMessage.toUtf8().constData());
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::critical(nullptr, QStringLiteral("Scoreboard"), lockMessage);
        return 3;
    }

    sb::SettingsStore store(settingsPath);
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
