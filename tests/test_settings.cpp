#include "board/styles.h"
#include "contest/engine.h"
#include "core/convert.h"
#include "core/durablefile.h"
#include "core/filelock.h"
#include "core/inidocument.h"
#include "core/settingsstore.h"
#include "testutil.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sb;
using sbtest::g;
using sbtest::TempSettings;

// Cells are numbered along rows of 20, starting at 1: row 3, column 1 is 2 * 20 + 1 = 41, and row
// 20, column 20 is 400. Changing the numbering or a key's name would put the values in existing
// files out of reach.
TEST(SettingKeys, AreBuiltWithoutSeparatorsOrLeadingZeros) {
    EXPECT_EQ(keys::cellValue(2, 13).name, g("显示数值2OOXX13"));
    EXPECT_EQ(keys::cellNumber(3, 1), 41);
    EXPECT_EQ(keys::cellAlignment(keys::cellNumber(3, 1)).name, g("取对齐方式41"));
    EXPECT_EQ(keys::styleText(11).name, g("文字内容11"));
    EXPECT_EQ(keys::cellNumber(20, 20), 400);
    EXPECT_EQ(keys::droppedHighest(5).section, g("表头参数"));
    EXPECT_EQ(keys::cellBackground(1, 1).section, g("单元格参数"));
    EXPECT_EQ(keys::styleFace(1).section, g("参数"));
    // The board's own keys stay out of the earlier board's sections.
    for (const SettingKey& key : {keys::boardScreen(), keys::voteInterval(), keys::audienceQr()})
        EXPECT_EQ(key.section, "scoreboard") << key.name.toStdString();
    EXPECT_EQ(keys::voteInterval().fallback, "1000");
    EXPECT_EQ(keys::audienceQr().fallback, "0");
}

// A missing file is a successful load, and values then come from the fallback of their key. The
// styles and the engine are checked as well as the store, since they convert these fallbacks from
// text.
TEST(SettingsStore, DefaultsWithNoFileAndNothingCreated) {
    TempSettings dir;
    SettingsStore store(dir.path());
    EXPECT_TRUE(store.load());
    Styles styles;
    readStyles(styles, store);
    ContestEngine engine(store);
    engine.start();
    const CompetitionSettings& s = engine.state().settings;
    EXPECT_EQ(s.teamCount, 10);
    EXPECT_EQ(s.judgeCount, 15);
    EXPECT_EQ(s.maxMark, 10);
    EXPECT_EQ(s.supportWeight, 0.01f);
    for (int32_t sw : {s.showScore, s.showRank, s.dropHighest, s.dropLowest, s.showSupport,
                       s.supportCounts, s.showUnit, s.showAverage})
        EXPECT_EQ(sw, 1);
    for (int n = 1; n <= kStyleCount; ++n) {
        EXPECT_EQ(styles.style(n).font.faceName, g("宋体"));
        EXPECT_EQ(styles.style(n).font.size, 20);
        EXPECT_EQ(styles.style(n).colour, 0);
        EXPECT_EQ(styles.style(n).text, g("输入内容"));
        EXPECT_EQ(styles.style(n).font.bold, 0);
    }
    EXPECT_EQ(convert::toInt(store.read(keys::cellBackground(7, 9))), 0xFF8800);
    EXPECT_EQ(convert::toInt(store.read(keys::cellColour(5))), 0);
    // Writing what is already in effect writes nothing, so the file is still not created.
    store.write(keys::styleText(2), g("输入内容"));
    // The fallback of this key is empty, so writing an empty value counts as no change too.
    store.write(keys::droppedHighest(3), "");
    EXPECT_FALSE(dir.exists());
    EXPECT_EQ(store.replacements(), 0);
}

// The file belongs beside the program only if that folder is writable and is not the installed
// one. The folders and the link are really created, because bin and usr/bin can be recognised as
// one place only by resolving the link on disk.
TEST(SettingsStore, TheFileGoesBesideTheProgramOnlyWhenWritableAndNotInstalled) {
    QTemporaryDir root;
    const QString built = root.filePath("build");
    const QString installed = root.filePath("usr/bin");
    const QString linked = root.filePath("bin"); // /bin, a link to /usr/bin
    ASSERT_TRUE(QDir().mkpath(built) && QDir().mkpath(installed));
    ASSERT_TRUE(QFile::link(installed, linked));
    struct Case {
        QString program;
        bool writable;
        QString installedFolder;
        bool beside;
    } cases[] = {
        {built, true, installed, true},            // a build, or an unpacked copy
        {built, false, installed, false},          // a read-only copy
        {installed, true, installed, false},       // installed, run by root
        {installed + "/", true, installed, false}, // however the folder is spelled
        {linked, true, installed, false},          // started through the link
        {installed, false, installed, false},      // installed, run by a user
        {installed, true, QString(), true},        // Windows: no installed folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsStore::besideProgram(c.program, c.writable, c.installedFolder), c.beside)
            << c.program.toStdString() << " writable " << c.writable;
}

// The store hands out the text as it stands and the reader converts it: abc becomes 0 and not the
// default of 10, and a key with nothing after the equals sign reads as empty. A flag is true for
// 真, while a 1 reads as false.
TEST(SettingsStore, ValueConversionsFromAFile) {
    TempSettings dir;
    dir.write(g("[表头参数]\r\n全参赛队数=abc\r\n全临时最高分5=\r\n全评委数=3\r\n"
                "[单元格参数]\r\n加粗7=1\r\n加粗8=真\r\n"));
    SettingsStore store(dir.path());
    store.load();
    EXPECT_EQ(convert::toInt(store.read(keys::teamCount())), 0);
    EXPECT_EQ(store.read(keys::droppedHighest(5)), "");
    EXPECT_EQ(convert::toFloat(store.read(keys::droppedHighest(5))), 0.0f);
    EXPECT_EQ(convert::toInt(store.read(keys::judgeCount())), 3);
    EXPECT_FALSE(convert::toFlag(store.read(keys::cellBold(7))));
    EXPECT_TRUE(convert::toFlag(store.read(keys::cellBold(8))));
    ContestEngine engine(store);
    engine.start();
    EXPECT_EQ(engine.state().rows(), 1) << "a team count of 0 is clamped where it is used";
}

// A write changes just the lines it has to. The file has no section for the style text, so one is
// appended at the very end, after the trailing comment, and the unknown section survives with its
// spacing.
TEST(SettingsStore, WriteCreatesSectionAndKeepsEveryOtherByte) {
    TempSettings dir;
    const QByteArray before = g("; hall 3 settings\r\n[表头参数]\r\n全评委数=5\r\n\r\n"
                                "[unknown]\r\nx = y \r\n; trailing comment\r\n");
    dir.write(before);
    SettingsStore store(dir.path());
    store.load();
    store.write(keys::styleText(2), g("年度知识竞赛"));
    EXPECT_EQ(dir.read(), before + g("[参数]\r\n文字内容2=年度知识竞赛\r\n"));

    // A new key lands after the last key of its section; blank lines and comments stay.
    store.write(keys::maxMark(), "100");
    const QByteArray after = dir.read();
    EXPECT_TRUE(after.startsWith(
        g("; hall 3 settings\r\n[表头参数]\r\n全评委数=5\r\n全最高分值=100\r\n\r\n")));
    SettingsStore again(dir.path());
    again.load();
    EXPECT_EQ(again.read(keys::styleText(2)), g("年度知识竞赛"));
    // The name is matched without the space before the equals sign, but the value keeps its spaces
    // on both sides.
    EXPECT_EQ(again.read({"unknown", "x", {}}), " y ");
}

// An added line takes the line ending the file already uses, and an unfinished last line is
// completed first. In the last case the file uses LF and its final line stops at a CR: the value
// still reads as 4, the CR stays and gets an LF, and the new line ends in a plain LF. Of duplicate
// keys the first is read and both are kept.
TEST(SettingsStore, LineEndingsBomDuplicatesAndTruncatedLastLine) {
    const struct {
        const char* name;
        QByteArray file;
        QByteArray expectedJudges;
        QByteArray afterWrite; // file after setting 全最高分值 to 7
    } cases[] = {
        {"bare LF", g("[表头参数]\n全评委数=4\n"), "4",
         g("[表头参数]\n全评委数=4\n全最高分值=7\n")},
        {"BOM", QByteArray("\xEF\xBB\xBF") + g("[表头参数]\r\n全评委数=4\r\n"), "4",
         QByteArray("\xEF\xBB\xBF") + g("[表头参数]\r\n全评委数=4\r\n全最高分值=7\r\n")},
        {"duplicate key, first wins", g("[表头参数]\r\n全评委数=4\r\n全评委数=9\r\n"), "4",
         g("[表头参数]\r\n全评委数=4\r\n全评委数=9\r\n全最高分值=7\r\n")},
        {"no final line ending", g("[表头参数]\r\n全评委数=4"), "4",
         g("[表头参数]\r\n全评委数=4\r\n全最高分值=7\r\n")},
        {"a bare CR ends the file", g("[表头参数]\n全评委数=4\r"), "4",
         g("[表头参数]\n全评委数=4\r\n全最高分值=7\n")},
    };
    for (const auto& c : cases) {
        TempSettings dir;
        dir.write(c.file);
        SettingsStore store(dir.path());
        store.load();
        EXPECT_EQ(store.read(keys::judgeCount()), c.expectedJudges) << c.name;
        store.write(keys::maxMark(), "7");
        EXPECT_EQ(dir.read(), c.afterWrite) << c.name;
    }
}

// The document keeps views of the bytes it read: it must stay whole after those bytes are
// gone or overwritten, and a copy changed on its own must leave the original as it was.
TEST(IniDocument, OutlivesTheBytesItReadAndIsIndependentOfItsCopies) {
    std::optional<IniDocument> kept;
    {
        std::string buffer = "[a]\r\nk=1\r\nj=2\r\n";
        kept = IniDocument::parse(
            QByteArray::fromRawData(buffer.data(), static_cast<qsizetype>(buffer.size())));
        IniDocument copy = *kept;
        copy.setValue("a", "k", "changed");
        copy.setValue("b", "new", "x");
        EXPECT_EQ(copy.serialize(), "[a]\r\nk=changed\r\nj=2\r\n[b]\r\nnew=x\r\n");
        kept->setValue("a", "j", "3");
        std::fill(buffer.begin(), buffer.end(), '#');
    }
    EXPECT_EQ(kept->serialize(), "[a]\r\nk=1\r\nj=3\r\n");
    EXPECT_EQ(kept->value("a", "k").value_or("none"), "1");
    EXPECT_FALSE(kept->value("b", "new"));
}

// Each CR and each LF in a value is saved as one space, so a CR LF pair turns into two. Without
// this the value would bring in a section and a key of its own when the file is read again.
TEST(SettingsStore, LineBreaksInsideAValueCannotAddLines) {
    TempSettings dir;
    SettingsStore store(dir.path());
    store.load();
    store.write(keys::cellValue(2, 3), "9\r\n[x]\nkey=1\r");
    store.write(keys::cellValue(2, 4), "8");
    const QByteArray file = dir.read();
    // One section line and two key lines, each with its own LF.
    EXPECT_EQ(file.count('\n'), 3) << file.constData();
    SettingsStore again(dir.path());
    again.load();
    EXPECT_EQ(again.read(keys::cellValue(2, 3)), "9  [x] key=1 ");
    // Getting the fallback back shows that no key of that name was read from a section x.
    EXPECT_EQ(again.read({"x", "key", "none"}), "none");
}

TEST(SettingsStore, FailedWriteIsReportedAndKeptInMemory) {
    // A folder that does not exist fails for everyone, root included.
    SettingsStore store(QStringLiteral("/nonexistent-folder-for-test/") +
                        SettingsStore::fileName());
    store.load();
    std::vector<bool> reports;
    store.setStatusListener([&](bool ok) { reports.push_back(ok); });
    store.write(keys::maxMark(), "50");
    EXPECT_TRUE(store.failing());
    EXPECT_EQ(store.read(keys::maxMark()), "50");
    ASSERT_EQ(reports, std::vector<bool>{false});

    // Once the file can be written again the warning clears.
    TempSettings dir;
    // This store is loaded while its folder still allows everything. The chmod to 0500 then
    // forbids new files in the folder, so the first write fails, and 0700 lets the second one
    // through.
    SettingsStore recovering(dir.path());
    recovering.load();
    ::chmod(QFile::encodeName(dir.dir()).constData(), 0500);
    std::vector<bool> states;
    recovering.setStatusListener([&](bool ok) { states.push_back(ok); });
    recovering.write(keys::maxMark(), "50");
    // Read before the next write, which resets the state. For root the first write may succeed,
    // and then there is no fixed pair of reports to expect.
    const bool couldFail = recovering.failing(); // root may write anyway
    ::chmod(QFile::encodeName(dir.dir()).constData(), 0700);
    // Writes a different key, so the 50 can reach the disk only because the whole document is
    // saved.
    recovering.write(keys::judgeCount(), "3");
    EXPECT_FALSE(recovering.failing());
    if (couldFail) {
        EXPECT_EQ(states, (std::vector<bool>{false, true}));
    }
    SettingsStore check(dir.path());
    check.load();
    EXPECT_EQ(check.read(keys::maxMark()), "50") << "the failed change is saved by the next write";
}

// While the batch is in scope the writes stay in memory, and its end saves them together. The
// inner block is what ends it before the checks.
TEST(SettingsStore, BatchedWritesMakeOneReplacement) {
    TempSettings dir;
    SettingsStore store(dir.path());
    store.load();
    {
        WriteBatch batch(store);
        for (int c = 1; c <= 20; ++c)
            store.write(keys::cellValue(2, c), "1");
        EXPECT_FALSE(dir.exists());
    }
    EXPECT_EQ(store.replacements(), 1);
    EXPECT_TRUE(dir.read().contains(g("显示数值2OOXX20=1")));
}

// Each attempt starts a writer on the same file, kills it at a varying moment and checks that what
// is left can be loaded whole. The writer gives column 1 of rows 1 to 20 the same number in each
// round, so two different numbers among them would mean that parts of two rounds were mixed.
TEST(SettingsStore, KillingTheWriterNeverLeavesATornFile) {
    TempSettings dir;
    const QString writer = QStringLiteral(SB_BINARY_DIR "/tests/sb_settings_writer");
    // The fixed seed repeats the same delays on each run, though the point the writer has reached
    // still varies with the machine.
    std::mt19937 random(12345);
    long previousSecond = 0; // what the last killed writer left in the second key
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess process;
        process.start(writer, {dir.path()});
        ASSERT_TRUE(process.waitForStarted());
        // The first output shows that the writer is running, so its start-up time does not eat
        // into the delay.
        ASSERT_TRUE(process.waitForReadyRead(5000));
        // Waits 20 to 99 ms. The SIGKILL that follows cannot be caught, so the writer gets no
        // chance to finish or tidy up.
        QThread::msleep(20 + random() % 80);
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished();

        SettingsStore store(dir.path());
        ASSERT_TRUE(store.load());
        const QByteArray first = store.read(keys::cellValue(1, 1));
        ASSERT_FALSE(first.isEmpty()) << "the writer made no complete write";
        for (int r = 2; r <= 20; ++r)
            EXPECT_EQ(store.read(keys::cellValue(r, 1)), first) << "torn at row " << r;
        // Each round writes the group, then the second key. A writer counts its rounds from 1,
        // so one killed within its first round leaves the last writer's second key.
        const long round = convert::toInt(first);
        const long second = convert::toInt(store.read(keys::cellValue(1, 2)));
        // A kill between the two writes leaves the second key one behind, say 57 and 56. If the
        // next writer dies right after its first group, the file holds 1 and 56, which the last
        // condition allows.
        EXPECT_TRUE(second == round || second == round - 1 ||
                    (round == 1 && second == previousSecond))
            << "group " << round << ", second key " << second;
        previousSecond = second;
    }
    // No temporary files are left behind but the ones of killed writers.
    SettingsStore store(dir.path());
    EXPECT_TRUE(store.load());
}

// A replacement must not follow, overwrite or remove what already sits at the plain .tmp name.
// Each case plants a link or a folder there, makes two writes, and checks that they succeed while
// the target and the planted entry stay as they were.
TEST(SettingsStore, ReplacesPastAnythingUnderTheOldTemporaryName) {
    const struct {
        const char* name;
        bool link;
    } cases[] = {{"a link to another file", true}, {"a folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempSettings dir;
        dir.write(g("[表头参数]\r\n全评委数=5\r\n"));
        const QByteArray file = QFile::encodeName(dir.path());
        // This mode differs from the common defaults of 0644 and 0600, so a replacement that
        // merely created a new file would show.
        ASSERT_EQ(::chmod(file.constData(), 0640), 0);
        const QByteArray planted = file + ".tmp";
        const QString target = QDir(dir.dir()).filePath("target");
        sbtest::writeFile(target, "untouched");
        if (c.link)
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), planted.constData()), 0);
        else
            ASSERT_EQ(::mkdir(planted.constData(), 0700), 0);

        SettingsStore store(dir.path());
        store.load();
        store.write(keys::judgeCount(), "7");
        store.write(keys::maxMark(), "20");
        EXPECT_FALSE(store.failing());
        EXPECT_EQ(dir.read(), g("[表头参数]\r\n全评委数=7\r\n全最高分值=20\r\n"));
        struct stat st {};
        ASSERT_EQ(::stat(file.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file keeps its permissions";
        EXPECT_EQ(sbtest::readFile(target), "untouched");
        // lstat looks at the link itself; stat would follow it and report the regular file behind
        // it.
        ASSERT_EQ(::lstat(planted.constData(), &st), 0);
        EXPECT_EQ(c.link ? S_ISLNK(st.st_mode) : S_ISDIR(st.st_mode), true);
        // Nothing of the replacements is left behind.
        EXPECT_EQ(QDir(dir.dir()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{"target", "写配置项.ini", "写配置项.ini.tmp"}));
    }
}

// Removal goes by name: the settings file's own name followed by .tmp, with or without the numbers
// after it. The leftovers of another file, the backup and the settings file itself stay. No load()
// is needed first.
TEST(SettingsStore, TemporaryFilesLeftByAKilledBoardAreRemovedAtStart) {
    TempSettings dir;
    dir.write(g("[表头参数]\r\n全评委数=5\r\n"));
    for (const char* name : {"写配置项.ini.tmp", "写配置项.ini.tmp-812-0", "写配置项.ini.tmp-812-1",
                             "other.ini.tmp-1-0", "写配置项.ini.bak"})
        sbtest::writeFile(QDir(dir.dir()).filePath(QString::fromUtf8(name)), "half");
    SettingsStore(dir.path()).removeLeftovers();
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files, QDir::Name),
              (QStringList{"other.ini.tmp-1-0", "写配置项.ini", "写配置项.ini.bak"}));
}

// identify gives nothing for a missing file, and replace returns the identity of the file it has
// just put in place. That identity cannot rest on the content alone, since the same bytes written
// twice have to give two different ones.
TEST(DurableFile, EachReplacementIsANewVersionAndAnEditIsSeen) {
    TempSettings dir;
    EXPECT_FALSE(durable::identify(dir.path()));
    const auto first = durable::replace(dir.path(), g("[表头参数]\r\n全评委数=3\r\n"));
    ASSERT_TRUE(first);
    EXPECT_EQ(durable::identify(dir.path()), first) << "the identity returned is the file's";
    const auto second = durable::replace(dir.path(), g("[表头参数]\r\n全评委数=3\r\n"));
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first) << "the same bytes, but another version of the file";
    EXPECT_FALSE(durable::replace(QDir(dir.dir()).filePath("missing/写配置项.ini"), "x"));

    // Another program's edit in place is another version too, and the store reads it again.
    SettingsStore store(dir.path());
    store.load();
    sbtest::writeFile(dir.path(), g("[表头参数]\r\n全评委数=4\r\n"));
    // The edit kept the path and even the length, with 3 turned into 4, so neither of them gives
    // the change away.
    store.reload();
    EXPECT_EQ(store.read(keys::judgeCount()), "4");
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files), QStringList{"写配置项.ini"})
        << "no temporary file is left";
}

// Flushing the folder is what makes a new directory entry last through a power loss, so EIO and
// ENOSPC have to be reported. EINVAL is what fsync gives where flushing is not supported, and the
// file then counts as saved, with no reason given.
TEST(DurableFile, AFolderThatCannotBeFlushedIsAFailureToBeTold) {
    TempSettings dir;
    struct {
        int error;
        bool saved;
    } const cases[] = {{EIO, false}, {ENOSPC, false}, {EINVAL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Static, so that the lambda below can read it without a capture and stays convertible to
        // a plain function pointer.
        static int failWith = 0;
        failWith = c.error;
        durable::testing::setFolderSync([](int) {
            errno = failWith;
            return -1;
        });
        QString why;
        const auto written = durable::replace(dir.path(), g("[表头参数]\r\n全评委数=3\r\n"), &why);
        // Taken out straight after the call, so that later replacements do not go through the
        // stub.
        durable::testing::setFolderSync(nullptr);
        EXPECT_EQ(written.has_value(), c.saved);
        EXPECT_EQ(why.isEmpty(), c.saved) << why.toStdString();
    }
}

// Windows file times count steps of 100 ns from 1601, and 116444736000000000 of them lead up to
// 1970. The second value lies 17972064000000000 steps later, times 100 for nanoseconds. Ten steps
// before 1970 must give -1000, so the difference of the unsigned values has to come out signed.
TEST(DurableFile, WindowsFileTimesAreNanosecondsSince1970) {
    EXPECT_EQ(durable::nanosecondsFromFileTime(116444736000000000ULL), 0);
    EXPECT_EQ(durable::nanosecondsFromFileTime(134416800000000000ULL), 1797206400000000000LL)
        << "2026-12-14";
    EXPECT_EQ(durable::nanosecondsFromFileTime(116444736000000000ULL - 10), -1000)
        << "a time before 1970";
}

// Every file the board writes goes through durable::replace: what it says when it fails, and
// the private replacement that the links file needs.
TEST(DurableFile, AFailureSaysWhyAndAPrivateFileIsItsOwnersAlone) {
    TempSettings dir;
    QString why;
    EXPECT_FALSE(durable::replace(QDir(dir.dir()).filePath("missing/results.csv"), "x", &why));
    // The reason is the system's own text for ENOENT, caused here by the missing folder.
    EXPECT_EQ(why, qt_error_string(ENOENT));

    const QByteArray path = QFile::encodeName(QDir(dir.dir()).filePath("links"));
    // The mask drops the file type from st_mode and leaves the permission bits.
    const auto modeOf = [&path] {
        struct stat st {};
        ::stat(path.constData(), &st);
        return st.st_mode & 07777;
    };
    ASSERT_TRUE(durable::replace(QFile::decodeName(path), "open"));
    // Sets a mode that others can read, whatever the umask gave the new file, so that the private
    // replacement has something to narrow.
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    ASSERT_TRUE(durable::replacePrivate(QFile::decodeName(path), "secret"));
    EXPECT_EQ(modeOf(), 0600u) << "narrowed, whatever the file allowed before";
    EXPECT_EQ(sbtest::readFile(QFile::decodeName(path)), "secret");
    ASSERT_TRUE(durable::replace(QFile::decodeName(path), "still secret"));
    EXPECT_EQ(modeOf(), 0600u) << "a plain replacement keeps what the file had";
}

// What keeps an export off the contest's files: one file however the path reaches it, and a
// file marked read-only, which a rename would replace as if it were not (also for root).
TEST(DurableFile, OneFileByAnyNameAndAWriteProtectedOne) {
    TempSettings dir;
    const QDir d(dir.dir());
    const QString file = d.filePath(QString::fromUtf8("决赛.csv"));
    sbtest::writeFile(file, "contest");
    sbtest::writeFile(d.filePath("copy.csv"), "contest");
    ASSERT_TRUE(d.mkdir("sub"));
    ASSERT_TRUE(QFile::link(file, d.filePath("link.csv")));
    ASSERT_TRUE(QFile::link(dir.dir(), d.filePath("folder")));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(d.filePath("hard.csv")).constData()),
              0);
    const struct {
        const char* a;
        const char* b;
        bool same;
    } pairs[] = {
        {"决赛.csv", "./决赛.csv", true},
        {"决赛.csv", "sub/../决赛.csv", true},
        {"决赛.csv", "folder/决赛.csv", true},
        {"决赛.csv", "link.csv", true},
        {"决赛.csv", "hard.csv", true},
        {"new.csv", "sub/../new.csv", true}, // neither there yet
        {"new.csv", "folder/./new.csv", true},
        {"决赛.csv", "copy.csv", false}, // the same bytes, another file
        {"决赛.csv", "决赛.CSV", false},
        {"new.csv", "sub/new.csv", false},
        {"new.csv", "决赛.csv", false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        const QString a = d.filePath(QString::fromUtf8(p.a)),
                      b = d.filePath(QString::fromUtf8(p.b));
        EXPECT_EQ(durable::sameFile(a, b), p.same);
        EXPECT_EQ(durable::sameFile(b, a), p.same);
    }
    const QString current = QDir::currentPath();
    EXPECT_TRUE(QDir::setCurrent(dir.dir()));
    EXPECT_TRUE(durable::sameFile(QString::fromUtf8("决赛.csv"), file)) << "a relative path";
    QDir::setCurrent(current);

    const struct {
        mode_t mode;
        bool protectedFile;
    } modes[] = {{0444, true}, {0400, true}, {0000, true}, {0644, false}, {0200, false}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), m.mode), 0);
        EXPECT_EQ(durable::writeProtected(file), m.protectedFile);
        EXPECT_EQ(durable::writeProtected(d.filePath("link.csv")), m.protectedFile)
            << "through a link, the file it leads to";
    }
    EXPECT_FALSE(durable::writeProtected(d.filePath("new.csv"))) << "no file";
}

// ---- One board per settings file ----

TEST(SettingsLock, ASecondBoardIsRefusedUntilTheFirstReleases) {
    TempSettings dir;
    std::optional<SettingsLock> first = SettingsLock::acquire(dir.path());
    ASSERT_TRUE(first);
    EXPECT_EQ(sbtest::readFile(dir.path() + ".lock"),
              QByteArray::number(::getpid()) + '\n' + QFile::encodeName(dir.path()) + '\n');
    EXPECT_FALSE(dir.exists()) << "locking does not create the settings file";

    // The second acquire opens the file itself, as a second board would: flock locks belong to
    // the open file description, so it is refused although it is the same process. It says so
    // in the language asked for.
    const QString pid = QString::number(::getpid());
    const struct {
        BoardLanguage language;
        QString said;
    } refusals[] = {
        {BoardLanguage::English, dir.path() + " is in use by another board (process " + pid + ")"},
        {BoardLanguage::SimplifiedChinese, QString::fromUtf8("另一个记分板（进程 ") + pid +
                                               QString::fromUtf8("）正在使用配置文件 ") +
                                               dir.path()},
        {BoardLanguage::TraditionalChinese, QString::fromUtf8("另一個計分板（處理程序 ") + pid +
                                                QString::fromUtf8("）正在使用設定檔 ") +
                                                dir.path()},
    };
    for (const auto& refusal : refusals) {
        QString message;
        EXPECT_FALSE(SettingsLock::acquire(dir.path(), &message, refusal.language));
        EXPECT_EQ(message, refusal.said);
    }

    // Moving keeps the lock; ending the holder releases it.
    std::optional<SettingsLock> moved = std::move(first);
    first.reset();
    EXPECT_FALSE(SettingsLock::acquire(dir.path()));
    moved.reset();
    EXPECT_TRUE(SettingsLock::acquire(dir.path()));
}

TEST(SettingsLock, ALockLeftByAKilledBoardIsTakenAgain) {
    TempSettings dir;
    const QString path = dir.path();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t board = ::fork();
    ASSERT_GE(board, 0);
    if (board == 0) {
        const std::optional<SettingsLock> lock = SettingsLock::acquire(path);
        const char done = lock ? 'y' : 'n';
        if (::write(ready[1], &done, 1) == 1)
            ::pause();
        ::_exit(1);
    }
    ::close(ready[1]);
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(done, 'y');

    QString message;
    EXPECT_FALSE(SettingsLock::acquire(path, &message, BoardLanguage::English));
    EXPECT_TRUE(message.contains("(process " + QString::number(board) + ")"))
        << message.toStdString();

    ::kill(board, SIGKILL);
    ::waitpid(board, nullptr, 0);
    EXPECT_TRUE(sbtest::readFile(path + ".lock").startsWith(QByteArray::number(board) + '\n'))
        << "the killed board's record is still there";
    EXPECT_TRUE(SettingsLock::acquire(path));
    EXPECT_TRUE(sbtest::readFile(path + ".lock").startsWith(QByteArray::number(::getpid()) + '\n'));
}

TEST(SettingsLock, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    TempSettings dir;
    const QString target = QDir(dir.dir()).filePath("target");
    sbtest::writeFile(target, "untouched");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(dir.path() + ".lock").constData()),
              0);
    QString message;
    EXPECT_FALSE(SettingsLock::acquire(dir.path(), &message, BoardLanguage::English));
    EXPECT_TRUE(message.startsWith(dir.path() + " cannot be locked (")) << message.toStdString();
    EXPECT_EQ(sbtest::readFile(target), "untouched");
}
