// The command line and the choice of screen, without starting a board.
#include "app/commandline.h"
#include "board/screenchoice.h"
#include "contest/contestantlist.h"
#include "export/exportformats.h"
#include "testutil.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace sb;
using Action = CommandLine::Action;

TEST(CommandLine, OptionsAndTheirErrors) {
    sbtest::TempSettings dir;
    const QString file = dir.dir() + QStringLiteral("/hall 2.ini");
    const struct {
        QStringList arguments;
        Action action;
        QString settings;
        QString screen;
        const char* messageHas;
    } cases[] = {
        {{}, Action::Run, {}, {}, ""},
        {{"--help"}, Action::Help, {}, {}, "Usage: scoreboard [options]"},
        {{"-h"}, Action::Help, {}, {}, "--screen <n|name>"},
        {{"--version"}, Action::Version, {}, {}, "scoreboard 0."},
        {{"--settings", file, "--screen", "2"}, Action::Run, file, "2", ""},
        {{"--settings=" + file}, Action::Run, file, {}, ""},
        {{"--screen", " HDMI-1 "}, Action::Run, {}, "HDMI-1", ""},
        {{"--bogus"}, Action::Error, {}, {}, "bogus"},
        {{"-platform", "xcb"}, Action::Error, {}, {}, "platform"},
        {{"extra"}, Action::Error, {}, {}, "extra"},
        {{"--settings"}, Action::Error, {}, {}, "settings"},
        {{"--settings", dir.dir()}, Action::Error, {}, {}, "path of a file"},
        {{"--settings", dir.dir() + "/missing/x.ini"}, Action::Error, {}, {}, "does not exist"},
        {{"--screen", ""}, Action::Error, {}, {}, "number or a name"},
        {{"--results", "r.txt"}, Action::Error, {}, {}, ".csv, .pdf or .xlsx"},
        {{"--results", "成绩.XLSX"}, Action::Run, {}, {}, ""},
        {{"--history", "h.pdf"}, Action::Error, {}, {}, ".csv file"},
        {{"--judges", "j.pdf"}, Action::Error, {}, {}, "--judges writes a .csv file"},
        {{"--import", "a.csv", "--judges", "j.csv"}, Action::Error, {}, {}, "only with --settings"},
        {{"--web-port", "0"}, Action::Error, {}, {}, "1 to 65535"},
        {{"--web-port", "65536"}, Action::Error, {}, {}, "1 to 65535"},
        {{"--web-port", "80x"}, Action::Error, {}, {}, "1 to 65535"},
        {{"--import", "名单.doc"}, Action::Error, {}, {}, ".csv, .txt, .xlsx, .xls or .ods"},
        {{"--import", "名单.XLS"}, Action::Run, {}, {}, ""},
        {{"--import", "名单.ods"}, Action::Run, {}, {}, ""},
        {{"--import", "名单.xlsx"}, Action::Run, {}, {}, ""},
        {{"--import", "a.csv", "--results", "r.csv"},
         Action::Error,
         {},
         {},
         "only with --settings"},
        {{"--import", "a.TXT", "--screen", "1"}, Action::Error, {}, {}, "only with --settings"},
        {{"--import"}, Action::Error, {}, {}, "import"},
        {{"--backup", dir.dir()}, Action::Run, {}, {}, ""},
        {{"--backup", dir.dir() + "/missing"}, Action::Error, {}, {}, "folder that exists"},
        {{"--backup", file}, Action::Error, {}, {}, "folder that exists"},
        {{"--backup", dir.dir(), "--results", "r.csv"}, Action::Error, {}, {}, "only with"},
        {{"--backup", dir.dir(), "--import", "a.csv"}, Action::Error, {}, {}, "only with"},
        {{"--settings", file, "--sound-check"}, Action::Run, file, {}, ""},
        {{"--sound-check", "--results", "r.csv"}, Action::Error, {}, {}, "only with --settings"},
        {{"--sound-check", "--screen", "1"}, Action::Error, {}, {}, "only with --settings"},
        {{"--sound-check", "--backup", dir.dir()}, Action::Error, {}, {}, "only with"},
        // The last value would win silently: one file left unwritten, or another contest.
        {{"--results", "a.csv", "--results", "b.csv"}, Action::Error, {}, {}, "more than once"},
        {{"--scoresheets", "s.csv"}, Action::Run, {}, {}, ""},
        {{"--scoresheets", "s.xlsx"}, Action::Error, {}, {}, "--scoresheets writes a .csv file"},
        {{"--settings", file, "--settings=" + file, "--history", "h.csv"},
         Action::Error,
         {},
         {},
         "--settings is given more than once"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(QStringList{"scoreboard"} + c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(line.action, c.action) << line.message.toStdString();
        EXPECT_EQ(line.settingsPath, c.settings);
        EXPECT_EQ(line.screen, c.screen);
        EXPECT_TRUE(line.message.contains(QString::fromUtf8(c.messageHas)))
            << line.message.toStdString();
    }
    EXPECT_EQ(
        parseCommandLine({"scoreboard", "--settings", file, "--import", "名单.CSV"}).importPath,
        QString::fromUtf8("名单.CSV"));
    EXPECT_EQ(parseCommandLine({"scoreboard"}).importPath, QString());
    EXPECT_EQ(parseCommandLine({"scoreboard"}).webPort, 23532);
    EXPECT_FALSE(parseCommandLine({"scoreboard"}).soundCheck);
    EXPECT_TRUE(parseCommandLine({"scoreboard", "--sound-check"}).soundCheck);
    EXPECT_EQ(parseCommandLine({"scoreboard", "--web-port", "8080"}).webPort, 8080);
}

// Each file option's help names the suffixes of its table, no more and no fewer: a row added to
// a table shows in --help (and so in the man page) without an edit there.
TEST(CommandLine, HelpNamesEachTablesSuffixes) {
    const auto suffixes = [](std::span<const ExportFormat> formats) {
        QStringList words;
        for (const ExportFormat& f : formats)
            words << QLatin1String(f.suffix);
        return words;
    };
    QStringList listSuffixes;
    for (const char* suffix : kListFileSuffixes)
        listSuffixes << QLatin1String(suffix);
    const struct {
        const char* option;
        QStringList suffixes;
    } cases[] = {
        {"--results", suffixes(resultsFormats())},
        {"--history", suffixes(historyFormats())},
        {"--judges", suffixes(judgesFormats())},
        {"--scoresheets", suffixes(scoresheetsFormats())},
        {"--import", listSuffixes},
    };
    const QString help = parseCommandLine({"scoreboard", "--help"}).message;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // The option's paragraph: its line and the wrapped lines up to the next option's.
        const QRegularExpression paragraph(
            QStringLiteral("\\n  %1 [^\\n]*(\\n(?!  -)[^\\n]*)*").arg(QLatin1String(c.option)));
        const QString text = paragraph.match(help).captured(0);
        ASSERT_FALSE(text.isEmpty()) << help.toStdString();
        QStringList named;
        auto words =
            QRegularExpression(QStringLiteral("(?<![\\w.])\\.([a-z]+)\\b")).globalMatch(text);
        while (words.hasNext())
            named << words.next().captured(1);
        QStringList expected = c.suffixes;
        named.sort();
        expected.sort();
        EXPECT_EQ(named.join(' ').toStdString(), expected.join(' ').toStdString())
            << text.toStdString();
    }
}

// A remembered screen that is gone is passed over, but a request that cannot be met is an error
// and falls back to nothing. With two screens and primary 0, remembered "DP-3" still gives index
// 1, while requested "VGA-1" gives -1.
TEST(ScreenChoice, AskedForThenLastTimeThenSecondaryThenPrimary) {
    const QStringList two{"eDP-1", "HDMI-1"};
    const struct {
        QStringList names;
        int primary;
        QString requested, remembered;
        // Counted from 0, unlike the number an operator types: requested "1" gives index 0, and
        // "3" with two screens gives -1.
        int index;
    } cases[] = {
        {two, 0, "", "", 1},            // a laptop with a projector: the projector
        {two, 1, "", "", 0},            // whichever is not the primary
        {{"eDP-1"}, 0, "", "", 0},      // one screen
        {two, 0, "", "eDP-1", 0},       // the screen used last time
        {two, 0, "", "DP-3", 1},        // used last time but unplugged now
        {two, 0, "1", "HDMI-1", 0},     // asked for by number, from 1
        {two, 0, "HDMI-1", "eDP-1", 1}, // asked for by name
        {two, 0, "3", "", -1},          // no third screen
        {two, 0, "0", "", -1},
        {two, 0, "VGA-1", "", -1},
    };
    for (const auto& c : cases) {
        const ScreenChoice choice = chooseScreen(c.names, c.primary, c.requested, c.remembered);
        EXPECT_EQ(choice.index, c.index)
            << c.requested.toStdString() << " / " << c.remembered.toStdString();
        // The error text is set exactly when no screen was chosen, so a caller may test either
        // one.
        EXPECT_EQ(choice.error.isEmpty(), c.index >= 0);
    }
    // Two exports may be asked for in one run, and neither needs --settings. The capital suffix in
    // r.PDF is accepted and kept.
    const CommandLine exports =
        parseCommandLine({"scoreboard", "--results", "r.PDF", "--history", "h.csv"});
    EXPECT_TRUE(exports.exports());
    EXPECT_EQ(exports.resultsPath, "r.PDF");
    // The names are listed with the numbers that --screen takes, counted from 1.
    EXPECT_TRUE(chooseScreen(two, 0, "VGA-1", "").error.contains("1 eDP-1, 2 HDMI-1"))
        << "the error lists the screens there are";
}

// Run with two offscreen screens (see tests/CMakeLists.txt).
TEST(Screens, TheBoardGoesToTheProjectorAndRemembersWhereTheOperatorMovesIt) {
    // The order matters below: screens[0] has to be LAPTOP and screens[1] PROJECTOR. With any
    // other number of screens the test is skipped, not failed.
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() != 2)
        GTEST_SKIP() << "needs the two screens of tests/screens.json";
    // Declared outside the block so that both boards use the same settings path; the second one
    // can only know the operator's move from there.
    sbtest::TempSettings dir;
    {
        sbtest::StartedBoard started(dir.path());
        QString error;
        // No screen is asked for and none is remembered yet, so the one that is not the primary is
        // taken.
        ASSERT_TRUE(started.app.chooseScreen({}, &error));
        started.window.showFullScreen();
        EXPECT_EQ(started.window.screen()->name(), "PROJECTOR");
        EXPECT_EQ(started.window.geometry(), screens[1]->geometry());
        EXPECT_FALSE(dir.exists()) << "a start chooses, it does not store";

        // Moving on from the second of two screens wraps round to the first. This is also the step
        // that must store the choice.
        started.window.moveToNextScreen(); // Ctrl+Shift+S
        EXPECT_EQ(started.window.screen()->name(), "LAPTOP");
        EXPECT_EQ(started.window.geometry(), screens[0]->geometry());
        EXPECT_EQ(started.window.grid().rows(), 10) << "laid out again";
    }
    // The first board is already destroyed here, as after a real restart. This window is not
    // shown, so chooseScreen alone must have placed it.
    sbtest::StartedBoard again(dir.path());
    QString error;
    ASSERT_TRUE(again.app.chooseScreen({}, &error));
    EXPECT_EQ(again.window.screen()->name(), "LAPTOP") << "the screen used last time";
    // A remembered screen does not rescue a bad request: there is no third screen, so the call
    // fails although LAPTOP is stored.
    EXPECT_FALSE(again.app.chooseScreen("3", &error));
    EXPECT_TRUE(error.contains("PROJECTOR"));
}
