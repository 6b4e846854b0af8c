// The scoring board: full-screen display of a hall's contest, fed by terminals over UDP.
#include "app/commandline.h"
#include "app/exportcommand.h"
#include "app/scoreboardapp.h"
#include "board/fonts.h"
#include "core/filelock.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

void say(FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

// Where the board may show a message box: not on the headless platforms.
bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char* argv[]) {
    // Read before anything opens, so --help works without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const sb::CommandLine line = sb::parseCommandLine(arguments);
    switch (line.action) {
    case sb::CommandLine::Action::Help:
    case sb::CommandLine::Action::Version:
        say(stdout, line.message);
        return 0;
    case sb::CommandLine::Action::Error:
        say(stderr, QStringLiteral("scoreboard: ") + line.message);
        return sb::kUsageError;
    case sb::CommandLine::Action::Run:
        break;
    }

    if (line.exports()) {
        // No window: an offscreen platform still gives the results sheet its fonts.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        const QString settingsPath =
            line.settingsPath.isEmpty() ? sb::SettingsStore::defaultPath() : line.settingsPath;
        QString error;
        if (!sb::runExports(settingsPath, line.resultsPath, line.historyPath, &error)) {
            say(stderr, QStringLiteral("scoreboard: ") + error);
            return 1;
        }
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scoreboard"));
    sb::registerFontSubstitutes();

    // One board per settings file, locked before anything reads it and held until exit.
    const QString settingsPath =
        line.settingsPath.isEmpty() ? sb::SettingsStore::defaultPath() : line.settingsPath;
    QString lockMessage;
    const std::optional<sb::SettingsLock> lock =
        sb::SettingsLock::acquire(settingsPath, &lockMessage);
    if (!lock) {
        say(stderr, QStringLiteral("scoreboard: ") + lockMessage);
        if (hasDisplay())
            QMessageBox::critical(nullptr, QStringLiteral("Scoreboard"), lockMessage);
        return 3;
    }

    sb::SettingsStore store(settingsPath);
    store.removeLeftovers();
    store.load();
    int code = 0;
    {
        sb::ScoreboardApp board(store);
        QString wrongScreen;
        if (!board.chooseScreen(line.screen, &wrongScreen)) {
            say(stderr, QStringLiteral("scoreboard: ") + wrongScreen);
            return sb::kUsageError;
        }
        board.start(line.webPort);
        board.window().showFullScreen();
        if (board.firstStart())
            board.window().showWelcome();
        code = QApplication::exec();
    }
    store.flush();
    return code;
}
