#include "commandline.h"

#include "contest/contestantlist.h"
#include "core/version.h"
#include "export/exportformats.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

namespace sb {

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The full-screen scoring board of a hall's contest, fed by terminals over UDP."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Use this settings file instead of the one beside the program; its "
                       "folder must exist. One board at a time per file."),
        QStringLiteral("path"));
    const QCommandLineOption screen(
        QStringLiteral("screen"),
        QStringLiteral("Show the board on this screen: its number (from 1) or its name. "
                       "Without it: the screen used last time, else a secondary one."),
        QStringLiteral("n|name"));
    const QCommandLineOption results(
        QStringLiteral("results"),
        QStringLiteral("Write the results of every round to this file (%1) and exit, without "
                       "opening a window. A board may run on the same file meanwhile.")
            .arg(suffixesInWords(resultsFormats())),
        QStringLiteral("path"));
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral("Write every change in the contest record to this file (%1) and exit.")
            .arg(suffixesInWords(historyFormats())),
        QStringLiteral("path"));
    const QCommandLineOption judges(
        QStringLiteral("judges"),
        QStringLiteral("Write the judges' report of every round (each judge's marks against "
                       "the panel's) to this file (%1) and exit.")
            .arg(suffixesInWords(judgesFormats())),
        QStringLiteral("path"));
    const QCommandLineOption scoresheets(
        QStringLiteral("scoresheets"),
        QStringLiteral("Write the scoring sheets' breakdown of every round (each judge's mark "
                       "by criterion) to this file (%1) and exit.")
            .arg(suffixesInWords(scoresheetsFormats())),
        QStringLiteral("path"));
    const QCommandLineOption import(
        QStringLiteral("import"),
        QStringLiteral("Import a list of contestants (%1: name and unit) into the settings file "
                       "and exit, without opening a window. Not while a board runs on the file.")
            .arg(suffixesInWords(kListFileSuffixes)),
        QStringLiteral("path"));
    const QCommandLineOption backup(
        QStringLiteral("backup"),
        QStringLiteral("Write a copy of the contest (settings file, contest record, terminals' "
                       "links) into a new folder inside this one and exit, without opening a "
                       "window. A board may run on the file meanwhile."),
        QStringLiteral("folder"));
    const QCommandLineOption webPort(
        QStringLiteral("web-port"),
        QStringLiteral("Serve the browser terminals (host console, judge pads, audience page) "
                       "on this TCP port instead of 23532."),
        QStringLiteral("port"));
    const QCommandLineOption soundCheck(
        QStringLiteral("sound-check"),
        QStringLiteral("Play the clock's warning tone and its bell at zero, as the settings "
                       "file chooses them, on this computer's speakers and exit: a check of "
                       "the hall's sound before the contest."));
    parser.addOptions({help, version, settings, screen, results, history, judges, scoresheets,
                       import, backup, webPort, soundCheck});

    CommandLine line;
    auto fail = [&line](const QString& message) {
        line.action = CommandLine::Action::Error;
        line.message = message + QStringLiteral("\nTry 'scoreboard --help'.");
        return line;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument '%1'.")
                        .arg(parser.positionalArguments().constFirst()));
    // The last of two values would be taken silently: another contest, or one file unwritten.
    for (const QCommandLineOption* option : {&settings, &screen, &results, &history, &judges,
                                             &scoresheets, &import, &backup, &webPort})
        if (parser.values(*option).size() > 1)
            return fail(
                QStringLiteral("--%1 is given more than once.").arg(option->names().constLast()));
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        // Read before the application exists, which would give the program's name.
        line.message = parser.helpText();
        line.message.replace(0, line.message.indexOf(QStringLiteral(" [options]")),
                             QStringLiteral("Usage: scoreboard"));
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.message = QStringLiteral("scoreboard %1").arg(QLatin1String(kVersion));
        return line;
    }
    if (parser.isSet(settings)) {
        const QFileInfo file(parser.value(settings));
        if (parser.value(settings).isEmpty() || file.isDir())
            return fail(QStringLiteral("--settings needs the path of a file."));
        if (!file.absoluteDir().exists())
            return fail(QStringLiteral("The folder of the settings file does not exist: %1")
                            .arg(file.absolutePath()));
        line.settingsPath = file.absoluteFilePath();
    }
    line.resultsPath = parser.value(results);
    line.historyPath = parser.value(history);
    if (parser.isSet(results) && !formatOf(resultsFormats(), line.resultsPath))
        return fail(
            QStringLiteral("--results writes a %1 file.").arg(suffixesInWords(resultsFormats())));
    if (parser.isSet(history) && !formatOf(historyFormats(), line.historyPath))
        return fail(
            QStringLiteral("--history writes a %1 file.").arg(suffixesInWords(historyFormats())));
    line.judgesPath = parser.value(judges);
    if (parser.isSet(judges) && !formatOf(judgesFormats(), line.judgesPath))
        return fail(
            QStringLiteral("--judges writes a %1 file.").arg(suffixesInWords(judgesFormats())));
    line.scoresheetsPath = parser.value(scoresheets);
    if (parser.isSet(scoresheets) && !formatOf(scoresheetsFormats(), line.scoresheetsPath))
        return fail(QStringLiteral("--scoresheets writes a %1 file.")
                        .arg(suffixesInWords(scoresheetsFormats())));
    if (parser.isSet(import)) {
        line.importPath = parser.value(import);
        const bool listFile = std::any_of(
            std::begin(kListFileSuffixes), std::end(kListFileSuffixes), [&line](const char* s) {
                return line.importPath.endsWith(u'.' + QLatin1String(s), Qt::CaseInsensitive);
            });
        if (!listFile)
            return fail(QStringLiteral("--import reads a %1 file.")
                            .arg(suffixesInWords(kListFileSuffixes)));
        if (line.exports() || parser.isSet(screen) || parser.isSet(webPort))
            return fail(QStringLiteral("--import goes only with --settings."));
    }
    if (parser.isSet(backup)) {
        line.backupFolder = parser.value(backup);
        if (line.backupFolder.isEmpty() || !QFileInfo(line.backupFolder).isDir())
            return fail(QStringLiteral("--backup needs a folder that exists."));
        if (line.exports() || !line.importPath.isEmpty() || parser.isSet(screen) ||
            parser.isSet(webPort))
            return fail(QStringLiteral("--backup goes only with --settings."));
    }
    if (parser.isSet(soundCheck)) {
        if (line.exports() || !line.importPath.isEmpty() || !line.backupFolder.isEmpty() ||
            parser.isSet(screen) || parser.isSet(webPort))
            return fail(QStringLiteral("--sound-check goes only with --settings."));
        line.soundCheck = true;
    }
    if (parser.isSet(screen)) {
        line.screen = parser.value(screen).trimmed();
        if (line.screen.isEmpty())
            return fail(QStringLiteral("--screen needs a number or a name."));
    }
    if (parser.isSet(webPort)) {
        bool number = false;
        const uint port = parser.value(webPort).toUInt(&number);
        if (!number || port < 1 || port > 65535)
            return fail(QStringLiteral("--web-port needs a port number from 1 to 65535."));
        line.webPort = static_cast<quint16>(port);
    }
    return line;
}

} // namespace sb
