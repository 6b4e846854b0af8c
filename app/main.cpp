// The scoring board: full-screen display of a hall's contest, fed by terminals over UDP.
#include "app/commandline.h"
#include "app/exportcommand.h"
#include "app/scoreboardapp.h"
#include "board/fonts.h"
#include "core/filelock.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs
#endif

namespace {

void say(FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

// The command line as typed. On Windows argv is in the ANSI code page, which may lack the
// characters of a settings file's path.
QStringList commandLine(int argc, char* argv[]) {
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
#endif
    return arguments;
}

// Where the board may show a message box: not on the headless platforms.
bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char* argv[]) {
    // Read before anything opens, so --help works without a display.
    const sb::CommandLine line = sb::parseCommandLine(commandLine(argc, argv));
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
