// The performance clock on the board and the waiting screen before the contest, on a board
// time the test moves: what the hall sees at each moment (text, colour, the 3-2-1, the flash),
// that the board repaints only while the clock runs, and the operator's keys, which never
// reach a cell being edited.
#include "board/boardkeys.h"
#include "board/clockface.h"
#include "boardfixture.h"
#include "contest/waitingscreen.h"
#include "core/gbk.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

using namespace sb;

namespace {

const QColor kGreen(0x00, 0xE0, 0x40), kYellow(0xFF, 0xD4, 0x00), kRed(0xFF, 0x30, 0x30),
    kWhite(0xFF, 0xFF, 0xFF);

// Whether the widget, as drawn, has pixels of exactly this colour: the large bold digits
// have a solid core whatever the antialiasing does at their edges.
bool drawsIn(QWidget* widget, const QColor& colour) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count > 20;
}

class BoardClock : public sbtest::BoardFixture {
  protected:
    void SetUp() override {
        sbtest::BoardFixture::SetUp();
        // 19:00 today, local time: the waiting screen counts to a time of day.
        now = QDateTime(QDate::currentDate(), QTime(19, 0)).toMSecsSinceEpoch();
        app->engine().setTimeSource([this] { return now; });
        window->activateWindow();
        window->showClock();
    }
    QLabel* clock() const { return find<QLabel>("performanceClock"); }
    QLabel* countdown() const { return find<QLabel>("clockCountdown"); }
    QTimer* timer() const { return find<QTimer>("clockTimer"); }
    QWidget* waiting() const { return find("waitingScreen"); }
    // Time goes on; the board repaints as its timer would.
    void pass(int64_t ms) {
        now += ms;
        window->showClock();
    }
    // The board's keys are the board window's: it is the active window, as in the hall.
    void key(Qt::Key k, QWidget* to = nullptr) {
        flushDeletes();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(to ? to : window, k);
    }
    QDialog* dialog(const char* name) const {
        QCoreApplication::processEvents();
        return window->findChild<QDialog*>(QString::fromLatin1(name));
    }

    int64_t now = 0;
};

TEST(ClockFace, EachMomentOfARunShowsItsTextColourCountdownAndFlash) {
    ClockState clock; // 5:00, warned at 1:00, overtime past zero
    const int64_t t0 = 1'000'000;
    const struct {
        const char* when;
        ClockState clock;
        int64_t at;
        bool used;
        bool shown;
        const char* text;
        ClockTone tone;
        int countdown;
        bool flash;
        int64_t nextMs;
    } cases[] = {
        {"a new board", clock, t0, false, false, "", ClockTone::Ready, 0, false, -1},
        {"set, not started", clock, t0, true, true, "5:00", ClockTone::Ready, 0, false, -1},
        {"just started",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0,
         true,
         true,
         "5:00",
         ClockTone::Running,
         0,
         false,
         1000},
        {"a third into a second",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 1300,
         true,
         true,
         "4:59",
         ClockTone::Running,
         0,
         false,
         700},
        {"just before the warning",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 239'999,
         true,
         true,
         "1:01",
         ClockTone::Running,
         0,
         false,
         1},
        {"at the warning",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 240'000,
         true,
         true,
         "1:00",
         ClockTone::Warning,
         0,
         false,
         1000},
        {"paused in the warning",
         {.started = true, .usedBeforeMs = 250'000},
         t0,
         true,
         true,
         "0:50",
         ClockTone::Warning,
         0,
         false,
         -1},
        {"paused at the warning",
         {.started = true, .usedBeforeMs = 240'000},
         t0,
         true,
         true,
         "1:00",
         ClockTone::Warning,
         0,
         false,
         -1},
        {"paused before it",
         {.started = true, .usedBeforeMs = 10'000},
         t0,
         true,
         true,
         "4:50",
         ClockTone::Running,
         0,
         false,
         -1},
        {"four seconds left",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 296'500,
         true,
         true,
         "0:04",
         ClockTone::Warning,
         0,
         false,
         500},
        {"three",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 297'000,
         true,
         true,
         "0:03",
         ClockTone::Warning,
         3,
         false,
         1000},
        {"one",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 299'999,
         true,
         true,
         "0:01",
         ClockTone::Warning,
         1,
         false,
         1},
        {"zero: the flash is lit",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 300'000,
         true,
         true,
         "0:00",
         ClockTone::Zero,
         0,
         true,
         kClockFlashStepMs},
        {"the flash dark",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 300'300,
         true,
         true,
         "+0:00",
         ClockTone::Zero,
         0,
         false,
         200},
        {"the flash over",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 301'600,
         true,
         true,
         "+0:01",
         ClockTone::Zero,
         0,
         false,
         400},
        {"overtime",
         {.running = true, .started = true, .runningSinceMs = t0},
         t0 + 312'400,
         true,
         true,
         "+0:12",
         ClockTone::Zero,
         0,
         false,
         600},
        {"resumed with time used before",
         {.running = true, .started = true, .runningSinceMs = t0, .usedBeforeMs = 298'000},
         t0 + 1'500,
         true,
         true,
         "0:01",
         ClockTone::Warning,
         1,
         false,
         500},
        {"stopped at zero, after the flash",
         {.atZero = ClockAtZero::Stop, .running = true, .started = true, .runningSinceMs = t0},
         t0 + 330'000,
         true,
         true,
         "0:00",
         ClockTone::Zero,
         0,
         false,
         -1},
        {"stopped at zero, in the flash",
         {.atZero = ClockAtZero::Stop, .running = true, .started = true, .runningSinceMs = t0},
         t0 + 300'600,
         true,
         true,
         "0:00",
         ClockTone::Zero,
         0,
         true,
         150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const ClockFace face = clockFace(c.clock, c.at, c.used);
        EXPECT_EQ(face.shown, c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(face.text, QByteArray(c.text));
        EXPECT_EQ(face.tone, c.tone);
        EXPECT_EQ(face.countdown, c.countdown);
        EXPECT_EQ(face.flash, c.flash);
        EXPECT_EQ(face.nextMs, c.nextMs);
    }
}

TEST_F(BoardClock, ThroughAPerformanceTheBoardShowsEachMomentAndRepaintsOnlyWhileItRuns) {
    ASSERT_NE(clock(), nullptr);
    EXPECT_FALSE(clock()->isVisible()) << "a board whose clock is not used looks as before";
    EXPECT_FALSE(timer()->isActive());

    struct Step {
        const char* what;
        Qt::Key key;    // pressed first, Qt::Key_unknown for none
        int64_t passMs; // then time goes on
        const char* text;
        QColor colour;
        const char* big; // the large 3-2-1 or flash, empty for none
        bool repaints;
    };
    const Step steps[] = {
        {"started", Qt::Key_F6, 0, "5:00", kGreen, "", true},
        {"a while in", Qt::Key_unknown, 100'400, "3:20", kGreen, "", true},
        {"paused", Qt::Key_F7, 0, "3:20", kGreen, "", false},
        {"paused for long", Qt::Key_unknown, 600'000, "3:20", kGreen, "", false},
        {"resumed", Qt::Key_F8, 0, "3:20", kGreen, "", true},
        {"at the warning", Qt::Key_unknown, 139'600, "1:00", kYellow, "", true},
        {"a second start changes nothing", Qt::Key_F6, 57'000, "0:03", kYellow, "3", true},
        {"two", Qt::Key_unknown, 1'000, "0:02", kYellow, "2", true},
        {"one", Qt::Key_unknown, 1'000, "0:01", kYellow, "1", true},
        {"zero: the flash turns it round", Qt::Key_unknown, 1'000, "0:00", kRed, "0:00", true},
        {"overtime", Qt::Key_unknown, 12'400, "+0:12", kRed, "", true},
        {"reset", Qt::Key_F9, 0, "5:00", kWhite, "", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.key != Qt::Key_unknown)
            key(step.key);
        pass(step.passMs);
        ASSERT_TRUE(clock()->isVisible());
        EXPECT_EQ(clock()->text(), QString::fromLatin1(step.text));
        EXPECT_TRUE(drawsIn(clock(), step.colour));
        EXPECT_EQ(countdown()->isVisible(), *step.big != 0);
        if (*step.big) {
            EXPECT_EQ(countdown()->text(), QString::fromLatin1(step.big));
        }
        EXPECT_EQ(timer()->isActive(), step.repaints);
    }
    // In the top band, clear of the table.
    EXPECT_LT(clock()->geometry().bottom(), window->table()->geometry().top());
    EXPECT_GE(clock()->height(), window->height() / 12);
}

TEST_F(BoardClock, ABoardStartedAgainMidRunShowsTheClockGoingOn) {
    key(Qt::Key_F6);
    pass(100'400);
    startAgain();
    app->engine().setTimeSource([this] { return now; });
    window->showClock();
    ASSERT_TRUE(clock()->isVisible()) << "a clock in use is shown at once";
    EXPECT_EQ(clock()->text(), QStringLiteral("3:20"));
    EXPECT_TRUE(drawsIn(clock(), kGreen));
    EXPECT_TRUE(timer()->isActive());
}

TEST_F(BoardClock, TheKeysWorkWhileACellIsEditedAndNeverReachIt) {
    // A judge's name typed into the heading row, not yet committed.
    leftPress(viewport(), cellCentre(0, 2));
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("甲"));
    QCoreApplication::sendEvent(window->table(), &typed);
    QPointer<QLineEdit> editor;
    for (QLineEdit* e : viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "the cell is being edited";
    editor->setFocus();
    const QString inCell = editor->text();

    const struct {
        Qt::Key key;
        bool running; // afterwards
    } presses[] = {
        {Qt::Key_F6, true}, {Qt::Key_F7, false}, {Qt::Key_F8, true}, {Qt::Key_F9, false}};
    for (const auto& p : presses) {
        SCOPED_TRACE(QKeySequence(p.key).toString().toStdString());
        key(p.key, editor);
        EXPECT_EQ(contest().clock.running, p.running) << "the key drove the clock";
        EXPECT_TRUE(editor->isVisible()) << "the edit goes on";
        EXPECT_EQ(editor->text(), inCell) << "the key typed nothing";
        pass(1000);
    }
    EXPECT_EQ(window->grid().text(0, 2), QByteArray()) << "nothing committed yet";
    // The two keys that ask open their window, which ends the edit as a click elsewhere
    // does: the cell keeps what was typed, and nothing of the key.
    for (const Qt::Key asking : {Qt::Key_F5, Qt::Key_F4}) {
        SCOPED_TRACE(QKeySequence(asking).toString().toStdString());
        key(asking, editor ? static_cast<QWidget*>(editor) : window->table());
        QDialog* d = dialog(asking == Qt::Key_F4 ? "waitingDialog" : "clockDurationDialog");
        ASSERT_NE(d, nullptr);
        d->reject();
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor && editor->isVisible());
        EXPECT_EQ(window->grid().text(0, 2), gbk::encode(inCell));
    }
    EXPECT_EQ(window->grid().text(0, 2), gbk::encode(inCell)) << "the edit is kept as typed";
}

// The board repaints a cell being typed into (the current contestant's name blinks; a clock
// command or a mark changes cells in the same frame): what the operator typed stays.
TEST_F(BoardClock, ACellBeingTypedIntoKeepsItsTextWhenTheBoardRepaintsIt) {
    const int row = contest().currentRow;
    leftPress(viewport(), cellCentre(row, 0));
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("张"));
    QCoreApplication::sendEvent(window->table(), &typed);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    QKeyEvent more(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("三"));
    QCoreApplication::sendEvent(editor, &more);
    const QString inCell = editor->text();
    ASSERT_EQ(inCell, QString::fromUtf8("张三"));
    bool repainted = false;
    QObject::connect(&window->grid(), &QAbstractItemModel::dataChanged, editor,
                     [&](const QModelIndex& top, const QModelIndex& bottom) {
                         repainted = repainted ||
                                     (top.row() <= row && bottom.row() >= row && top.column() == 0);
                     });
    window->boardTable().blink();
    ASSERT_TRUE(QTest::qWaitFor([&] { return repainted; }));
    EXPECT_EQ(editor->text(), inCell);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->grid().text(row, 0), gbk::encode(inCell));
}

TEST_F(BoardClock, SetRefusesABadDurationWithTheReasonAndTakesAGoodOne) {
    key(Qt::Key_F5);
    QDialog* d = dialog("clockDurationDialog");
    ASSERT_NE(d, nullptr);
    auto* box = d->findChild<QLineEdit*>(QStringLiteral("clockDurationBox"));
    auto* refusal = d->findChild<QLabel*>(QStringLiteral("refusal"));
    auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_EQ(box->text(), QStringLiteral("5:00")) << "the duration in effect";
    for (const char* bad : {"0", "-1:00", "100:00", "abc"}) {
        SCOPED_TRACE(bad);
        box->setText(QString::fromLatin1(bad));
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(d->isVisible()) << "stays open to be put right";
        EXPECT_TRUE(refusal->isVisible());
        EXPECT_EQ(refusal->text(), std::get<QString>(parseClockDuration(bad)));
        EXPECT_EQ(contest().clock.durationMs, 300'000);
    }
    box->setText(QStringLiteral("4:30"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(contest().clock.durationMs, 270'000);
    EXPECT_TRUE(clock()->isVisible()) << "a clock set is shown, ready";
    EXPECT_EQ(clock()->text(), QStringLiteral("4:30"));
    EXPECT_TRUE(drawsIn(clock(), kWhite));
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(BoardClock, TheWaitingScreenCountsDownToItsTimeAndGoesThenOrWhenCleared) {
    ASSERT_NE(waiting(), nullptr);
    EXPECT_FALSE(waiting()->isVisible());
    const auto ask = [this](const QString& message, const QString& at) {
        key(Qt::Key_F4);
        QPointer<QDialog> d = dialog("waitingDialog");
        EXPECT_NE(d, nullptr);
        if (!d)
            return static_cast<QDialog*>(nullptr);
        d->findChild<QLineEdit*>(QStringLiteral("waitingMessageBox"))->setText(message);
        d->findChild<QLineEdit*>(QStringLiteral("waitingAtBox"))->setText(at);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        return d && d->isVisible() ? d.data() : nullptr;
    };
    const QString message = QString::fromUtf8("比赛将于 19:30 开始");
    // Refused, with a reason, and the dialog stays open: no text, not a time, a time passed.
    for (const auto& [text, at] :
         {std::pair{QString(), QStringLiteral("19:30")},
          std::pair{message, QStringLiteral("25:00")}, std::pair{message, QStringLiteral("19:3")},
          std::pair{message, QStringLiteral("18:59")}}) {
        SCOPED_TRACE(at.toStdString());
        QDialog* open = ask(text, at);
        ASSERT_NE(open, nullptr) << "refused";
        EXPECT_TRUE(open->findChild<QLabel*>(QStringLiteral("refusal"))->isVisible());
        open->reject();
        QCoreApplication::processEvents();
        EXPECT_FALSE(waiting()->isVisible());
    }
    EXPECT_EQ(ask(message, QStringLiteral("19:30")), nullptr) << "taken";
    EXPECT_EQ(read(boardSetting(BoardSettingName::WaitingMessage).settingKey()),
              gbk::encode(message));
    EXPECT_EQ(read(boardSetting(BoardSettingName::WaitingAt).settingKey()), "19:30");
    const auto shown = [this](const char* label) {
        return find<QLabel>(label)->isVisible() ? find<QLabel>(label)->text() : QString();
    };
    ASSERT_TRUE(waiting()->isVisible());
    EXPECT_EQ(waiting()->geometry(), window->rect()) << "over the whole board";
    EXPECT_EQ(shown("waitingMessage"), message);
    EXPECT_EQ(shown("waitingCountdown"), QStringLiteral("30:00"));
    EXPECT_TRUE(timer()->isActive());
    const struct {
        int64_t passMs;
        const char* countdown; // empty: the screen is gone
    } moments[] = {
        {400, "30:00"}, {600, "29:59"}, {29 * 60'000 + 58'500, "0:01"}, {499, "0:01"}, {1, ""}};
    for (const auto& m : moments) {
        pass(m.passMs);
        SCOPED_TRACE(m.countdown);
        EXPECT_EQ(waiting()->isVisible(), *m.countdown != 0);
        if (*m.countdown) {
            EXPECT_EQ(shown("waitingCountdown"), QString::fromLatin1(m.countdown));
        }
    }
    EXPECT_FALSE(timer()->isActive()) << "nothing left to repaint";
    EXPECT_EQ(read(boardSetting(BoardSettingName::WaitingMessage).settingKey()), "")
        << "over, and not shown again at the same time tomorrow";

    // The message alone, without a time, stays until the operator clears it.
    EXPECT_EQ(ask(QString::fromUtf8("请稍候"), QString()), nullptr);
    pass(3 * 60 * 60'000);
    EXPECT_TRUE(waiting()->isVisible());
    EXPECT_EQ(shown("waitingMessage"), QString::fromUtf8("请稍候"));
    EXPECT_EQ(shown("waitingCountdown"), QString());
    key(Qt::Key_F4);
    QDialog* d = dialog("waitingDialog");
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("waitingClear")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(waiting()->isVisible());
    EXPECT_EQ(read(boardSetting(BoardSettingName::WaitingMessage).settingKey()), "");
}

TEST_F(BoardClock, TheFormatPanelListsEachKeyAsTheBoardTakesIt) {
    rightPress(window, background());
    ASSERT_NE(panel(), nullptr);
    for (const BoardKey& row : kBoardKeys) {
        SCOPED_TRACE(row.name);
        const auto* shortcut = window->findChild<QShortcut*>(QString::fromLatin1(row.name));
        ASSERT_NE(shortcut, nullptr);
        EXPECT_EQ(shortcut->key(), QKeySequence(row.key));
        const QString line = QStringLiteral("快捷键_") + QString::fromLatin1(row.name);
        auto* listed = panel()->findChild<QLabel*>(line);
        ASSERT_NE(listed, nullptr);
        EXPECT_TRUE(listed->isVisibleTo(panel()));
        EXPECT_TRUE(listed->text().startsWith(shortcut->key().toString(QKeySequence::NativeText)));
        EXPECT_TRUE(listed->text().endsWith(QString::fromUtf8(row.caption)));
        EXPECT_TRUE(panel()->rect().contains(listed->mapTo(panel(), listed->rect().bottomRight())))
            << "inside the panel";
    }
}

TEST(WaitingScreen, TimesOfDayAreReadStrictly) {
    const struct {
        const char* typed;
        int minutes; // -1: refused
    } cases[] = {{"19:30", 1170}, {"9:05", 545}, {" 0:00 ", 0}, {"23:59", 1439},
                 {"24:00", -1},   {"19:60", -1}, {"19:3", -1},  {"1930", -1},
                 {"-1:30", -1},   {"+1:30", -1}, {"", -1},      {"19:30:00", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto read = parseTimeOfDay(c.typed);
        if (c.minutes < 0)
            EXPECT_TRUE(std::holds_alternative<QString>(read));
        else
            EXPECT_EQ(std::get<int>(read), c.minutes);
    }
    EXPECT_EQ(countdownText(3'599'000), "59:59");
    EXPECT_EQ(countdownText(3'599'001), "1:00:00");
    EXPECT_EQ(countdownText(3'600'001), "1:00:01");
    EXPECT_EQ(countdownText(1), "0:01");
}

} // namespace
