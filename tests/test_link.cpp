#include "contestfixture.h"
#include "core/convert.h"
#include "core/sheettext.h"
#include "operator/cellstyles.h"
#include "terminals/hallnet/messages.h"
#include "terminals/udp/udpsocket.h"
#include "terminals/web/webterminals.h"
#include "testutil.h"

#include <QDir>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

using namespace sb;
using sbtest::Contest;
using sbtest::g;
using sbtest::RecordingTransport;
using sbtest::TempSettings;
using sbtest::Texts;
using sbtest::u;

namespace {
// The 9 is the fixture's number of contestants. The summary brings its own leading colon, so none
// is added here.
std::string update(const std::string& summary) {
    return "主持人:修改选手:9" + summary;
}

} // namespace

// Empty fields are kept, also at the end, so ":" gives two fields, while an empty payload gives
// none. A zero byte ends the message, which is why that case passes its length of 6 explicitly.
// Spaces are not trimmed.
TEST(Messages, FramingAndSplitting) {
    const struct {
        QByteArray payload;
        std::vector<QByteArray> fields;
    } cases[] = {
        {"a:b:c", {"a", "b", "c"}},
        {"a::c", {"a", "", "c"}},
        {"a:b:", {"a", "b", ""}},
        {"", {}},
        {":", {"", ""}},
        {QByteArray("a:b\0:c", 6), {"a", "b"}},
        {" a :b", {" a ", "b"}},
    };
    for (const auto& c : cases) {
        const auto fields = msg::splitFields(msg::framePayload(c.payload));
        // Stops the test before the loop indexes a list that may be too short.
        ASSERT_EQ(fields.size(), static_cast<qsizetype>(c.fields.size())) << c.payload.constData();
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(fields[static_cast<qsizetype>(i)], c.fields[i]);
    }
    EXPECT_EQ(msg::contestantUpdate(2, ":1:A:9.5:7:8.2500:1:2:B:9:6.5:7.7500:2"),
              g("主持人:修改选手:2:1:A:9.5:7:8.2500:1:2:B:9:6.5:7.7500:2"));
    EXPECT_EQ(msg::contestantInfo(3, "C", 10), g("电脑:选手信息:3:C:10"));
}

// A join without a row leaves the current row alone; a join with a row also selects it, and then
// the contestant's details follow the permission.
TEST_F(Contest, HostJoinAndSelection) {
    const std::string summary = u(state().contestantSummary);
    receive("主持人:请求加入");
    EXPECT_EQ(sent(), Texts{"主持人:允许加入:9" + summary});
    EXPECT_EQ(state().currentRow, 1);

    table->blink(); // row 1, current since start-up, blinks
    ASSERT_EQ(grid().cell(1, 0).background, kBlinkOn);
    // Style (2, 4) belongs to grid cell (1, 3), in the row that is blinking. Its own colour shows
    // whether leaving the row restores each cell separately or paints the whole row alike.
    table->styles().cellStyle(2, 4).background = 0x00FF00;
    receive("主持人:请求加入:3");
    EXPECT_EQ(sent(), (Texts{"主持人:允许加入:9" + summary, "电脑:选手信息:3:C:10"}));
    EXPECT_EQ(state().currentRow, 3);
    EXPECT_EQ(table->styles().style(5).text, g("3号选手"));
    EXPECT_EQ(stored(keys::styleText(5)), g("3号选手"));
    EXPECT_EQ(grid().cell(1, 0).background, 0xFF8800) << "the blink colour is gone";
    EXPECT_EQ(grid().cell(1, 3).background, 0x00FF00) << "each cell gets its own stored colour";

    receive("主持人:序号:3");
    EXPECT_EQ(sent(), Texts{}) << "selecting the current contestant again sends nothing";
    // This second verb selects a row just as the one above does.
    receive("主持人:索引:5");
    EXPECT_EQ(sent(), Texts{"电脑:选手信息:5:E:10"});
}

// Rows 0 to 9 can be selected, 0 being the heading row. An empty or non-numeric row is read as 0,
// whereas 10, -1 and 2147483648, one more than a 32-bit int holds, leave the row unchanged. A join
// with a row out of range is still admitted, but gets no contestant details.
TEST_F(Contest, SelectionLimits) {
    const struct {
        const char* message;
        int row;
        Texts sent;
    } cases[] = {
        {"主持人:请求加入:0", 0, {"主持人:允许加入:9", "电脑:选手信息:0:↓↓↓:10"}},
        {"主持人:请求加入::", 0, {"主持人:允许加入:9", "电脑:选手信息:0:↓↓↓:10"}},
        {"主持人:序号:9", 9, {"电脑:选手信息:9:I:10"}},
        {"主持人:序号:10", 1, {}},
        {"主持人:序号:-1", 1, {}},
        {"主持人:序号:2147483648", 1, {}},
        {"主持人:请求加入:20", 1, {"主持人:允许加入:9"}},
        {"主持人:序号:abc", 0, {"电脑:选手信息:0:↓↓↓:10"}},
    };
    for (const auto& c : cases) {
        // Each case starts from row 1, so an expected row of 1 means that the message selected
        // nothing.
        select(1);
        receive(c.message);
        EXPECT_EQ(state().currentRow, c.row) << c.message;
        Texts heads;
        // rfind with position 0 matches only at the start. It cuts the long summary off the join
        // reply, so the table above can list that reply by its head.
        for (const std::string& m : sent())
            heads.push_back(m.rfind("主持人:允许加入:9", 0) == 0 ? "主持人:允许加入:9" : m);
        EXPECT_EQ(heads, c.sent) << c.message;
    }
}

// A mark is placed by the judge's heading, not by a number: the heading row is searched and the
// mark goes into that column of the current row.
TEST_F(Contest, JudgeMarks) {
    select(2);
    receive("评委:得分:乙:9.5");
    EXPECT_EQ(grid().text(2, 3), "9.5");
    EXPECT_EQ(state().cell(3, 4).text, "9.5");
    EXPECT_EQ(stored(keys::cellValue(3, 4)), "9.5");
    ASSERT_EQ(sent().size(), 1u);
    // The fields are number, name, highest, lowest, score and rank. The score is empty because
    // nothing has been computed yet, and the lowest is 0 while the other judges have no mark.
    EXPECT_NE(sent()[0].find(":2:B:9.5:0::1:"), std::string::npos) << sent()[0];

    receive("评委:得分:丁:9");
    EXPECT_EQ(sent(), Texts{update(u(state().contestantSummary))})
        << "unknown heading: update only";

    // The text is kept as sent even when it is no number, and a field after the mark is ignored.
    receive("评委:得分:甲:abc:extra");
    EXPECT_EQ(grid().text(2, 2), "abc");
    EXPECT_EQ(state().cell(3, 1).lowest, "0") << "abc counts as 0";

    // Row 1, column 5 is the heading of the third judge, grid column 4.
    engine->editCell(1, 5, g("甲")); // the operator heads a second column alike
    receive("评委:得分:甲:7");
    EXPECT_EQ(grid().text(2, 2), "7") << "two columns headed alike: the left one";
    EXPECT_EQ(grid().text(2, 4), "");

    // No contestant row: the heading row keeps the judges' names.
    select(0);
    receive("评委:得分:甲:8");
    EXPECT_EQ(grid().text(0, 2), g("甲"));
    EXPECT_EQ(state().cell(1, 3).text, g("甲"));
    EXPECT_EQ(sent().size(), 1u) << "the update is still sent";
}

// The field after the verb is sent back in the confirmation. A vote without it is counted all the
// same but gets no reply, so the count reaches 2 after one confirmation.
TEST_F(Contest, AudienceVotes) {
    select(2);
    receive("观众:支持选手:7");
    EXPECT_EQ(sent(), Texts{"电脑:确认支持成功:7"});
    receive("观众:支持选手");
    EXPECT_EQ(sent(), Texts{});
    EXPECT_EQ(state().cell(3, 6).text, "2");
    EXPECT_EQ(grid().text(2, 5), "2");
    EXPECT_EQ(stored(keys::cellValue(3, 6)), "2");
    // The digit joined to the verb does not choose a row: this request and the judge's one below,
    // ending in 1, both get the current contestant, 2.
    receive("观众:请求加入2");
    EXPECT_EQ(sent(), Texts{"电脑:选手信息:2:B:10"});
    receive("评委:请求加入1");
    EXPECT_EQ(sent(), Texts{"电脑:选手信息:2:B:10"});

    select(0);
    receive("观众:支持选手:8");
    EXPECT_EQ(sent(), Texts{}) << "no contestant row: not counted, not confirmed";
    EXPECT_EQ(state().cell(1, 6).text, g("↓↓↓"));
}

// With 15 judges the support column is 15 + 3 = 18 on the board, although the table leaves it out.
// Votes must still be counted and stored under that number.
TEST_F(Contest, VotesWithFifteenJudgesAndAHiddenAudienceColumn) {
    start("全是否显示观众支持=0\r\n");
    CompetitionSettings settings = engine->storedSettings();
    settings.judgeCount = 15;
    engine->storeSettings(settings);
    // Stored settings take effect only here; without this pass the state would still work with the
    // old number of judges.
    layout();
    select(2);
    const QByteArray tableBefore = grid().text(2, 17);
    receive("观众:支持选手:7");
    receive("观众:支持选手:7");
    EXPECT_EQ(state().cell(3, 18).text, "2");
    EXPECT_EQ(stored(keys::cellValue(3, 18)), "2");
    EXPECT_EQ(sent(), Texts{"电脑:确认支持成功:7"});
    // Looks through the whole row, because a count written by board number would land in a column
    // that has moved left.
    for (int c = 0; c < grid().columns(); ++c)
        EXPECT_NE(grid().text(2, c), "2") << "hidden column: no table cell changes";
}

TEST_F(Contest, NoVoteIsConfirmedWhileTheFileCannotBeWritten) {
    select(2);
    const QString folder = dir->dir();
    // With its folder renamed, the settings file cannot be written, yet the engine keeps running
    // with its state in memory.
    ASSERT_TRUE(QDir().rename(folder, folder + "-away"));
    EXPECT_EQ(receive("观众:支持选手:7"), Texts{}) << "a crash would lose it: no confirmation";
    EXPECT_EQ(receive("评委:得分:甲:9").size(), 1u) << "the host's updates go on";
    EXPECT_EQ(state().cell(3, 6).text, "1") << "the vote is kept in memory";
    ASSERT_TRUE(QDir().rename(folder + "-away", folder));
    // This save writes everything pending: both votes, and the mark that arrived while the folder
    // was away.
    EXPECT_EQ(receive("观众:支持选手:8"), Texts{"电脑:确认支持成功:8"});
    EXPECT_EQ(stored(keys::cellValue(3, 6)), "2") << "saved with the next write";
    EXPECT_EQ(stored(keys::cellValue(3, 3)), "9");
}

TEST_F(Contest, AVoteKeptWhileTheFileCannotBeWrittenIsSavedByTheNextTick) {
    select(2);
    const QString folder = dir->dir();
    ASSERT_TRUE(QDir().rename(folder, folder + "-away"));
    EXPECT_EQ(receive("观众:支持选手:7"), Texts{});
    ASSERT_TRUE(QDir().rename(folder + "-away", folder));
    // No terminal sends anything more: the board's tick saves the vote on its own.
    transport.clear();
    // The handshake tick also retries a failed save, so a kept change does not have to wait for
    // another message.
    terminals->handshake();
    EXPECT_EQ(stored(keys::cellValue(3, 6)), "1");
    EXPECT_EQ(sent(), Texts{"电脑:握手"}) << "a vote refused at the time stays unconfirmed";
}

// Settings on disk and the layout in use may differ for a while. Messages are placed by the layout
// in use: with 3 judges support is column 6, whereas the typed 5 judges would make it 8, which is
// still the rank column.
TEST_F(Contest, TypedSettingsShapeNothingUntilTheNextLayout) {
    select(2);
    CompetitionSettings typed = engine->storedSettings();
    typed.judgeCount = 5; // the table still shows 3 judges
    typed.showUnit = 0;
    engine->storeSettings(typed);
    EXPECT_EQ(stored(keys::judgeCount()), "5") << "stored at once";
    receive("观众:支持选手:1");
    receive("评委:得分:丙:9");
    EXPECT_EQ(state().cell(3, 6).text, "1") << "the vote counts in the shown support column";
    EXPECT_EQ(grid().text(2, 5), "1");
    EXPECT_EQ(stored(keys::cellValue(3, 8)), "") << "not under the rank column's key";
    EXPECT_EQ(grid().text(2, 4), "9") << "judge 丙 is still table column 4";

    layout();
    EXPECT_EQ(state().judges(), 5);
    // Contestant, 甲, 乙, 丙 now fill grid columns 0 to 3.
    EXPECT_EQ(grid().text(2, 3), "9") << "without the unit column 丙 moves left";
}

// The host names a value, not a judge, so the table has to look for the cell. With 9.5 in grid
// columns 3 and 4 the left one is struck out.
TEST_F(Contest, DroppedMarksStrikeTheFirstEqualCell) {
    select(2);
    receive("评委:得分:甲:8");
    receive("评委:得分:乙:9.5");
    receive("评委:得分:丙:9.5");
    receive("主持人:去除最高分:9.5");
    // The array is indexed by state row, so grid row 2 is entry 3.
    EXPECT_EQ(state().droppedHighest[3], 9.5f);
    EXPECT_EQ(stored(keys::droppedHighest(3)), "9.5");
    EXPECT_EQ(grid().cell(2, 3).styleBits, StrikeOut);
    EXPECT_EQ(grid().cell(2, 3).textColour, kDroppedColour);
    EXPECT_EQ(grid().cell(2, 4).styleBits, 0) << "only the first equal cell";
    EXPECT_EQ(sent(), Texts{});

    // A new designation moves the marking.
    receive("主持人:去除最高分:8");
    EXPECT_EQ(grid().cell(2, 2).styleBits, StrikeOut);
    EXPECT_EQ(grid().cell(2, 3).styleBits, 0);
    EXPECT_EQ(grid().cell(2, 3).textColour, 0);

    // Text that is no number is stored as 0. The three marks are all above 0, so the first match
    // lies beyond them.
    receive("主持人:去除最低分:x");
    EXPECT_EQ(stored(keys::droppedLowest(3)), "0");
    EXPECT_EQ(grid().cell(2, 5).styleBits, StrikeOut) << "0 matches the empty audience cell";

    // Saving the table's fonts keeps the cells' own style, not this round's strike-out.
    const CellFonts fonts = readCellFonts(*table);
    EXPECT_EQ(fonts[static_cast<size_t>(keys::cellNumber(3, 3) - 1)].styleBits, 0);
    EXPECT_EQ(fonts[static_cast<size_t>(keys::cellNumber(3, 3) - 1)].colour, 0);

    select(0);
    receive("主持人:去除最高分:7");
    EXPECT_EQ(state().droppedHighest[1], 0.0f) << "no contestant row: nothing designated";
    EXPECT_EQ(stored(keys::droppedHighest(1)), "");
}

// The strike-out is not saved as a cell style. It has to be worked out again from the stored
// dropped values each time the table is laid out or loaded.
TEST_F(Contest, DroppedMarksStayStruckOutThroughALayoutAndARestart) {
    select(2);
    receive("评委:得分:甲:8");
    receive("评委:得分:乙:9.5");
    receive("评委:得分:丙:7");
    receive("主持人:去除最高分:9.5");
    receive("主持人:去除最低分:7");
    const auto struckOut = [this](int column) {
        return grid().cell(2, column).styleBits == StrikeOut &&
               grid().cell(2, column).textColour == kDroppedColour;
    };
    for (const char* when : {"after the operator's layout pass", "after a restart"}) {
        if (std::string(when) == "after a restart")
            startAgain();
        else
            layout();
        EXPECT_TRUE(struckOut(3)) << when;
        EXPECT_TRUE(struckOut(4)) << when;
        EXPECT_FALSE(struckOut(2)) << when;
    }
}

// Of 9, 8 and 7 the highest and lowest are dropped, which leaves 8; one vote adds 0.01, giving
// 8.0100. Computing sends the same update twice.
TEST_F(Contest, ComputeAndInitialise) {
    select(2);
    receive("评委:得分:甲:9");
    receive("评委:得分:乙:8");
    receive("评委:得分:丙:7");
    receive("主持人:去除最高分:9");
    receive("主持人:去除最低分:7");
    receive("观众:支持选手:1");
    receive("主持人:计算得分");
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0], sent()[1]);
    EXPECT_NE(sent()[0].find(":2:B:9:7:8.0100:1:"), std::string::npos) << sent()[0];
    EXPECT_EQ(grid().text(2, 6), "8.0100");
    EXPECT_EQ(grid().text(2, 7), "1");

    // Initialising clears marks, votes, score and dropped values in memory, in the table and on
    // disk, but keeps names and units.
    receive("主持人:初始化");
    const std::string cleared = u(state().contestantSummary);
    EXPECT_EQ(sent(), Texts{update(cleared)});
    EXPECT_NE(cleared.find(":2:B:0:0::1:"), std::string::npos) << "no stale score: " << cleared;
    for (int c = 2; c <= 6; ++c)
        EXPECT_EQ(grid().text(2, c), "") << c;
    EXPECT_EQ(grid().text(2, 7), "1") << "with no scores every contestant ranks first";
    EXPECT_EQ(grid().text(2, 0), "B");
    EXPECT_EQ(grid().text(2, 1), "uB");
    EXPECT_EQ(grid().cell(2, 2).styleBits, 0) << "strike-outs go with the marks";
    EXPECT_EQ(stored(keys::cellValue(3, 3)), "");
    EXPECT_EQ(stored(keys::droppedHighest(3)), "");
    EXPECT_EQ(state().droppedHighest[3], 0.0f);
    EXPECT_EQ(stored(keys::cellValue(3, 1)), "B");
}

// Covers the board's own messages coming back, a sender with a stray space, missing fields, and
// verbs with or without the digit they need. A leading zero byte makes the rest of a message
// unreadable, so it counts as empty.
TEST_F(Contest, MessagesTheBoardIgnores) {
    const QByteArray before = dir->read();
    const ContestState snapshot = state();
    const QByteArray ignored[] = {
        g("电脑:握手"),
        g("主持人:修改选手:2:1:A:9:7::1:2:B:8:6::1"),
        g("主持人 :序号:3"),
        g("主持人"),
        g("评委:得分:甲"),
        QByteArray(),
        g("观众:支持选手1"),
        g("评委:请求加入"),
        QByteArray("\0", 1) + g("主持人:序号:3"),
        g("主持人:序号"),
        g("电脑:选手信息:1:A:10"),
    };
    for (const QByteArray& m : ignored) {
        receiveBytes(m);
        EXPECT_EQ(sent(), Texts{}) << u(m);
    }
    EXPECT_EQ(state().currentRow, snapshot.currentRow);
    // Comparing the whole file shows that an ignored message does not cause even a harmless
    // rewrite.
    EXPECT_EQ(dir->read(), before);
    // The last datagram is remembered even when it is ignored.
    EXPECT_EQ(terminals->lastDatagram(), g("电脑:选手信息:1:A:10"));
}

// A judge's mark goes into its cell as sent, so it is held to the rule for text typed into
// one: a control character or a character no workbook can hold (GB18030 has U+FFFE and U+FFFF)
// makes the datagram no command, ignored as one the board does not know.
TEST_F(Contest, AMarkWithACharacterNoWorkbookCanHoldIsIgnored) {
    select(2);
    sent();
    const QByteArray refused[] = {
        g("评委:得分:乙:9") + QByteArray::fromHex("8431a438"),
        g("评委:得分:乙:") + QByteArray::fromHex("8431a439"),
        g("评委:得分:乙:9\x01"),
        g("评委:得分:乙:9\x1b[31m"),
    };
    for (const QByteArray& m : refused) {
        SCOPED_TRACE(m.toHex().toStdString());
        EXPECT_EQ(receiveBytes(m), Texts{});
        EXPECT_EQ(state().cell(3, 4).text, "");
        EXPECT_EQ(stored(keys::cellValue(3, 4)), "");
    }
    receive("评委:得分:乙:9.5");
    EXPECT_EQ(state().cell(3, 4).text, "9.5") << "the judge's next mark is taken";
}

TEST_F(Contest, RepliesLeaveOnlyAfterTheirChangeIsOnDisk) {
    class FileCheckingTransport : public Transport {
      public:
        explicit FileCheckingTransport(const TempSettings& d) : dir(d) {}
        void sendAll(const std::vector<QByteArray>& payloads) override {
            // Reads the file at the moment of sending, so each reply is paired with what was on
            // disk by then.
            for (const QByteArray& payload : payloads)
                seen.push_back({payload, dir.read()});
        }
        const TempSettings& dir;
        std::vector<std::pair<QByteArray, QByteArray>> seen;
    } checking(*dir);
    select(4);
    UdpTerminals checkedTerminals(*engine, &checking);
    // Taken after the row is selected, so that only the saves of the batch are counted.
    const int saves = store->replacements();
    checkedTerminals.beginBatch();
    checkedTerminals.datagram(g("观众:支持选手:a"));
    checkedTerminals.datagram(g("评委:得分:乙:6.5"));
    EXPECT_TRUE(checking.seen.empty()) << "replies wait for the save";
    checkedTerminals.endBatch();
    ASSERT_EQ(checking.seen.size(), 2u);
    // Grid row 4 is stored row 5. The very first reply must already find both changes in the file,
    // the vote in column 6 and the mark in column 4.
    EXPECT_TRUE(checking.seen[0].second.contains(g("显示数值5OOXX6=1")));
    EXPECT_TRUE(checking.seen[0].second.contains(g("显示数值5OOXX4=6.5")));
    EXPECT_EQ(store->replacements() - saves, 1) << "one save for the whole batch";
}

// Each call switches between the two colours, starting with the first after a selection. Row 0 is
// the heading row and never blinks.
TEST_F(Contest, CurrentContestantBlinks) {
    select(2);
    table->blink();
    EXPECT_EQ(grid().cell(2, 0).background, kBlinkOn);
    table->blink();
    EXPECT_EQ(grid().cell(2, 0).background, kBlinkOff);
    select(0);
    const int32_t heading = grid().cell(0, 0).background;
    table->blink();
    EXPECT_EQ(grid().cell(0, 0).background, heading);
    terminals->handshake();
    EXPECT_EQ(sent(), Texts{"电脑:握手"});
}

TEST_F(Contest, WhatTheHostConsoleKeepsOfEachUdpJudgeIsBounded) {
    // A heading goes to the host console only when it names a judge's column.
    QSignalSpy heard(terminals.get(), &UdpTerminals::judgeHeard);
    select(1);
    receive("评委:得分:甲:9");
    receiveBytes(g("评委:得分:") + QByteArray(65000, 'x') + ":9");
    // The second argument is the heading; one that matches no judge's column is passed on empty
    // instead of with its 65000 characters.
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0][1].toByteArray(), g("甲"));
    EXPECT_EQ(heard[1][1].toByteArray(), QByteArray());

    // However many computers send, and however long a judge's heading is, the console keeps
    // a bounded list of short names.
    LinkStore links(dir->path());
    WebTerminals web(*engine, links, {});
    const QByteArray longHeading(kMaxCellBytes, 'y');
    for (int i = 0; i < 500; ++i)
        web.udpJudgeHeard(QStringLiteral("10.0.%1.%2:23532").arg(i / 250).arg(i % 250),
                          i % 2 ? longHeading : g("甲"));
    const QList<TerminalSeen> seen = web.terminalsSeen();
    EXPECT_EQ(seen.size(), WebTerminals::kMaxUdpJudgesSeen);
    // The 14 leaves room for the address, at most 10 characters here, and what joins it to the
    // shortened heading.
    for (const TerminalSeen& t : seen)
        EXPECT_LE(t.who.size(), WebTerminals::kMaxHeadingSeenCharacters + 14)
            << t.who.toStdString();
    // The newest are those kept.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](const TerminalSeen& t) { return t.who.contains("10.0.1.249"); }));
}

TEST(UdpLink, OnlySendersFromTheBoardsOwnNetworksAreHeard) {
    QNetworkAddressEntry lan;
    lan.setIp(QHostAddress(QStringLiteral("192.168.5.10")));
    lan.setPrefixLength(24);
    const QList<QNetworkAddressEntry> local{lan};
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {{"192.168.5.77", true},       {"192.168.5.10", true}, {"127.0.0.1", true},
                 {"192.168.6.1", false},       {"10.0.0.1", false},    {"8.8.8.8", false},
                 {"::ffff:192.168.5.3", true}, {"fe80::1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(senderAllowed(QHostAddress(QString::fromLatin1(c.address)), local), c.allowed)
            << c.address;
}
