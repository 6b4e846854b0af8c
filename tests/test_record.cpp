// The contest record: a row for every kind of change, acknowledged only once committed,
// undo, rounds, the replay after a crash (never onto a foreign file), damaged and newer
// records.
#include "app/backupcommand.h"
#include "app/exportcommand.h"
#include "core/convert.h"
#include "core/durablefile.h"
#include "core/filelock.h"
#include "core/tiebreakrules.h"
#include "record/contestrecord.h"
#include "terminals/udp/udpterminals.h"
#include "terminals/web/linkstore.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace sb;
using sbtest::g;
using sbtest::TempSettings;

namespace {

// A board without widgets on a settings file and its record; restart() is a new run on the
// same files, as after a crash (nothing is flushed on the way down).
struct Hall : sbtest::RecordedEngine {
    explicit Hall(const QByteArray& file = {}) {
        dir.write(file.isEmpty() ? g("[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n"
                                     "显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n"
                                     "显示数值2OOXX1=A\r\n显示数值3OOXX1=B\r\n")
                                 : file);
        open();
    }
    // A new board: no settings file at all.
    struct NoFile {};
    explicit Hall(NoFile) { open(); }
    void open() {
        terminals.reset();
        openRecorded([this] { terminals = std::make_unique<UdpTerminals>(*engine, &net); },
                     [this] { ++scheduled; });
        net.clear();
    }
    void restart() { open(); }
    // A datagram from a terminal at 10.23.0.2:5000.
    void receive(const char* utf8) {
        net.clear();
        terminals->beginBatch();
        terminals->datagram(g(utf8), {0x0A170002, 5000});
        terminals->endBatch();
    }
    QByteArray onDisk(const SettingKey& key) const {
        SettingsStore fresh(dir.path());
        fresh.load();
        return fresh.read(key);
    }
    QStringList kinds() {
        QStringList out;
        for (const RecordedChange& c : record->changesNewestFirst())
            out.prepend(c.kind);
        return out;
    }

    sbtest::RecordingTransport net;
    std::unique_ptr<UdpTerminals> terminals;
    int scheduled = 0;
};

// A database made by someone else at a record's place: one statement run on a new file.
void plantDatabase(const QString& path, const QString& statement) {
    // The old file must go first, or the statement would run on the existing record instead of a
    // new database.
    QFile::remove(path);
    {
        // The inner block ends the life of the connection handle before removeDatabase, which Qt
        // requires: a connection still referred to there is reported as in use.
        auto db = QSqlDatabase::addDatabase("QSQLITE", "planted");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase("planted");
}

// A record as another board version left it: the rounds' rank basis (schema 4) taken away, the
// judge's column (schema 3) too for schema 2, and the browser terminals' ids (schema 2) too for
// schema 1. keepColumn leaves the columns in place under the older version number, so that
// bringing it up to date fails.
void makeEarlierSchema(const QString& path, int version, bool keepColumn = false) {
    {
        auto db = QSqlDatabase::addDatabase("QSQLITE", "earlier");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        if (!keepColumn) {
            ASSERT_TRUE(q.exec("ALTER TABLE round_contestants DROP COLUMN rank_basis"));
            if (version < 3) {
                ASSERT_TRUE(q.exec("ALTER TABLE changes DROP COLUMN judge_column"));
            }
        }
        if (version < 2) {
            ASSERT_TRUE(q.exec("DROP TABLE client_ids"));
        }
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version=%1").arg(version)));
        db.close();
    }
    QSqlDatabase::removeDatabase("earlier");
}

// The record's files as a crash leaves them, on a new settings file, read as a reader would.
QStringList kindsAfterCrash(const QString& record, const TempSettings& image) {
    // The -shm file is left out because SQLite rebuilds that index from the -wal file. QFile::copy
    // does not overwrite, so the image must not have a record yet.
    for (const QString suffix : {"", "-wal"})
        if (QFile::exists(record + suffix))
            QFile::copy(record + suffix, ContestRecord::pathFor(image.path()) + suffix);
    // Read-only access keeps this look at the image from changing what the crash left.
    ContestRecord after(image.path(), ContestRecord::Access::ReadOnly);
    QStringList kinds;
    for (const RecordedChange& c : after.changesNewestFirst())
        kinds.prepend(c.kind);
    return kinds;
}

} // namespace

// The record file comes into being with the first change, not with the start of a board. The paths
// below show how its name is made: a final .ini in either case gives way to .record.db, and a name
// without that ending simply gets it appended.
TEST(Record, AStartAloneMakesNoRecord) {
    Hall h;
    h.receive("主持人:请求加入");
    EXPECT_FALSE(QFile::exists(h.record->path())) << "a join changes nothing";
    EXPECT_EQ(QFileInfo(h.record->path()).fileName(), "写配置项.record.db");
    EXPECT_EQ(ContestRecord::pathFor("/h/决赛.INI"), "/h/决赛.record.db");
    EXPECT_EQ(ContestRecord::pathFor("/h/contest"), "/h/contest.record.db");
}

TEST(Record, EveryKindOfChangeIsARowWithItsSourceCommandAndEffect) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:乙:9.5");
    h.receive("观众:支持选手:7");
    h.receive("主持人:去除最高分:9.5");
    h.receive("主持人:计算得分");
    h.engine->editCell(3, 1, "Bee");
    // Settings are stored as a whole: the current ones are read, one field is changed and all are
    // written back, which makes a single "settings" row.
    CompetitionSettings s = h.engine->storedSettings();
    s.maxMark = 20;
    h.engine->storeSettings(s);
    h.receive("主持人:初始化");
    EXPECT_EQ(h.kinds(), (QStringList{"select", "mark", "vote", "drop", "compute", "edit",
                                      "settings", "initialise"}));

    // Ids count from 1 in the order of the changes, so 2 is the mark that followed the selection
    // and 6, further down, is the edit made directly on the engine.
    const RecordedChange mark = *h.record->change(2);
    EXPECT_EQ(mark.source, "10.23.0.2:5000");
    EXPECT_EQ(mark.command, g("评委:得分:乙:9.5"));
    EXPECT_EQ(mark.judge, g("乙"));
    EXPECT_EQ(mark.contestant, 1);
    EXPECT_EQ(mark.round, 1);
    // The bound tells milliseconds from seconds: a count of seconds since 1970, about 1.7 billion,
    // would fall far short of it.
    EXPECT_GT(mark.timeMs, 1700000000000);
    ASSERT_EQ(mark.effects.size(), 1);
    // The heading 乙 stands in column 4 and contestant 1 in row 2, hence the key 2OOXX4. The value
    // before is nullopt, not an empty text, because the settings file had no such key.
    EXPECT_EQ(mark.effects[0],
              (KeyEffect{g("表头参数"), g("显示数值2OOXX4"), std::nullopt, QByteArray("9.5")}));
    EXPECT_EQ(h.record->change(6)->source, "operator");

    // Ignored datagrams are counted, not kept: an unknown command, a vote with nobody current.
    h.receive("电脑:握手"); // the board's own, heard back: not counted
    h.receive("观众:投票");
    // Number 0 selects nobody, so both the vote and the mark after it count as NoContestant, which
    // gives the 2 expected below.
    h.receive("主持人:序号:0");
    h.receive("观众:支持选手:8");
    h.receive("评委:得分:甲:1");
    h.receive("主持人:序号:2"); // the counts go to the record with the next change
    const IgnoredCounts ignored = h.record->ignored();
    EXPECT_EQ(ignored[static_cast<size_t>(IgnoredReason::UnknownCommand)], 1);
    EXPECT_EQ(ignored[static_cast<size_t>(IgnoredReason::NoContestant)], 2);
}

// Follows one vote through both stores. The record has it by the time the confirmation is sent,
// while the settings file gets it only at flushMirror(). The 7 is merely echoed in the
// confirmation: the vote counts for the current contestant, in row 2.
TEST(Record, AcknowledgedOnceCommittedWithTheSettingsFileFollowing) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("观众:支持选手:7");
    EXPECT_EQ(h.net.texts(), std::vector<std::string>{"电脑:确认支持成功:7"});
    EXPECT_EQ(h.record->changesNewestFirst().front().kind, "vote") << "in the record";
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 5)), "") << "the file follows later";
    EXPECT_GE(h.scheduled, 1);
    h.engine->flushMirror();
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 5)), "1");
    // After a flush the record remembers which file it wrote, by fingerprint, and up to which
    // change: the selection is 1 and the vote is 2. A later start can then tell its own file from
    // one changed by somebody else, and knows which changes are still to be replayed.
    EXPECT_EQ(h.record->mirror()->fingerprint, h.store->fingerprint());
    EXPECT_EQ(h.record->mirror()->lastChange, 2);
}

// The changes are selection 1, mark 2 (9.5) and mark 3 (8). Undoing 3 writes back 9.5 as change 4
// and leaves the earlier rows in the history.
TEST(Record, UndoRestoresTheValueBeforeAsAChangeOfItsOwn) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9.5");
    h.receive("评委:得分:甲:8"); // a later mark replaces the earlier one
    const qint64 wrong = h.record->changesNewestFirst().front().id;
    // undo() does not go through receive(), so the datagram that the last mark sent has to be
    // cleared here for the count of one below to hold.
    h.net.clear();
    // An empty text means success. A refusal comes back as a text that is not empty, which the
    // four checks at the end of this test rely on.
    EXPECT_EQ(h.engine->undo(wrong), QString());
    EXPECT_EQ(h.engine->state().cell(2, 3).text, "9.5");
    EXPECT_EQ(h.store->read(keys::cellValue(2, 3)), "9.5");
    ASSERT_EQ(h.net.sent.size(), 1u) << "the host gets the update it gets for a mark";
    EXPECT_TRUE(h.net.texts()[0].starts_with("主持人:修改选手:3:1:A:9.5:"));
    const RecordedChange undo = h.record->changesNewestFirst().front();
    EXPECT_EQ(undo.kind, "undo");
    EXPECT_EQ(undo.undoes, wrong);
    EXPECT_EQ(undo.effects[0].after, QByteArray("9.5"));

    EXPECT_FALSE(h.engine->undo(wrong).isEmpty()) << "once only";
    EXPECT_FALSE(h.engine->undo(1).isEmpty()) << "a selection is not undone";
    EXPECT_FALSE(h.engine->undo(undo.id).isEmpty()) << "nor an undo";
    // An id that no change has is refused like the others.
    EXPECT_FALSE(h.engine->undo(999).isEmpty());
}

TEST(Record, AnInitialiseClosesTheRoundAndKeepsItsFinalBoard) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9");
    h.receive("评委:得分:乙:7");
    // The lowest mark of the round is the 7 given by 乙, so the flag is expected on marks[1], the
    // second judge's column.
    h.receive("主持人:去除最低分:7");
    h.receive("观众:支持选手:1");
    // Score and rank exist only after a computation, so it has to come before the initialise for
    // the closed round to contain them.
    h.receive("主持人:计算得分");
    h.receive("主持人:初始化");
    EXPECT_EQ(h.engine->round(), 2);
    h.receive("主持人:序号:2");
    EXPECT_EQ(h.record->changesNewestFirst().front().round, 2);

    const QList<RoundResult> rounds = h.record->closedRounds();
    ASSERT_EQ(rounds.size(), 1);
    const RoundResult& r = rounds[0];
    EXPECT_EQ(r.round, 1);
    EXPECT_GT(r.closedMs, 0);
    EXPECT_EQ(r.judges, (QList<QByteArray>{g("甲"), g("乙")}));
    // Three results for a count of 4, since the heading row is no contestant. The list starts at
    // 0: contestants[0] is contestant 1.
    ASSERT_EQ(r.contestants.size(), 3);
    const ContestantResult& a = r.contestants[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.marks[0].text, "9");
    EXPECT_TRUE(a.marks[1].droppedLowest);
    EXPECT_EQ(a.votes, "1");
    EXPECT_FALSE(a.score.isEmpty());
    EXPECT_EQ(a.rank, "1");
    EXPECT_EQ(r.contestants[1].name, "B");

    h.restart();
    EXPECT_EQ(h.engine->round(), 2) << "the round goes on after a restart";
}

// A tie the board's chain broke, from a settings file that sets it: the ranks on the board, the
// rule in the results of the round in progress, and both kept when the round closes and after a
// restart.
TEST(Record, ATieBrokenByTheChainIsKeptWithItsRuleWhenTheRoundCloses) {
    int32_t highest = 0;
    for (int i = 0; i < kTieBreakRuleCount; ++i)
        if (std::string_view(kTieBreakRules[i].name) == "最高单项分")
            highest = i + 1;
    Hall h{
        g("[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n"
          "显示数值2OOXX1=A\r\n显示数值3OOXX1=B\r\n[scoreboard]\r\ntieBreak1=") +
        QByteArray::number(highest) + "\r\n"};
    for (const char* datagram :
         {"主持人:序号:1", "评委:得分:甲:9", "评委:得分:乙:7", "主持人:序号:2", "评委:得分:甲:6",
          "评委:得分:乙:10", "主持人:计算得分"})
        h.receive(datagram);
    // Both 16 (two judges, drops switched on but none named: the total), B's 10 the higher mark.
    EXPECT_EQ(h.engine->state().cell(2, 1).score, h.engine->state().cell(3, 1).score);
    EXPECT_EQ(h.engine->state().cell(2, 1).rank, "2");
    EXPECT_EQ(h.engine->state().cell(3, 1).rank, "1");
    const QString results = h.dir.dir() + "/results.csv";
    QString error;
    ASSERT_TRUE(runExports(h.dir.path(), results, {}, &error)) << error.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(sbtest::readFile(results)).split("\r\n").mid(0, 4).join('|'),
        QString::fromUtf8("\xEF\xBB\xBF轮次,序号,姓名,单位,评委1,评委2,观众支持,得分,名次,名次依据|"
                          "1,1,A,,甲：9,乙：7,,16.0000,2,最高单项分|"
                          "1,2,B,,甲：6,乙：10,,16.0000,1,最高单项分|"
                          "1,3,,,甲：,乙：,,0.0000,3,"));
    h.receive("主持人:初始化");
    h.restart();
    const QList<RoundResult> rounds = h.record->closedRounds();
    ASSERT_EQ(rounds.size(), 1);
    ASSERT_EQ(rounds[0].contestants.size(), 3);
    EXPECT_EQ(rounds[0].contestants[0].rank, "2");
    EXPECT_EQ(rounds[0].contestants[0].rankBasis, g("最高单项分"));
    EXPECT_EQ(rounds[0].contestants[1].rankBasis, g("最高单项分"));
    EXPECT_EQ(rounds[0].contestants[2].rankBasis, "");
}

// The selection, the mark and the vote are in the record alone when the board dies, so the first
// restart replays three changes and writes them to the file. The second finds the file level with
// the record and replays none.
TEST(Record, AfterACrashTheBoardBringsItsOwnFileUpToDate) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9.5");
    h.receive("观众:支持选手:7");
    ASSERT_EQ(h.onDisk(keys::cellValue(2, 3)), "") << "killed before the file followed";
    h.restart();
    EXPECT_EQ(h.engine->replayed(), 3);
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 3)), "9.5");
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 5)), "1");
    EXPECT_EQ(h.engine->state().cell(2, 3).text, "9.5");
    h.restart();
    EXPECT_EQ(h.engine->replayed(), 0) << "nothing twice";
}

TEST(Record, ABoardStartedAgainResumesWhereTheContestStood) {
    // What the hall sees: the current contestant, whether marking is closed, and every
    // contestant's highest, lowest, score and rank as sent to the host.
    auto standing = [](const ContestEngine& engine) {
        // Gathers the standing in one tuple, so that a single comparison covers all of it before
        // and after the restart. State is copied, as the engine it comes from is destroyed by
        // restart().
        const ContestState& s = engine.state();
        return std::tuple(s.currentRow, s.markingClosed, s.contestantSummary,
                          engine.currentRound());
    };
    // Both endings must lead to the same standing: when killed, the contest is recovered by
    // replaying the record, and when closed, the settings file already has everything.
    for (const bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "killed" : "closed");
        Hall h{Hall::NoFile{}};
        h.receive("主持人:序号:2");
        // Pads name their columns: a new board's judges have no headings.
        for (int column = 3; column <= 17; ++column)
            h.engine->apply(JudgeMark{{}, convert::intText(column % 4 + 6), column});
        h.receive("主持人:计算得分");
        h.receive("主持人:序号:3");
        h.engine->apply(JudgeMark{{}, "9.5", 3});
        h.receive("主持人:计算得分");
        // A vote after the computation changes the count, not the score shown.
        h.receive("观众:支持选手:1");
        const auto before = standing(*h.engine);
        // currentRow counts contestants, not cell rows: contestant 3 is current here, while
        // cell(3, 1) two lines below belongs to contestant 2.
        ASSERT_EQ(std::get<0>(before), 3);
        ASSERT_TRUE(std::get<1>(before));
        ASSERT_EQ(h.engine->state().cell(3, 1).rank, "1");
        if (!crash)
            h.engine->flushMirror();
        h.restart();
        EXPECT_EQ(standing(*h.engine), before);
        const RoundResult round = h.engine->currentRound();
        // No drop command was sent, so the sum keeps all the marks, and the divisor is 15 less the
        // 2 to drop: 112 / 13 = 8.6154.
        EXPECT_EQ(round.contestants[1].score, "8.6154") << "15 marks, 112 in all, 2 to drop";
        EXPECT_EQ(round.contestants[2].votes, "1");
        // A host that joins again finds the same contestant current, and marking stays closed.
        h.receive("主持人:序号:3");
        EXPECT_TRUE(h.engine->state().markingClosed);
        // Scores must not come back from an earlier state: after an initialise and a restart the
        // score is empty and marking is open again.
        h.receive("主持人:初始化");
        h.restart();
        EXPECT_EQ(h.engine->state().cell(3, 1).score, "");
        EXPECT_FALSE(h.engine->state().markingClosed);
    }
}

// The file is changed behind the board's back, so it no longer has the fingerprint that the record
// knows. A replay could then overwrite someone's work, so the selection and the mark are reported
// as not replayed, and the file keeps its exact bytes.
TEST(Record, AFileReplacedOrEditedWhileTheBoardWasOffWins) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9.5");
    // The text is the file as it stands before the mark has reached it, with the section opened a
    // second time to rename B to Bea.
    const QByteArray edited = h.dir.read() + g("[表头参数]\r\n显示数值3OOXX1=Bea\r\n");
    h.dir.write(edited); // the earlier board, or a text editor
    h.restart();
    EXPECT_EQ(h.engine->replayed(), 0);
    EXPECT_EQ(h.engine->notReplayed(), 2);
    EXPECT_EQ(h.dir.read(), edited);
}

TEST(Record, ADamagedRecordIsMovedAsideAndTheContestGoesOn) {
    const struct {
        const char* name;
        std::function<void(const QString& path)> damage;
    } cases[] = {
        {"not SQLite", [](const QString& p) { sbtest::writeFile(p, "garbage, not a database"); }},
        {"truncated",
         [](const QString& p) {
             const QByteArray whole = sbtest::readFile(p);
             // Cutting at half the size plus 100 bytes keeps SQLite's 100-byte header, so the file
             // still begins like a database but lacks many of its pages.
             sbtest::writeFile(p, whole.left(whole.size() / 2 + 100));
         }},
        {"someone else's schema",
         [](const QString& p) { plantDatabase(p, "CREATE TABLE photos(id INTEGER)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hall h;
        h.receive("主持人:序号:1");
        h.receive("评委:得分:甲:9.5");
        // The selection must be in the settings file before the record is lost. Without it nobody
        // would be current after the reopening, and the vote below would be ignored instead of
        // confirmed.
        h.engine->flushMirror();
        const QByteArray settings = h.dir.read();
        // All that holds the database open is let go before the file is damaged, in the same order
        // as in open().
        h.terminals.reset();
        h.engine.reset();
        h.record.reset();
        c.damage(ContestRecord::pathFor(h.dir.path()));
        h.open();
        EXPECT_FALSE(h.record->notice().isEmpty());
        // The damaged file is renamed and kept, not deleted, and there is one such file for the
        // single failed opening.
        EXPECT_EQ(QDir(h.dir.dir()).entryList({"*.damaged-*"}).size(), 1);
        EXPECT_EQ(h.dir.read(), settings) << "the settings file is never touched";
        h.receive("观众:支持选手:7");
        EXPECT_EQ(h.net.texts(), std::vector<std::string>{"电脑:确认支持成功:7"});
        EXPECT_EQ(h.record->changesNewestFirst().size(), 1) << "a new record";
    }
}

TEST(Record, ARecordOfANewerBoardIsNotWrittenAndTheFileKeepsEverything) {
    Hall h;
    // A new Hall has no record file yet, so this plants one before the board opens it. Only the
    // version number, higher than the board knows, makes it foreign.
    plantDatabase(ContestRecord::pathFor(h.dir.path()), "PRAGMA user_version=99");
    const QByteArray before = sbtest::readFile(ContestRecord::pathFor(h.dir.path()));
    h.restart();
    EXPECT_FALSE(h.record->writable());
    EXPECT_FALSE(h.record->notice().isEmpty());
    h.receive("主持人:序号:1");
    h.receive("观众:支持选手:7");
    EXPECT_EQ(h.net.texts(), std::vector<std::string>{"电脑:确认支持成功:7"});
    // Without a writable record the order is the opposite of the usual one: the value must already
    // be in the settings file when the vote is confirmed, with no call of flushMirror().
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 5)), "1") << "saved to the file before confirming";
    EXPECT_EQ(sbtest::readFile(ContestRecord::pathFor(h.dir.path())), before);
}

TEST(Record, AnOlderRecordIsMigrated) {
    Hall h;
    // Version 0: a database with no tables yet.
    plantDatabase(ContestRecord::pathFor(h.dir.path()), "PRAGMA user_version=0");
    h.restart();
    EXPECT_TRUE(h.record->notice().isEmpty());
    h.receive("主持人:序号:1");
    EXPECT_EQ(h.record->changesNewestFirst().size(), 1);
}

// The export opens the same files as the running board. It has to find the closed round as well as
// the last mark, which only the record has, and leave both files byte for byte as they were.
TEST(Record, ExportsReadASnapshotWhileABoardRunsOnTheFile) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9");
    h.receive("主持人:初始化"); // round 1 closes
    h.receive("主持人:序号:2");
    h.receive("评委:得分:乙:8.5"); // in the record, not yet in the settings file
    const QByteArray settings = h.dir.read();
    const QByteArray record = sbtest::readFile(h.record->path());
    const QString results = h.dir.dir() + "/results.csv";
    const QString history = h.dir.dir() + "/history.csv";
    QString error;
    ASSERT_TRUE(runExports(h.dir.path(), results, history, &error)) << error.toStdString();
    const QString sheet = QString::fromUtf8(sbtest::readFile(results));
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("1,1,A,,甲：9,")));
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("2,2,B,,甲：,乙：8.5,")))
        << "the round in progress";
    // The five rows are two selections, two marks and the initialise.
    EXPECT_EQ(QString::fromUtf8(sbtest::readFile(history)).count(u'\n'), 6) << "header and 5 rows";
    EXPECT_EQ(h.dir.read(), settings) << "an export only reads";
    EXPECT_EQ(sbtest::readFile(h.record->path()), record);
    h.receive("观众:支持选手:1");
    EXPECT_EQ(h.net.texts(), std::vector<std::string>{"电脑:确认支持成功:1"})
        << "the board goes on";
}

// An export is the contest or nothing: each step it reads through failing, mid-contest, gives
// a reason and no file, never the blank rows a new board would show.
TEST(Record, AnExportThatCannotReadTheContestWholeWritesNothing) {
    const struct {
        const char* step;
        std::function<QString(Hall&)> breakIt; // returns the settings path to export from
        const char* reason;
        const char* judges = "judges.csv";
    } cases[] = {
        {"no temporary folder for the scratch copy",
         [](Hall& h) {
             // A file where the folder should be: nothing can be made in it, even by root.
             const QString notAFolder = h.dir.dir() + "/tmp";
             sbtest::writeFile(notAFolder, "x");
             qputenv("TMPDIR", QFile::encodeName(notAFolder));
             return h.dir.path();
         },
         "temporary folder"},
        {"a settings file that is there but cannot be read",
         [](Hall& h) {
             const QString folder = h.dir.dir() + "/folder.ini";
             QDir().mkdir(folder);
             return folder;
         },
         "cannot be read"},
        {"a record that is not a contest's",
         [](Hall& h) {
             const QString other = h.dir.dir() + "/other.ini";
             sbtest::writeFile(other, h.dir.read());
             plantDatabase(ContestRecord::pathFor(other), "CREATE TABLE photos(id INTEGER)");
             return other;
         },
         "contest record"},
        {"one file asked for twice: not even the first is written",
         [](Hall& h) { return h.dir.path(); }, "one file", "sub/../results.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Hall h;
        h.receive("主持人:序号:1");
        h.receive("评委:得分:甲:9");
        const QByteArray settings = h.dir.read();
        const QByteArray tmpdir = qgetenv("TMPDIR");
        const QString from = c.breakIt(h);
        const QString results = h.dir.dir() + "/results.csv";
        const QString history = h.dir.dir() + "/history.csv";
        const QString judges = h.dir.dir() + '/' + c.judges;
        QDir(h.dir.dir()).mkdir("sub");
        QString error;
        EXPECT_FALSE(runExports(from, results, history, &error, judges));
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        for (const QString& file : {results, history, judges})
            EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(h.dir.read(), settings);
    }
}

TEST(Record, ResultsOfTheRoundInProgressAreWhatTheBoardShows) {
    Hall h;
    const QString results = h.dir.dir() + "/results.csv";
    // Contestant rows of the round in progress, from the results sheet.
    auto exported = [&] {
        QString error;
        // An empty path in place of the history means that only the results are written.
        EXPECT_TRUE(runExports(h.dir.path(), results, {}, &error)) << error.toStdString();
        QStringList rows = QString::fromUtf8(sbtest::readFile(results)).split("\r\n");
        return rows.mid(1, 3).join('|').toStdString();
    };
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9");
    h.receive("评委:得分:乙:8");
    EXPECT_EQ(exported(),
              "1,1,A,,甲：9,乙：8,,未计算,|1,2,B,,甲：,乙：,,未计算,|1,3,,,甲：,乙：,,未计算,")
        << "not computed yet: said so, and nobody ranked";
    h.receive("主持人:计算得分");
    // Contestant 1 has 9 + 8 = 17. The two without marks both have 0 and share rank 2.
    const std::string computed =
        "1,1,A,,甲：9,乙：8,,17.0000,1|1,2,B,,甲：,乙：,,0.0000,2|1,3,,,甲：,乙：,,0.0000,2";
    EXPECT_EQ(exported(), computed);
    h.restart(); // killed before the settings file followed
    EXPECT_EQ(exported(), computed);
}

TEST(Record, ItsLogIsWrittenOverNotGrownAndACrashKeepsOnlyWhatWasCommitted) {
    Hall h{Hall::NoFile{}};
    h.receive("主持人:序号:1");
    const QString log = h.record->path() + "-wal";
    // Measured after the first change, when the log has been given its room. The 600 changes that
    // follow must fit into it by writing over it.
    const qint64 room = QFileInfo(log).size();
    // An evening's first marks and votes, with the settings file following now and then.
    for (int i = 0; i < 300; ++i) {
        // The columns 3 to 7 take turns and the value is i % 10, so column 3 gets 0, 5, 0, 5 and
        // so on: each mark differs from the one it replaces.
        h.engine->apply(JudgeMark{{}, convert::intText(i % 10), 3 + i % 5});
        h.receive("观众:支持选手:1");
        if (i % 25 == 0)
            h.engine->flushMirror();
    }
    EXPECT_EQ(QFileInfo(log).size(), room) << "every commit wrote over the log's room";

    // The board dies here: its files as they are, the log's room included, on a new board.
    TempSettings image;
    for (const QString suffix : {"", "-wal"})
        ASSERT_TRUE(
            QFile::copy(h.record->path() + suffix, ContestRecord::pathFor(image.path()) + suffix));
    ContestRecord after(image.path(), ContestRecord::Access::ReadOnly);
    QStringList kinds;
    for (const RecordedChange& c : after.changesNewestFirst())
        kinds.append(c.kind);
    EXPECT_EQ(kinds.count("mark"), 300);
    EXPECT_EQ(kinds.count("vote"), 300);
    // One selection, 300 marks and 300 votes. Stale or uncommitted entries in the copied log must
    // not add a row or hide one.
    EXPECT_EQ(kinds.size(), 601);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "crash-image");
        db.setDatabaseName(ContestRecord::pathFor(image.path()));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("PRAGMA integrity_check") && q.next());
        EXPECT_EQ(q.value(0).toString(), "ok");
        ASSERT_TRUE(q.exec("SELECT count(*) FROM meta WHERE key = 'log room'") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << "the room is never committed";
    }
    QSqlDatabase::removeDatabase("crash-image");
}

#ifdef __linux__
// Linux drops all the POSIX locks that a process holds on a file as soon as the process closes any
// descriptor of that file. A harmless read elsewhere in the board could thus strip SQLite's locks,
// after which another program would take itself for the only user.
TEST(Record, ACloseElsewhereInTheBoardsProcessLeavesItsLocksAndItsLog) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9.5");
    const QString db = h.record->path();
    ASSERT_TRUE(sbtest::lockedForOthers(db, sbtest::kSqliteSharedFirst, sbtest::kSqliteSharedSize));
    // A library in the board's process peeks into each of the record's files and closes them.
    for (const QString suffix : {"", "-wal", "-shm"}) {
        QFile peek(db + suffix);
        ASSERT_TRUE(peek.open(QIODevice::ReadOnly));
        peek.read(16);
        peek.close();
    }
    EXPECT_TRUE(sbtest::lockedForOthers(db, sbtest::kSqliteSharedFirst, sbtest::kSqliteSharedSize))
        << "the database's shared lock";
    EXPECT_TRUE(sbtest::lockedForOthers(db + "-shm", sbtest::kSqliteShmLiveness, 1))
        << "the log index's liveness lock";

    // A second program reads the record and closes it: it must not take the board's log away.
    QProcess reader;
    // When the last connection closes, SQLite copies the log into the database and deletes it. The
    // second program must see from the board's locks that it is not the last.
    reader.start("sqlite3", {db, "SELECT count(*) FROM changes"});
    if (!reader.waitForFinished(10000) || reader.exitCode() != 0)
        GTEST_SKIP() << "the sqlite3 program is not installed";
    EXPECT_EQ(reader.readAllStandardOutput().trimmed(), "2");
    EXPECT_TRUE(QFile::exists(db + "-wal")) << "the log was checkpointed and deleted";

    // A mark after it, then the board dies: the mark is in the record.
    h.receive("评委:得分:乙:8");
    ASSERT_EQ(h.engine->state().cell(2, 4).text, "8");
    TempSettings image;
    // If the log had been deleted under the board, the last mark would have gone into a file that
    // no longer has a name, and the copy would lack it.
    EXPECT_EQ(kindsAfterCrash(db, image), (QStringList{"select", "mark", "mark"}));
}
#endif

TEST(Record, AReaderNeverWritesTheRecordNorItsLog) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9.5");
    // The board dies; an export runs on what it left before any board starts again.
    TempSettings image;
    // The image gets the settings file as well, since the export starts from its path and finds
    // the record beside it.
    image.write(h.dir.read());
    const QString db = ContestRecord::pathFor(image.path());
    for (const QString suffix : {"", "-wal"})
        ASSERT_TRUE(QFile::copy(h.record->path() + suffix, db + suffix));
    // SQLite empties or removes the log when its last ordinary connection closes, and here the
    // export is the only one. Both files are kept in memory to compare them afterwards.
    const QByteArray database = sbtest::readFile(db), log = sbtest::readFile(db + "-wal");
    const QString history = image.dir() + "/history.csv";
    QString error;
    ASSERT_TRUE(runExports(image.path(), image.dir() + "/results.csv", history, &error))
        << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(sbtest::readFile(history)).count(u'\n'), 3) << "header, 2 rows";
    EXPECT_EQ(sbtest::readFile(db), database) << "no checkpoint";
    EXPECT_EQ(sbtest::readFile(db + "-wal"), log) << "the log is neither emptied nor deleted";
}

TEST(Record, ARecordOfAnEarlierSchemaIsReadWholeAndBroughtUpToDateByTheBoard) {
    for (const int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        Hall h;
        h.receive("主持人:序号:1");
        h.receive("评委:得分:甲:9.5");
        h.receive("观众:支持选手:1");
        h.engine->flushMirror();
        h.receive("评委:得分:乙:8"); // the board dies before the settings file follows
        h.terminals.reset();
        h.engine.reset();
        h.record.reset();
        makeEarlierSchema(ContestRecord::pathFor(h.dir.path()), version);

        const QString history = h.dir.dir() + "/history.csv";
        QString error;
        ASSERT_TRUE(runExports(h.dir.path(), {}, history, &error)) << error.toStdString();
        EXPECT_EQ(QString::fromUtf8(sbtest::readFile(history)).count(u'\n'), 5)
            << "header and 4 rows";
        h.open();
        EXPECT_EQ(h.engine->replayed(), 1) << "the mark the file missed";
        EXPECT_EQ(h.engine->state().cell(2, 4).text, "8");
        h.receive("评委:得分:甲:9");
        EXPECT_EQ(h.kinds(), (QStringList{"select", "mark", "vote", "mark", "mark"}));
    }
}

TEST(Record, ARecordThatCannotBeBroughtUpToDateIsNotWrittenAndTheFileIsSavedFirst) {
    Hall h;
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9.5");
    h.engine->flushMirror();
    h.terminals.reset();
    h.engine.reset();
    h.record.reset();
    // Its judge's column is already there: adding it fails, as a read-only file or a full
    // disk would make it fail.
    const QString db = ContestRecord::pathFor(h.dir.path());
    // Version 2 keeps client_ids, and the kept column is what the update will stumble over.
    makeEarlierSchema(db, 2, true);
    h.open();
    EXPECT_FALSE(h.record->writable());
    EXPECT_FALSE(h.record->notice().isEmpty());
    EXPECT_EQ(h.record->changesNewestFirst().size(), 2) << "still read";
    h.receive("评委:得分:乙:8");
    EXPECT_EQ(h.onDisk(keys::cellValue(2, 4)), "8") << "saved to the file before acknowledging";
    h.record.reset();
    h.terminals.reset();
    h.engine.reset();
    QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "not-upgraded");
    check.setDatabaseName(db);
    ASSERT_TRUE(check.open());
    QSqlQuery q(check);
    ASSERT_TRUE(q.exec("SELECT count(*) FROM changes") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2) << "nothing written as if it had been brought up to date";
    ASSERT_TRUE(q.exec("PRAGMA user_version") && q.next());
    // The version number must stay at 2 as well. If it had moved on, the next start would take the
    // failed update for done.
    EXPECT_EQ(q.value(0).toInt(), 2);
    check.close();
    check = {};
    QSqlDatabase::removeDatabase("not-upgraded");
}

// Each kept value fails for its own reason: abc is no number, 1e999 is beyond a double, -5 is
// negative and the current contestant 9 is past the four there are. The limit for a score is 10 +
// 10 from the judges plus 20 votes at 0.01, so 20.2, and 17.2000 is within it.
TEST(Record, KeptPlacesAndScoresNoBoardCouldHaveWrittenAreReadAsAbsent) {
    // Four contestants, two judges, marks up to 10, votes at 0.01: no compute gives past 20.2.
    Hall h{g("[表头参数]\r\n全参赛队数=5\r\n全评委数=2\r\n全最高分值=10\r\n"
             "显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n"
             "显示数值2OOXX1=A\r\n显示数值3OOXX1=B\r\n显示数值4OOXX1=C\r\n显示数值5OOXX1=D\r\n"
             "显示数值2OOXX3=9\r\n显示数值2OOXX4=8\r\n显示数值2OOXX5=20\r\n"
             "[scoreboard]\r\nscores=abc,1e999,-5,17.2000\r\ncurrentContestant=9\r\n")};
    const ContestState& s = h.engine->state();
    EXPECT_EQ(s.currentRow, 0) << "no fifth contestant: nobody is current";
    for (int r = 2; r <= 4; ++r)
        EXPECT_EQ(s.cell(r, 1).score, "") << "row " << r;
    EXPECT_EQ(s.cell(5, 1).score, "17.2000");
    h.receive("评委:得分:甲:9");
    EXPECT_EQ(s.cell(2, 3).text, "9") << "unchanged";
    EXPECT_EQ(h.record->changesNewestFirst().size(), 0) << "no mark without a contestant";

    const QString results = h.dir.dir() + "/results.csv";
    QString error;
    ASSERT_TRUE(runExports(h.dir.path(), results, {}, &error)) << error.toStdString();
    const QStringList rows = QString::fromUtf8(sbtest::readFile(results)).split("\r\n");
    // The refused scores are exported as empty fields. The only valid score takes rank 1, and the
    // other three share rank 2.
    EXPECT_EQ(rows.mid(1, 4).join('|').toStdString(),
              ("1,1,A,,甲：9,乙：8,20,,2|1,2,B,,甲：,乙：,,,2|"
               "1,3,C,,甲：,乙：,,,2|1,4,D,,甲：,乙：,,17.2000,1"));
}

// The backup's process dies, as by a crash or a pulled plug, at this flush of a folder (the
// settings copy, the links, the copy's folder before and after its rename).
static int backupKilledAtFolderSync = 0;

TEST(Record, ABackupKilledMidWriteLeavesNoCopyThatLooksFinishedAndTheNextCleansUp) {
    {
        Hall h;
        LinkStore links(h.dir.path());
        ASSERT_TRUE(links.load());
        h.receive("主持人:序号:1");
        h.receive("评委:得分:甲:9.5");
        h.engine->flushMirror();
        h.receive("评委:得分:乙:8");
        // The board ends before the forks: a child must not use its SQLite connections.
        h.terminals.reset();
        h.engine.reset();
        h.record.reset();
        const std::string whole = "写配置项.ini 写配置项.ini.links 写配置项.record.db";
        const auto files = [](const QString& folder) {
            return QDir(folder).entryList(QDir::Files, QDir::Name).join(' ').toStdString();
        };
        const auto visible = [](const QString& stick) {
            return QDir(stick).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        };
        for (int killedAt = 1; killedAt <= 4; ++killedAt) {
            SCOPED_TRACE("killed at folder flush " + std::to_string(killedAt));
            QTemporaryDir stick;
            const pid_t backup = ::fork();
            ASSERT_GE(backup, 0);
            if (backup == 0) {
                backupKilledAtFolderSync = killedAt;
                durable::testing::setFolderSync([](int fd) {
                    static int flushes = 0;
                    if (++flushes == backupKilledAtFolderSync)
                        ::raise(SIGKILL);
                    return ::fsync(fd);
                });
                QString error;
                writeBackup(h.dir.path(), stick.path(), &error, BoardLanguage::English);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(backup, &status, 0), backup);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the backup finished before that flush";
            for (const QString& name : visible(stick.path()))
                EXPECT_EQ(files(stick.path() + "/" + name), whole)
                    << name.toStdString() << " looks like a finished copy";

            QString error;
            const QString next =
                writeBackup(h.dir.path(), stick.path(), &error, BoardLanguage::English);
            ASSERT_FALSE(next.isEmpty()) << error.toStdString();
            EXPECT_EQ(files(next), whole);
            const QStringList all =
                QDir(stick.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
            EXPECT_EQ(all, visible(stick.path()))
                << "the killed backup's leftovers are removed: " << all.join(' ').toStdString();
        }
    }
    // A copy another backup is still writing is not a leftover.
    TempSettings dir;
    dir.write(g("[表头参数]\r\n全参赛队数=2\r\n"));
    QTemporaryDir stick;
    const QString writing = stick.path() + "/.写配置项-备份-20240101-120000.unfinished";
    ASSERT_TRUE(QDir().mkdir(writing));
    std::optional<SettingsLock> writer = SettingsLock::acquire(writing);
    ASSERT_TRUE(writer);
    QString error;
    EXPECT_FALSE(writeBackup(dir.path(), stick.path(), &error, BoardLanguage::English).isEmpty())
        << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(writing));
    writer.reset();
    EXPECT_FALSE(writeBackup(dir.path(), stick.path(), &error, BoardLanguage::English).isEmpty())
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(writing)) << "removed once its writer is gone";
    EXPECT_FALSE(QFileInfo::exists(writing + ".lock"));
}

TEST(Record, ABackupIsTheContestAtOneMomentAndABoardGoesOnFromIt) {
    Hall h;
    LinkStore links(h.dir.path());
    ASSERT_TRUE(links.load());
    h.receive("主持人:序号:1");
    h.receive("评委:得分:甲:9.5");
    h.engine->flushMirror();
    h.receive("评委:得分:乙:8"); // in the record, not yet in the settings file
    h.receive("观众:支持选手:1");
    const QByteArray settings = h.dir.read();
    const QByteArray log = sbtest::readFile(h.record->path() + "-wal");

    QTemporaryDir stick;
    QString error;
    const QString copy = writeBackup(h.dir.path(), stick.path(), &error, BoardLanguage::English);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_EQ(h.dir.read(), settings) << "the original is only read";
    EXPECT_EQ(sbtest::readFile(h.record->path() + "-wal"), log);
    const QString copiedSettings = copy + "/写配置项.ini";
    EXPECT_EQ(QDir(copy).entryList(QDir::Files, QDir::Name),
              (QStringList{"写配置项.ini", "写配置项.ini.links", "写配置项.record.db"}));
    EXPECT_EQ(QFile::permissions(LinkStore::pathFor(copiedSettings)),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "the links hold the judges' secrets";
    LinkStore copiedLinks(copiedSettings);
    ASSERT_TRUE(copiedLinks.load());
    EXPECT_EQ(copiedLinks.token(LinkId{1}), links.token(LinkId{1}));
    const QString second = writeBackup(h.dir.path(), stick.path(), &error, BoardLanguage::English);
    EXPECT_NE(second, copy) << "a second copy never overwrites the first";

    // The board goes on; a board started on the copy resumes where the contest stood.
    h.receive("观众:支持选手:2");
    EXPECT_EQ(h.net.texts(), std::vector<std::string>{"电脑:确认支持成功:2"});
    {
        SettingsStore store(copiedSettings);
        store.load();
        ContestRecord record(copiedSettings);
        record.openExisting();
        EXPECT_TRUE(record.notice().isEmpty()) << record.notice().toStdString();
        ContestEngine engine(store);
        engine.setJournal(&record, {});
        engine.start();
        engine.layout();
        EXPECT_EQ(engine.replayed(), 2) << "the mark and the vote the file had not caught up with";
        EXPECT_EQ(engine.state().cell(2, 3).text, "9.5");
        EXPECT_EQ(engine.state().cell(2, 4).text, "8");
        EXPECT_EQ(engine.state().cell(2, 5).text, "1");
        EXPECT_EQ(record.changesNewestFirst().size(), 4);
    }

    EXPECT_EQ(writeBackup(h.dir.path(), stick.path() + "/gone", &error, BoardLanguage::English),
              QString());
    EXPECT_TRUE(error.contains("no such folder")) << error.toStdString();
}
