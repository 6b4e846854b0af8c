// The clock's cues: when the next one rings (a pure function of the clock and the time), the
// board's scheduler asking its player at those moments on a given time source, and one run
// through SDL's own audio into a file.
#include "app/clockcuescheduler.h"
#include "app/soundcheck.h"
#include "boardfixture.h"
#include "contest/clockcues.h"
#include "core/boardsettings.h"
#include "core/settingsstore.h"
#include "operator/operatordesk.h"
#include "operator/terminalswindow.h"
#include "sound/sdlcueplayer.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace sb;

namespace {

constexpr int64_t kMinute = 60 * 1000;

// A run of 5:00 with a warning at 1:00 left, started at the board's time 1000.
ClockState runningSince(int64_t since, int64_t usedBefore = 0) {
    ClockState clock;
    clock.running = true;
    clock.started = true;
    clock.runningSinceMs = since;
    clock.usedBeforeMs = usedBefore;
    return clock;
}

TEST(ClockCues, TheNextCueIsTheFirstPointOfTimeUsedAheadOfNow) {
    ClockState paused = runningSince(1000);
    paused.running = false;
    paused.usedBeforeMs = 250 * 1000;
    ClockState noWarning = runningSince(1000);
    noWarning.warningMs = 0;
    ClockState warningFromTheStart = runningSince(1000);
    warningFromTheStart.warningMs = 5 * kMinute;
    ClockState stopsAtZero = runningSince(1000);
    stopsAtZero.atZero = ClockAtZero::Stop;
    const std::optional<ClockCueMoment> none;
    const struct {
        const char* what;
        ClockState clock;
        int64_t now;
        std::optional<ClockCueMoment> next;
    } cases[] = {
        {"ready, never started", ClockState{}, 5000, none},
        {"just started", runningSince(1000), 1000, ClockCueMoment{ClockCue::Warning, 241000}},
        {"a moment before the warning", runningSince(1000), 240999,
         ClockCueMoment{ClockCue::Warning, 241000}},
        {"at the warning's moment it is behind", runningSince(1000), 241000,
         ClockCueMoment{ClockCue::Zero, 301000}},
        {"past the warning", runningSince(1000), 260000, ClockCueMoment{ClockCue::Zero, 301000}},
        {"at zero", runningSince(1000), 301000, none},
        {"in overtime", runningSince(1000), 400000, none},
        {"stopped at zero", stopsAtZero, 400000, none},
        {"paused after the warning", paused, 600000, none},
        {"resumed after the warning: zero only", runningSince(600000, 250 * 1000), 600000,
         ClockCueMoment{ClockCue::Zero, 650000}},
        {"resumed before the warning", runningSince(600000, 100 * 1000), 600000,
         ClockCueMoment{ClockCue::Warning, 740000}},
        {"no warning time", noWarning, 1000, ClockCueMoment{ClockCue::Zero, 301000}},
        {"a warning as long as the run", warningFromTheStart, 1000,
         ClockCueMoment{ClockCue::Zero, 301000}},
        // Restored from the record by a board started again 4:30 into the run.
        {"started again past the warning", runningSince(1000), 271000,
         ClockCueMoment{ClockCue::Zero, 301000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextClockCue(c.clock, c.now), c.next) << c.what;
}

// A player that keeps when it was asked for what, on the board's time.
class RecordingPlayer : public CuePlayer {
  public:
    struct Asked {
        ClockCue cue;
        int32_t choice;
        int64_t atMs;
        bool operator==(const Asked&) const = default;
    };
    explicit RecordingPlayer(const int64_t& now) : now_(now) {}
    bool play(ClockCue cue, int32_t choice) override {
        asked.push_back({cue, choice, now_});
        return true;
    }
    std::vector<Asked> asked;

  private:
    const int64_t& now_;
};

using Asked = RecordingPlayer::Asked;

// The board with its windows open, its clock on a time the test moves, and the app's own
// scheduler asking a recording player.
class CueBoard : public sbtest::BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        useTestTime();
    }
    void useTestTime() {
        app->engine().setTimeSource([this] { return now; });
        app->cues().setPlayer(player);
    }
    void clock(ClockAction action) { app->engine().apply(ClockCommand{action, 0}); }
    // The time moves to at, and the timer ends there if it was due by then, as it would.
    void moveTo(int64_t at) {
        now = at;
        const auto due = app->cues().due();
        if (due && due->atMs <= now) {
            EXPECT_TRUE(app->cues().timer().isActive()) << "a cue is due with no timer waiting";
            app->cues().ringDue();
        }
    }

    int64_t now = 1'000'000;
    RecordingPlayer player{now};
};

// A hall's performance: start, a pause and a resume either side of the warning, zero, then
// overtime; a reset and a new start ring both again.
TEST_F(CueBoard, EachCueRingsOnceARunAtItsMoment) {
    const int64_t t0 = now;
    clock(ClockAction::Start);
    ASSERT_TRUE(app->cues().due());
    EXPECT_EQ(*app->cues().due(), (ClockCueMoment{ClockCue::Warning, t0 + 4 * kMinute}));
    EXPECT_EQ(app->cues().timer().interval(), 4 * kMinute) << "the timer waits the rest";

    moveTo(t0 + 2 * kMinute);
    clock(ClockAction::Pause); // 3:00 left
    EXPECT_FALSE(app->cues().due()) << "a paused clock waits for nothing";
    EXPECT_FALSE(app->cues().timer().isActive());
    moveTo(t0 + 10 * kMinute);
    clock(ClockAction::Resume);
    moveTo(t0 + 12 * kMinute - 1);
    EXPECT_TRUE(player.asked.empty());
    moveTo(t0 + 12 * kMinute); // the warning, 2 minutes into the resumed run
    moveTo(t0 + 12 * kMinute + 30'000);
    clock(ClockAction::Pause);
    moveTo(t0 + 20 * kMinute);
    clock(ClockAction::Resume); // 0:30 left: zero is next, not the warning again
    EXPECT_EQ(app->cues().due()->cue, ClockCue::Zero);
    moveTo(t0 + 20 * kMinute + 30'000);
    moveTo(t0 + 25 * kMinute); // overtime
    const std::vector<Asked> firstRun{{ClockCue::Warning, 1, t0 + 12 * kMinute},
                                      {ClockCue::Zero, 1, t0 + 20 * kMinute + 30'000}};
    EXPECT_EQ(player.asked, firstRun);
    EXPECT_FALSE(app->cues().due());

    clock(ClockAction::Reset);
    const int64_t t1 = now;
    clock(ClockAction::Start);
    moveTo(t1 + 4 * kMinute);
    moveTo(t1 + 5 * kMinute);
    ASSERT_EQ(player.asked.size(), 4u) << "a reset arms both again";
    EXPECT_EQ(player.asked[2], (Asked{ClockCue::Warning, 1, t1 + 4 * kMinute}));
    EXPECT_EQ(player.asked[3], (Asked{ClockCue::Zero, 1, t1 + 5 * kMinute}));
}

// A timer that ends a little early (a coarse system timer) rings nothing yet and waits the
// rest; a second start (two hosts at once) changes nothing and rings nothing twice.
TEST_F(CueBoard, ATimerEndingEarlyWaitsForTheMoment) {
    const int64_t t0 = now;
    clock(ClockAction::Start);
    now = t0 + 4 * kMinute - 3;
    app->cues().ringDue();
    EXPECT_TRUE(player.asked.empty());
    EXPECT_EQ(app->cues().timer().interval(), 3);
    clock(ClockAction::Start);
    moveTo(t0 + 4 * kMinute);
    app->cues().ringDue(); // the timer's end delivered twice
    EXPECT_EQ(player.asked, (std::vector<Asked>{{ClockCue::Warning, 1, t0 + 4 * kMinute}}));
}

// The board started again mid-run finds its clock where the record left it: past the warning,
// only zero is ahead.
TEST_F(CueBoard, ABoardStartedAgainPastTheWarningRingsOnlyZero) {
    const int64_t t0 = now;
    clock(ClockAction::Start);
    now = t0 + 4 * kMinute + 20'000; // the board was down over the warning
    RecordingPlayer afterRestart{now};
    ClockCueScheduler restarted(app->engine(), afterRestart);
    restarted.reschedule();
    ASSERT_TRUE(restarted.due());
    EXPECT_EQ(*restarted.due(), (ClockCueMoment{ClockCue::Zero, t0 + 5 * kMinute}));
    now = t0 + 5 * kMinute;
    restarted.ringDue();
    EXPECT_EQ(afterRestart.asked, (std::vector<Asked>{{ClockCue::Zero, 1, t0 + 5 * kMinute}}));
}

// The operator chooses each sound, or none, in the terminals' window, mid-contest: 无 asks the
// player for nothing, and the other cue still rings.
TEST_F(CueBoard, TheTerminalsWindowChoosesEachSoundOrNone) {
    rightPress(window, background());
    auto* button = onPanel<QPushButton>("按钮_终端链接");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    TerminalsWindow* terminals = desk().terminalsWindow();
    ASSERT_TRUE(terminals);
    auto* warning = terminals->findChild<QComboBox*>(QString::fromUtf8("警告提示音"));
    auto* zero = terminals->findChild<QComboBox*>(QString::fromUtf8("归零铃声"));
    ASSERT_TRUE(warning && zero);
    EXPECT_EQ(warning->currentIndex(), 1) << "a new board rings the short tone";
    EXPECT_EQ(zero->currentIndex(), 1) << "and the bell";
    EXPECT_EQ(warning->count(), 4);
    EXPECT_EQ(zero->count(), 4);

    const struct {
        int warning, zero;
        std::vector<std::pair<ClockCue, int32_t>> asked;
    } cases[] = {
        {0, 0, {}},
        {0, 2, {{ClockCue::Zero, 2}}},
        {3, 0, {{ClockCue::Warning, 3}}},
        {2, 3, {{ClockCue::Warning, 2}, {ClockCue::Zero, 3}}},
    };
    for (const auto& c : cases) {
        for (auto [list, index] : {std::pair{warning, c.warning}, std::pair{zero, c.zero}}) {
            list->setCurrentIndex(index);
            emit list->activated(index); // as a choice from the list
        }
        EXPECT_EQ(app->engine().boardValue(BoardSettingName::WarningCue), c.warning);
        EXPECT_EQ(app->engine().boardValue(BoardSettingName::ZeroCue), c.zero);
        player.asked.clear();
        clock(ClockAction::Reset);
        const int64_t t0 = now;
        clock(ClockAction::Start);
        moveTo(t0 + 4 * kMinute);
        moveTo(t0 + 5 * kMinute);
        std::vector<std::pair<ClockCue, int32_t>> asked;
        for (const Asked& a : player.asked)
            asked.emplace_back(a.cue, a.choice);
        EXPECT_EQ(asked, c.asked) << "warning " << c.warning << ", zero " << c.zero;
        EXPECT_FALSE(app->cues().due());
    }
    // Kept in the settings file for the next run of the board.
    startAgain();
    EXPECT_EQ(app->engine().boardValue(BoardSettingName::WarningCue), 2);
    EXPECT_EQ(app->engine().boardValue(BoardSettingName::ZeroCue), 3);
}

// scoreboard --sound-check plays what the settings file chooses, in the clock's order, and
// says so; a sound that cannot play fails it with the player's reason.
TEST(SoundCheck, PlaysTheChosenCuesInOrder) {
    class Player : public CuePlayer {
      public:
        bool play(ClockCue cue, int32_t choice) override {
            asked.emplace_back(cue, choice);
            return !refuse;
        }
        QString error() const override { return QStringLiteral("no sound device"); }
        std::vector<std::pair<ClockCue, int32_t>> asked;
        bool refuse = false;
    };
    const struct {
        std::optional<int32_t> warning, zero; // none: not in the file
        bool refuse;
        BoardLanguage language;
        std::vector<std::pair<ClockCue, int32_t>> asked;
        const char* report;
        int code;
    } cases[] = {
        {{},
         {},
         false,
         BoardLanguage::SimplifiedChinese,
         {{ClockCue::Warning, 1}, {ClockCue::Zero, 1}},
         "计时警告提示音：短音\n计时归零铃声：铃声",
         0},
        {0,
         3,
         false,
         BoardLanguage::SimplifiedChinese,
         {{ClockCue::Zero, 3}},
         "计时警告提示音：无\n计时归零铃声：蜂鸣",
         0},
        {2,
         0,
         false,
         BoardLanguage::English,
         {{ClockCue::Warning, 2}},
         "Clock warning tone: Two short tones\nClock bell at zero: None",
         0},
        {0,
         0,
         false,
         BoardLanguage::TraditionalChinese,
         {},
         "計時警告提示音：無\n計時歸零鈴聲：無",
         0},
        {{}, {}, true, BoardLanguage::SimplifiedChinese, {{ClockCue::Warning, 1}}, "", 1},
    };
    for (const auto& c : cases) {
        sbtest::TempSettings settings;
        {
            SettingsStore store(settings.path());
            store.load();
            if (c.warning)
                writeBoardNumber(store, BoardSettingName::WarningCue, *c.warning);
            if (c.zero)
                writeBoardNumber(store, BoardSettingName::ZeroCue, *c.zero);
            store.flush();
        }
        Player player;
        player.refuse = c.refuse;
        const SoundCheckOutcome outcome = runSoundCheck(settings.path(), player, c.language);
        EXPECT_EQ(player.asked, c.asked) << c.report;
        EXPECT_EQ(outcome.report, QString::fromUtf8(c.report));
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.problem.isEmpty(), !c.refuse) << outcome.problem.toStdString();
    }
}

// The PCM data of a WAV the board carries, as SDL would queue it (after the 44-byte header
// tools/cuesounds.py writes).
QByteArray samplesOf(ClockCue cue, int32_t choice) {
    QFile file(cueSoundResource(cue, choice));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = file.readAll();
    return wav.startsWith("RIFF") && wav.mid(36, 4) == "data" ? wav.mid(44) : QByteArray();
}

// The real library: every sound the settings offer decodes and plays through SDL's "disk"
// driver, which writes what the device plays to a file instead of a speaker, so the file holds
// the sound's samples as they are. The driver is built into every SDL; only a machine whose
// SDL lacks it skips.
TEST(CueSounds, EverySoundPlaysThroughSdlIntoAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("played.raw"));
    // SDL reads them when it starts its audio; gone again when the test ends, however it ends.
    struct Environment {
        explicit Environment(const QString& output) {
            qputenv("SDL_AUDIODRIVER", "disk");
            qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
            qputenv("SDL_DISKAUDIODELAY", "1"); // a buffer a millisecond, not in real time
        }
        ~Environment() {
            for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
                qunsetenv(name);
        }
    } environment(output);
    for (ClockCue cue : {ClockCue::Warning, ClockCue::Zero}) {
        for (int32_t choice = 1; choice <= kCueSoundChoices; ++choice) {
            const QByteArray samples = samplesOf(cue, choice);
            ASSERT_GT(samples.size(), 10000) << cueSoundResource(cue, choice).toStdString();
            QFile::remove(output);
            {
                SdlCuePlayer player;
                const bool played = player.play(cue, choice);
                if (!played && player.error().contains(QStringLiteral("SDL audio")))
                    GTEST_SKIP() << "no disk driver in this SDL: " << player.error().toStdString();
                ASSERT_TRUE(played) << player.error().toStdString();
                EXPECT_EQ(player.driver(), QStringLiteral("disk"));
                EXPECT_TRUE(QTest::qWaitFor([&] { return player.queuedBytes() == 0; }, 30000));
            } // closing the device ends the file
            QFile played(output);
            ASSERT_TRUE(played.open(QIODevice::ReadOnly));
            EXPECT_TRUE(played.readAll().contains(samples))
                << cueSoundResource(cue, choice).toStdString() << " was not played whole";
        }
    }
    SdlCuePlayer player;
    EXPECT_FALSE(player.play(ClockCue::Zero, kCueSoundChoices + 1));
    EXPECT_FALSE(player.play(ClockCue::Warning, 0));
}

} // namespace
