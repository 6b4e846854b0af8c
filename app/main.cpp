// The scoring board: full-screen display of a hall's contest, fed by terminals over UDP.
#include "app/backupcommand.h"
#include "app/commandline.h"
#include "app/exportcommand.h"
#include "app/importcommand.h"
#include "app/scoreboardapp.h"
#include "app/soundcheck.h"
#include "board/fonts.h"
#include "core/filelimit.h"
#include "core/filelock.h"
#include "core/language.h"
#include "core/xlssheet.h"
#include "sound/sdlcueplayer.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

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

// An export ends within this time, whatever it meets.
constexpr std::chrono::milliseconds kExportLimit{120000};

// Whether messages on stderr reach anyone. A Windows window program started from a console
// has no console of its own: it writes to the one it was started from. Output already
// redirected to a file or a pipe is kept as it is.
bool attachConsole() {
#ifdef Q_OS_WIN
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE)
        return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    return true;
#else
    return true;
#endif
}

// A message box for an export started without a console (from Explorer or a shortcut).
void showError(const QString& problem) {
#ifdef Q_OS_WIN
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(problem.utf16()), L"Scoreboard",
                MB_OK | MB_ICONERROR);
#else
    Q_UNUSED(problem);
#endif
}

// Where the board may show a message box: not on the headless platforms.
bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char* argv[]) {
    // The board's own process that reads an .xls list apart, before anything else is set up.
    if (const std::optional<int> code = sb::runAsXlsReader(argc, argv))
        return *code;
    const bool console = attachConsole();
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

    if (!line.importPath.isEmpty()) {
        // No window and no socket: the list goes into the file of a board that is not running.
        const QCoreApplication app(argc, argv);
        const sb::ImportOutcome outcome = sb::runImport(
            line.settingsPath.isEmpty() ? sb::SettingsStore::defaultPath() : line.settingsPath,
            line.importPath);
        if (!outcome.report.isEmpty())
            say(stdout, outcome.report);
        if (!outcome.problem.isEmpty()) {
            say(stderr, QStringLiteral("scoreboard: ") + outcome.problem);
            if (!console)
                showError(outcome.problem);
        }
        return outcome.code;
    }

    if (line.soundCheck) {
        // Only reads the settings: a board may run on them meanwhile.
        const QCoreApplication app(argc, argv);
        sb::SdlCuePlayer player;
        const sb::SoundCheckOutcome outcome = sb::runSoundCheck(
            line.settingsPath.isEmpty() ? sb::SettingsStore::defaultPath() : line.settingsPath,
            player, sb::commandLineLanguage());
        if (!outcome.report.isEmpty())
            say(stdout, outcome.report);
        if (!outcome.problem.isEmpty()) {
            say(stderr, QStringLiteral("scoreboard: ") +
                            sb::translateIn(sb::commandLineLanguage(), "CommandLine",
                                            QT_TRANSLATE_NOOP("CommandLine", "声音检查失败：%1"))
                                .arg(outcome.problem));
            if (!console)
                showError(outcome.problem);
        }
        return outcome.code;
    }

    if (!line.backupFolder.isEmpty()) {
        // Only reads the contest's files: a board may run on them meanwhile.
        const QCoreApplication app(argc, argv);
        QString error;
        const QString written = sb::writeBackup(
            line.settingsPath.isEmpty() ? sb::SettingsStore::defaultPath() : line.settingsPath,
            line.backupFolder, &error, sb::commandLineLanguage());
        if (written.isEmpty()) {
            say(stderr, QStringLiteral("scoreboard: ") +
                            sb::translateIn(sb::commandLineLanguage(), "CommandLine",
                                            QT_TRANSLATE_NOOP("CommandLine", "备份失败：%1"))
                                .arg(error));
            if (!console)
                showError(error);
            return 1;
        }
        say(stdout, QDir::toNativeSeparators(written));
        return 0;
    }

    if (line.exports()) {
        auto report = [console](const QString& problem) {
            say(stderr, QStringLiteral("scoreboard: ") + problem);
            if (!console)
                showError(problem);
        };
        // A sheet drawn with fonts (the PDF) needs a GUI platform: offscreen on Linux, where
        // there may be no display; on Windows the windows one, which opens no window (the zip
        // has no other). Sheets of cells need none.
        const sb::ExportFormat* results = sb::formatOf(sb::resultsFormats(), line.resultsPath);
        std::unique_ptr<QCoreApplication> app;
        if (results && results->drawsText) {
#ifndef Q_OS_WIN
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        const QString settingsPath =
            line.settingsPath.isEmpty() ? sb::SettingsStore::defaultPath() : line.settingsPath;
        const sb::ExportWatchdog watchdog(kExportLimit, [&report](const QString& stage) {
            report(sb::translateIn(
                       sb::commandLineLanguage(), "CommandLine",
                       QT_TRANSLATE_NOOP("CommandLine", "导出未在 %1 秒内完成(当时正在%2)：已停止"))
                       .arg(kExportLimit.count() / 1000)
                       .arg(stage));
            std::fflush(stderr);
            std::_Exit(1);
        });
        QString error;
        if (!sb::runExports(settingsPath, line.resultsPath, line.historyPath, &error,
                            line.judgesPath, line.scoresheetsPath)) {
            report(error);
            return 1;
        }
        return 0;
    }

    // A hall of phones holds a socket each: far more than a desktop's default soft limit.
    sb::raiseOpenFileLimit();
#ifdef Q_OS_UNIX
    // And each socket's writes wake and quiet its notifier: GLib's main loop finds a notifier
    // in a list of them all, Qt's own in a hash, which keeps a full hall's votes cheap.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
#endif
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
    // A file that exists but cannot be read whole is never written over with a board's own.
    if (QString unreadable; !store.load(&unreadable)) {
        say(stderr, QStringLiteral("scoreboard: ") + unreadable);
        if (hasDisplay())
            QMessageBox::critical(nullptr, QStringLiteral("Scoreboard"), unreadable);
        return 1;
    }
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
