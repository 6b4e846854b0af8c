#include "commandline.h"

#include "contest/contestantlist.h"
#include "core/language.h"
#include "core/version.h"
#include "export/exportformats.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace sb {

namespace {

// The command line's own context in the translations.
constexpr char kContext[] = "CommandLine";

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    return parseCommandLine(arguments, commandLineLanguage());
}

CommandLine parseCommandLine(const QStringList& arguments, BoardLanguage language) {
    const auto say = [language](const char* source) {
        return translateIn(language, kContext, source);
    };
    // ".csv, .pdf or .xlsx", as Chinese lists it: ".csv、.pdf 或 .xlsx".
    const auto listed = [language](QString suffixes) {
        if (language != BoardLanguage::English)
            suffixes.replace(QStringLiteral(", "), QString::fromUtf8("、"))
                .replace(QStringLiteral(" or "), QString::fromUtf8(" 或 "));
        return suffixes;
    };
    QCommandLineParser parser;
    parser.setApplicationDescription(
        say(QT_TRANSLATE_NOOP("CommandLine", "会场比赛的全屏记分板,由终端通过 UDP 输入。")));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  say(QT_TRANSLATE_NOOP("CommandLine", "显示本帮助并退出。")));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     say(QT_TRANSLATE_NOOP("CommandLine", "显示版本并退出。")));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        say(QT_TRANSLATE_NOOP("CommandLine", "使用此配置文件代替程序旁的配置文件;其文件夹必须存在。"
                                             "一个文件同时只能有一个记分板。")),
        say(QT_TRANSLATE_NOOP("CommandLine", "路径")));
    const QCommandLineOption screen(
        QStringLiteral("screen"),
        say(QT_TRANSLATE_NOOP("CommandLine", "在此屏幕上显示记分板:屏幕的编号(从 1 起)或名称。"
                                             "不指定时:上次使用的屏幕,否则为副屏幕。")),
        say(QT_TRANSLATE_NOOP("CommandLine", "编号|名称")));
    const QCommandLineOption results(
        QStringLiteral("results"),
        say(QT_TRANSLATE_NOOP("CommandLine", "将每一轮的成绩写入此文件(%1)后退出,不打开窗口。"
                                             "记分板可同时在同一文件上运行。"))
            .arg(listed(suffixesInWords(resultsFormats()))),
        say(QT_TRANSLATE_NOOP("CommandLine", "路径")));
    const QCommandLineOption history(
        QStringLiteral("history"),
        say(QT_TRANSLATE_NOOP("CommandLine", "将比赛记录中的每项更改写入此文件(%1)后退出。"))
            .arg(listed(suffixesInWords(historyFormats()))),
        say(QT_TRANSLATE_NOOP("CommandLine", "路径")));
    const QCommandLineOption judges(
        QStringLiteral("judges"),
        say(QT_TRANSLATE_NOOP("CommandLine", "将每一轮的评委报告(每位评委的分数与评委组的对比)"
                                             "写入此文件(%1)后退出。"))
            .arg(listed(suffixesInWords(judgesFormats()))),
        say(QT_TRANSLATE_NOOP("CommandLine", "路径")));
    const QCommandLineOption scoresheets(
        QStringLiteral("scoresheets"),
        say(QT_TRANSLATE_NOOP("CommandLine", "将每一轮的评分表明细(每位评委按细则的分数)"
                                             "写入此文件(%1)后退出。"))
            .arg(listed(suffixesInWords(scoresheetsFormats()))),
        say(QT_TRANSLATE_NOOP("CommandLine", "路径")));
    const QCommandLineOption import(
        QStringLiteral("import"),
        say(QT_TRANSLATE_NOOP("CommandLine", "将选手名单(%1:姓名和单位)导入配置文件后退出,"
                                             "不打开窗口。记分板在该文件上运行时不可导入。"))
            .arg(listed(suffixesInWords(kListFileSuffixes))),
        say(QT_TRANSLATE_NOOP("CommandLine", "路径")));
    const QCommandLineOption backup(
        QStringLiteral("backup"),
        say(QT_TRANSLATE_NOOP("CommandLine", "将比赛(配置文件、比赛记录、终端链接)复制到此文件夹中"
                                             "的一个新文件夹后退出,不打开窗口。"
                                             "记分板可同时在该文件上运行。")),
        say(QT_TRANSLATE_NOOP("CommandLine", "文件夹")));
    const QCommandLineOption webPort(
        QStringLiteral("web-port"),
        say(QT_TRANSLATE_NOOP("CommandLine", "在此 TCP 端口(代替 23532)上提供网页终端"
                                             "(主持人控制台、评委打分页、观众页面)。")),
        say(QT_TRANSLATE_NOOP("CommandLine", "端口")));
    parser.addOptions({help, version, settings, screen, results, history, judges, scoresheets,
                       import, backup, webPort});

    CommandLine line;
    auto fail = [&line, &say](const QString& message) {
        line.action = CommandLine::Action::Error;
        line.message =
            message + u'\n' +
            say(QT_TRANSLATE_NOOP("CommandLine", "请运行 'scoreboard --help' 查看用法。"));
        return line;
    };
    // Qt's parser gives its errors in English: the two it makes are said again here.
    if (!parser.parse(arguments)) {
        if (language == BoardLanguage::English)
            return fail(parser.errorText());
        if (!parser.unknownOptionNames().isEmpty())
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "未知选项 '%1'。"))
                            .arg(parser.unknownOptionNames().join(QStringLiteral("', '"))));
        static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
        if (const QRegularExpressionMatch m = missing.match(parser.errorText()); m.hasMatch())
            return fail(
                say(QT_TRANSLATE_NOOP("CommandLine", "'%1' 后缺少值。")).arg(m.captured(1)));
        return fail(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "多余的参数 '%1'。"))
                        .arg(parser.positionalArguments().constFirst()));
    // The last of two values would be taken silently: another contest, or one file unwritten.
    for (const QCommandLineOption* option : {&settings, &screen, &results, &history, &judges,
                                             &scoresheets, &import, &backup, &webPort})
        if (parser.values(*option).size() > 1)
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--%1 指定了不止一次。"))
                            .arg(option->names().constLast()));
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        // Read before the application exists, which would give the program's name.
        line.message = parser.helpText();
        const QString options = QStringLiteral(" [options]");
        line.message.replace(0, line.message.indexOf(options) + options.size(),
                             say(QT_TRANSLATE_NOOP("CommandLine", "用法: scoreboard [选项]")));
        line.message.replace(QStringLiteral("\nOptions:\n"),
                             u'\n' + say(QT_TRANSLATE_NOOP("CommandLine", "选项:")) + u'\n');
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
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--settings 需要一个文件的路径。")));
        if (!file.absoluteDir().exists())
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "配置文件所在的文件夹不存在: %1"))
                            .arg(file.absolutePath()));
        line.settingsPath = file.absoluteFilePath();
    }
    line.resultsPath = parser.value(results);
    line.historyPath = parser.value(history);
    if (parser.isSet(results) && !formatOf(resultsFormats(), line.resultsPath))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--%1 写入 %2 文件。"))
                        .arg(QStringLiteral("results"), listed(suffixesInWords(resultsFormats()))));
    if (parser.isSet(history) && !formatOf(historyFormats(), line.historyPath))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--%1 写入 %2 文件。"))
                        .arg(QStringLiteral("history"), listed(suffixesInWords(historyFormats()))));
    line.judgesPath = parser.value(judges);
    if (parser.isSet(judges) && !formatOf(judgesFormats(), line.judgesPath))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--%1 写入 %2 文件。"))
                        .arg(QStringLiteral("judges"), listed(suffixesInWords(judgesFormats()))));
    line.scoresheetsPath = parser.value(scoresheets);
    if (parser.isSet(scoresheets) && !formatOf(scoresheetsFormats(), line.scoresheetsPath))
        return fail(
            say(QT_TRANSLATE_NOOP("CommandLine", "--%1 写入 %2 文件。"))
                .arg(QStringLiteral("scoresheets"), listed(suffixesInWords(scoresheetsFormats()))));
    if (parser.isSet(import)) {
        line.importPath = parser.value(import);
        const bool listFile = std::any_of(
            std::begin(kListFileSuffixes), std::end(kListFileSuffixes), [&line](const char* s) {
                return line.importPath.endsWith(u'.' + QLatin1String(s), Qt::CaseInsensitive);
            });
        if (!listFile)
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--import 读取 %1 文件。"))
                            .arg(listed(suffixesInWords(kListFileSuffixes))));
        if (line.exports() || parser.isSet(screen) || parser.isSet(webPort))
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--%1 只能与 --settings 一起使用。"))
                            .arg(QStringLiteral("import")));
    }
    if (parser.isSet(backup)) {
        line.backupFolder = parser.value(backup);
        if (line.backupFolder.isEmpty() || !QFileInfo(line.backupFolder).isDir())
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--backup 需要一个已存在的文件夹。")));
        if (line.exports() || !line.importPath.isEmpty() || parser.isSet(screen) ||
            parser.isSet(webPort))
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--%1 只能与 --settings 一起使用。"))
                            .arg(QStringLiteral("backup")));
    }
    if (parser.isSet(screen)) {
        line.screen = parser.value(screen).trimmed();
        if (line.screen.isEmpty())
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "--screen 需要一个编号或名称。")));
    }
    if (parser.isSet(webPort)) {
        bool number = false;
        const uint port = parser.value(webPort).toUInt(&number);
        if (!number || port < 1 || port > 65535)
            return fail(
                say(QT_TRANSLATE_NOOP("CommandLine", "--web-port 需要 1 到 65535 之间的端口号。")));
        line.webPort = static_cast<quint16>(port);
    }
    return line;
}

} // namespace sb
