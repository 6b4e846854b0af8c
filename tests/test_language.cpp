// The program's languages: the loader, the greeting's first choice and the command line.
#include "app/commandline.h"
#include "app/newboard.h"
#include "core/boardsettings.h"
#include "core/language.h"
#include "core/settingsstore.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace sb;
using Language = BoardLanguage;

namespace {

// Counts the LanguageChange events a widget is sent.
class LanguageChanges : public QWidget {
  public:
    int count = 0;

  protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        QWidget::changeEvent(event);
    }
};

// Whatever a test installs, the next one starts in 简体中文.
struct LanguageTest : ::testing::Test {
    void TearDown() override { loadLanguage(Language::SimplifiedChinese); }
};

// The environment's locale variables for one scope.
class LocaleEnvironment {
  public:
    LocaleEnvironment(const char* all, const char* messages, const char* lang) {
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", all}, std::pair{"LC_MESSAGES", messages},
              std::pair{"LANG", lang}}) {
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (const Saved& s : saved_)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }

  private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

// The program as a shell with only LANG set starts it: its exit code, stdout and stderr.
struct ProgramRun {
    int code = -1;
    QByteArray out, err;
};
ProgramRun runProgramUnder(const char* lang, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SB_BINARY_DIR "/scoreboard"), arguments);
    EXPECT_TRUE(program.waitForFinished(30000)) << lang;
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

} // namespace

TEST_F(LanguageTest, EachLanguageGivesItsTextsAndQtsOwn) {
    const struct {
        Language language;
        const char* help;
        const char* qtCancel;
    } cases[] = {
        {Language::English, "Show this help and exit.", "Cancel"},
        {Language::TraditionalChinese, "顯示本說明並結束。", "取消"},
        // 简体中文 is the source language: the program's texts are shown as written, and Qt's
        // dialogs keep the words they always had.
        {Language::SimplifiedChinese, "显示本帮助并退出。", "Cancel"},
        {Language::English, "Show this help and exit.", "Cancel"},
    };
    LanguageChanges widget;
    for (const auto& c : cases) {
        SCOPED_TRACE(languageCode(c.language).toStdString());
        const int before = widget.count;
        EXPECT_TRUE(loadLanguage(c.language));
        EXPECT_EQ(currentLanguage(), c.language);
        EXPECT_EQ(QCoreApplication::translate("CommandLine", "显示本帮助并退出。"),
                  QString::fromUtf8(c.help));
        // Qt's own dialogs' buttons, from Debian's translations.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QString::fromUtf8(c.qtCancel));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_GT(widget.count, before) << "the windows are not told to retranslate";
        // The same texts without installing them (the command line, the export files).
        EXPECT_EQ(translateIn(c.language, "CommandLine", "显示本帮助并退出。"),
                  QString::fromUtf8(c.help));
    }
}

TEST_F(LanguageTest, SimplifiedChineseKeepsTodaysTextsByteForByte) {
    // Every source text of the command line's context, through the installed language.
    loadLanguage(Language::SimplifiedChinese);
    for (const char* text : {"会场比赛的全屏记分板,由终端通过 UDP 输入。", "--%1 写入 %2 文件。",
                             "用法: scoreboard [选项]", "请运行 'scoreboard --help' 查看用法。"}) {
        EXPECT_EQ(QCoreApplication::translate("CommandLine", text).toUtf8(), QByteArray(text));
        EXPECT_EQ(translateIn(Language::SimplifiedChinese, "CommandLine", text).toUtf8(),
                  QByteArray(text));
    }
}

TEST(Language, TheGreetingProposesTheSystemsLanguage) {
    const struct {
        const char* locale;
        Language greeting;    // a new board's first choice
        Language commandLine; // the messages of the command line
    } cases[] = {
        {"zh_TW.UTF-8", Language::TraditionalChinese, Language::TraditionalChinese},
        {"zh_HK", Language::TraditionalChinese, Language::TraditionalChinese},
        {"zh_HK.Big5HKSCS", Language::TraditionalChinese, Language::TraditionalChinese},
        {"zh-TW", Language::TraditionalChinese, Language::TraditionalChinese},
        {"zh_CN.UTF-8", Language::SimplifiedChinese, Language::SimplifiedChinese},
        {"zh_CN.GB18030", Language::SimplifiedChinese, Language::SimplifiedChinese},
        {"zh_SG", Language::SimplifiedChinese, Language::SimplifiedChinese},
        {"zh", Language::SimplifiedChinese, Language::SimplifiedChinese},
        {"en_US.UTF-8", Language::English, Language::English},
        {"en_GB", Language::English, Language::English},
        {"en_HK.UTF-8@euro", Language::English, Language::English},
        {"en", Language::English, Language::English},
        {"C", Language::SimplifiedChinese, Language::English},
        {"C.UTF-8", Language::SimplifiedChinese, Language::English},
        {"POSIX", Language::SimplifiedChinese, Language::English},
        {"", Language::SimplifiedChinese, Language::English},
        {"de_DE.UTF-8", Language::SimplifiedChinese, Language::English},
        {"ja_JP.UTF-8", Language::SimplifiedChinese, Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(proposedLanguage(QString::fromLatin1(c.locale)), c.greeting);
        const LocaleEnvironment environment(nullptr, nullptr, c.locale);
        EXPECT_EQ(commandLineLanguage(), c.commandLine);
    }
}

TEST(Language, TheCommandLineReadsTheVariablesInPosixsOrder) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        Language expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", Language::SimplifiedChinese},
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8", Language::English},
        {"", "", "zh_TW.UTF-8", Language::TraditionalChinese}, // empty is unset
    };
    for (const auto& c : cases) {
        const LocaleEnvironment environment(c.all, c.messages, c.lang);
        EXPECT_EQ(commandLineLanguage(), c.expected)
            << (c.all ? c.all : "-") << ' ' << (c.messages ? c.messages : "-") << ' '
            << (c.lang ? c.lang : "-");
    }
}

TEST(Language, TheProgramsCommandLineFollowsLang) {
    // The program itself, as a shell starts it: the help and an error in each language.
    const struct {
        const char* lang;
        const char* helpStarts;
        const char* helpHas;
        const char* errorIs;
    } cases[] = {
        {"en_US.UTF-8", "Usage: scoreboard [options]\n", "  -h, --help",
         "scoreboard: --screen needs a number or a name.\nTry 'scoreboard --help'.\n"},
        {"C", "Usage: scoreboard [options]\n", "Show the version and exit.",
         "scoreboard: --screen needs a number or a name.\nTry 'scoreboard --help'.\n"},
        {"zh_TW.UTF-8", "用法: scoreboard [選項]\n", "顯示版本並結束。",
         "scoreboard: --screen 需要一個編號或名稱。\n請執行 'scoreboard --help' 查看用法。\n"},
        {"zh_CN.UTF-8", "用法: scoreboard [选项]\n", "显示版本并退出。",
         "scoreboard: --screen 需要一个编号或名称。\n请运行 'scoreboard --help' 查看用法。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const QByteArray help = runProgramUnder(c.lang, {QStringLiteral("--help")}).out;
        EXPECT_TRUE(help.startsWith(c.helpStarts)) << help.toStdString();
        EXPECT_TRUE(help.contains(c.helpHas)) << help.toStdString();
        EXPECT_EQ(runProgramUnder(c.lang, {QStringLiteral("--screen"), QString()}).err,
                  QByteArray(c.errorIs));
    }
}

TEST(Language, TheProgramsRefusalOfAnExportFollowsLang) {
    // An export onto the settings file itself, refused before anything is read: the reason in
    // the shell's language, the path as it was given.
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("决赛.csv"));
    sbtest::writeFile(settings, "");
    const struct {
        const char* lang;
        const char* says; // %1: the settings file
    } cases[] = {
        {"C", "scoreboard: %1 is the contest's settings file (%1): an export never writes over "
              "the contest\n"},
        {"en_GB.UTF-8", "scoreboard: %1 is the contest's settings file (%1): an export never "
                        "writes over the contest\n"},
        {"zh_CN.UTF-8", "scoreboard: %1 是比赛的配置文件(%1)：导出从不覆盖比赛\n"},
        {"zh_TW.UTF-8", "scoreboard: %1 是比賽的設定檔(%1)：匯出絕不覆寫比賽\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const ProgramRun run = runProgramUnder(c.lang, {QStringLiteral("--settings"), settings,
                                                        QStringLiteral("--results"), settings});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err.toStdString(), QString::fromUtf8(c.says).arg(settings).toStdString());
    }
}

TEST(Language, AnExportThatCannotBeWrittenSaysSoInLangNotInTheBoardsLanguage) {
    // The file's headings are in the board's language; the failure is the shell's. The path
    // is a folder, so the write fails after the contest was read.
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("s.ini"));
    const struct {
        const char* board; // its language row
        const char* lang;
        const char* says; // %1: the file
    } cases[] = {
        {"2", "zh_CN.UTF-8", "scoreboard: 无法写入 %1："},
        {"2", "zh_TW.UTF-8", "scoreboard: 無法寫入 %1："},
        {"0", "C", "scoreboard: Cannot write %1: "},
    };
    for (const char* name : {"r.csv", "r.xlsx"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkpath(out));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.lang);
            sbtest::writeFile(settings, QByteArray("[scoreboard]\r\nlanguage=") + c.board + "\r\n");
            const ProgramRun run = runProgramUnder(
                c.lang, {QStringLiteral("--settings"), settings, QStringLiteral("--results"), out});
            EXPECT_EQ(run.code, 1);
            const QString said = QString::fromUtf8(run.err);
            EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.says).arg(out))) << said.toStdString();
        }
    }
}

TEST_F(LanguageTest, TheCommandLinesQtErrorsAreSaidInItsLanguage) {
    // As main() reads it: before Qt's own translations of its parser are installed.
    loadLanguage(Language::English);
    const struct {
        Language language;
        QStringList arguments;
        const char* firstLine;
    } cases[] = {
        {Language::English, {"--bogus"}, "Unknown option 'bogus'."},
        {Language::TraditionalChinese, {"--bogus"}, "未知選項 'bogus'。"},
        {Language::SimplifiedChinese, {"--bogus"}, "未知选项 'bogus'。"},
        {Language::English, {"--settings"}, "Missing value after '--settings'."},
        {Language::TraditionalChinese, {"--settings"}, "'--settings' 後缺少值。"},
        {Language::English,
         {"--results", "a.csv", "--results", "b.csv"},
         "--results is given more than once."},
        {Language::SimplifiedChinese, {"--judges", "j.pdf"}, "--judges 写入 .csv 文件。"},
        {Language::TraditionalChinese,
         {"--results", "r.txt"},
         "--results 寫入 .csv、.pdf 或 .xlsx 檔案。"},
        {Language::English, {"--results", "r.txt"}, "--results writes a .csv, .pdf or .xlsx file."},
    };
    for (const auto& c : cases) {
        const CommandLine line =
            parseCommandLine(QStringList{QStringLiteral("scoreboard")} + c.arguments, c.language);
        EXPECT_EQ(line.action, CommandLine::Action::Error);
        EXPECT_EQ(line.message.section(u'\n', 0, 0), QString::fromUtf8(c.firstLine));
    }
}

TEST(Language, ANewBoardStartsInTheSystemsLanguageAndItsFileAsItWas) {
    const struct {
        const char* locale;
        int32_t language;
        bool written; // whether the new board's file gets the row
    } cases[] = {
        {"zh_TW", 1, true},  {"zh_HK", 1, true}, {"en_US", 2, true},  {"en_AU", 2, true},
        {"zh_CN", 0, false}, {"C", 0, false},    {"POSIX", 0, false}, {"de_DE", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const auto values = newBoardValues(QString::fromLatin1(c.locale));
        const SettingKey key = boardSetting(BoardSettingName::Language).settingKey();
        const auto row = std::find_if(values.begin(), values.end(), [&key](const auto& value) {
            return value.first.section == key.section && value.first.name == key.name;
        });
        EXPECT_EQ(row != values.end(), c.written);
        sbtest::TempSettings dir;
        SettingsStore store(dir.path());
        store.load();
        store.setNewFileValues(values);
        EXPECT_EQ(readBoardNumber(store, BoardSettingName::Language), c.language);
    }
}
