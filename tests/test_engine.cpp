// The engine alone: typed commands in, events and the settings file out, with no widgets and
// no sockets.
#include "contest/engine.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace sb;
using sbtest::g;
using sbtest::TempSettings;

namespace {

// Records each event with the settings file as it was on disk when the event arrived.
class Recorder : public ContestObserver {
  public:
    explicit Recorder(const TempSettings& dir) : dir_(dir) {}
    void cellChanged(int row, int column) override {
        add("cell " + std::to_string(row) + "," + std::to_string(column));
    }
    void contestantUpdateReady(int, const QByteArray&) override { add("update"); }
    void contestantInfoReady(int row, const QByteArray&, int) override {
        add("info " + std::to_string(row));
    }
    void voteConfirmed(const QByteArray& echo) override { add("confirm " + echo.toStdString()); }
    void currentContestantChanged(int previous, int current) override {
        add("current " + std::to_string(previous) + ">" + std::to_string(current));
    }
    void boardSettingStored(BoardSettingName name) override {
        add("board " + std::string(boardSetting(name).key));
    }

    std::vector<std::string> events;
    // Runs parallel to events: files[i] is the file as it stood when events[i] arrived.
    std::vector<QByteArray> files;

  private:
    void add(std::string event) {
        events.push_back(std::move(event));
        // Reading from disk inside the callback is what shows whether the save came before the
        // report.
        files.push_back(dir_.read());
    }
    const TempSettings& dir_;
};

struct Engine {
    // All members exist before this body runs, so the file is written first and then loaded. The
    // count of 4 is the heading row plus three contestants. The recorder is added last, so nothing
    // reported by start or layout gets into its list.
    Engine() {
        dir.write(g("[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n显示数值1OOXX3=甲\r\n"
                    "显示数值1OOXX4=乙\r\n"));
        store.load();
        engine.start();
        engine.layout();
        engine.addObserver(&recorder);
    }
    // The order of these members matters: each later one is built from an earlier one and is
    // destroyed before it.
    TempSettings dir;
    SettingsStore store{dir.path()};
    ContestEngine engine{store};
    Recorder recorder{dir};
};

} // namespace

TEST(Engine, CommandsReportTheirEventsInOrderOnlyOnceSaved) {
    Engine e;
    {
        // The transaction ends with this block; its destructor is where the save and then the
        // held-back reports happen.
        ContestEngine::Transaction batch(e.engine);
        e.engine.apply(SelectContestant{2});
        e.engine.apply(JudgeMark{g("乙"), "9.5"});
        e.engine.apply(Vote{QByteArray("seat-7")});
        EXPECT_TRUE(e.recorder.events.empty()) << "nothing is reported before the save";
    }
    // Contestant 2 is on board row 3, below the headings. 乙 is the second judge, in column 4, and
    // the votes follow in column 5. The reports keep the order of the commands.
    const std::vector<std::string> expected{"info 2", "current 0>2", "cell 3,4",
                                            "update", "cell 3,5",    "confirm seat-7"};
    EXPECT_EQ(e.recorder.events, expected);
    // Even the first report, for the selection, must find the later mark and vote already on disk.
    for (const QByteArray& file : e.recorder.files) {
        EXPECT_TRUE(file.contains(g("显示数值3OOXX4=9.5")));
        EXPECT_TRUE(file.contains(g("显示数值3OOXX5=1")));
    }
    EXPECT_EQ(e.store.replacements(), 1) << "one save for the transaction";
}

// The board's own settings an operator changes: stored at once, as the row reads them, and told
// only when the value in effect changes; a hall's spelling of the same value stays in the file.
TEST(Engine, ABoardSettingIsStoredAsItsRowTakesItAndToldOnlyWhenItChanges) {
    const struct {
        const char* line; // in [scoreboard], or none
        BoardSettingName name;
        int32_t value;
        const char* stored; // the line after; null: the file as it was
        int32_t taken;
    } cases[] = {
        {"", BoardSettingName::VoteInterval, 2500, "voteInterval=2500", 2500},
        {"", BoardSettingName::VoteInterval, 1000, nullptr, 1000}, // the default
        {"voteInterval=1500ms", BoardSettingName::VoteInterval, 1500, nullptr, 1500},
        {"voteInterval=1500ms", BoardSettingName::VoteInterval, 500, "voteInterval=500", 500},
        {"", BoardSettingName::VoteInterval, 75000, "voteInterval=60000", 60000},
        {"", BoardSettingName::VoteInterval, -1, "voteInterval=0", 0},
        {"voteInterval=99999999999", BoardSettingName::VoteInterval, 60000, nullptr, 60000},
        {"", BoardSettingName::AudienceQr, 1, "audienceQr=1", 1},
        {"", BoardSettingName::AudienceQr, 2, nullptr, 0}, // on only for 1
        {"audienceQr=01", BoardSettingName::AudienceQr, 1, nullptr, 1},
        {"audienceQr=yes", BoardSettingName::AudienceQr, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " <- " + std::to_string(c.value));
        Engine e;
        if (*c.line) {
            e.dir.write(e.dir.read() + "[scoreboard]\r\n" + c.line + "\r\n");
            e.store.load();
        }
        const QByteArray before = e.dir.read();
        e.engine.storeBoardValue(c.name, c.value);
        EXPECT_EQ(e.engine.boardValue(c.name), c.taken);
        if (c.stored) {
            EXPECT_TRUE(e.dir.read().contains(QByteArray("\r\n") + c.stored + "\r\n"))
                << e.dir.read().toStdString();
            EXPECT_EQ(e.recorder.events,
                      std::vector<std::string>{"board " + std::string(boardSetting(c.name).key)});
        } else {
            EXPECT_EQ(e.dir.read(), before);
            EXPECT_TRUE(e.recorder.events.empty());
        }
    }
}

TEST(Engine, AMarkForAnUnknownHeadingChangesNoCellButStillUpdatesTheHost) {
    Engine e;
    const QByteArray before = e.dir.read();
    e.engine.apply(JudgeMark{g("丙"), "7"});
    EXPECT_EQ(e.recorder.events, std::vector<std::string>{"update"});
    EXPECT_EQ(e.dir.read(), before);
}

TEST(Engine, AMarkReachesOnlyAJudgesColumn) {
    // Row 2 is current (board row 3); judges 甲 乙 in columns 3 and 4, the votes in column 5,
    // whose heading cell the board fills with its marker.
    const struct {
        const char* heading;
        int column;
        int lands; // 0: nowhere
    } cases[] = {
        {"甲", 0, 3}, {"乙", 0, 4}, {"↓↓↓", 0, 0}, {"", 0, 0},  {"", 4, 4},  {"甲", 4, 4},
        {"", 5, 0},   {"", 2, 0},   {"", 1, 0},    {"", -1, 0}, {"", 99, 0}, {"丙", 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh engine for each row, so that a mark left by one case cannot pass for the next.
        Engine e;
        e.engine.apply(SelectContestant{2});
        // Makes sure the marker really is a heading here; otherwise its row would pass simply
        // because nothing matched.
        ASSERT_EQ(e.engine.state().cell(1, 5).text, g("↓↓↓"));
        // Puts a 1 in the vote column, so a mark that wrongly landed there would show as a 9.
        e.engine.apply(Vote{});
        e.engine.apply(JudgeMark{g(c.heading), "9", c.column});
        for (int column = 3; column <= 5; ++column)
            EXPECT_EQ(e.engine.state().cell(3, column).text,
                      column == c.lands ? "9" : (column == 5 ? "1" : ""))
                << c.heading << " column " << c.column << " cell " << column;
    }
}
