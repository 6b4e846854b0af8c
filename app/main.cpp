// The scoring board: full-screen display of a hall's contest, fed by terminals over UDP.
#include "board/fonts.h"
#include "board/mainwindow.h"
#include "core/appstate.h"
#include "core/filelock.h"
#include "core/settingsstore.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <memory>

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

    // The state lives for the whole run and is released after the event loop has ended.
    auto state = std::make_unique<sb::AppState>();
    sb::SettingsStore store(settingsPath);
    store.load();
    int code = 0;
    {
        sb::MainWindow window(*state, store);
        window.showFullScreen();
        code = QApplication::exec();
    }
    store.flush();
    state.reset();
    return code;
}
