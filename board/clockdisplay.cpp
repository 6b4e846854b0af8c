// The performance clock on the board: in the top band, readable from the back of the hall, with
// a large 3-2-1 before zero and a flash at zero; the waiting screen before the contest; and the
// operator's keys that drive them.
#include "board/boardkeys.h"
#include "board/clockface.h"
#include "board/fonts.h"
#include "board/mainwindow.h"
#include "contest/waitingscreen.h"
#include "core/gbk.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

namespace sb {
namespace {

// Bright on black, so that the colours read the same on any board background.
QString toneColour(ClockTone tone) {
    switch (tone) {
    case ClockTone::Ready:
        return QStringLiteral("#FFFFFF");
    case ClockTone::Running:
        return QStringLiteral("#00E040");
    case ClockTone::Warning:
        return QStringLiteral("#FFD400");
    case ClockTone::Zero:
        break;
    }
    return QStringLiteral("#FF3030");
}

QFont boldPixels(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(std::max(12, pixels));
    font.setBold(true);
    return font;
}

} // namespace

void MainWindow::installBoardKeys() {
    clock_ = new QLabel(this);
    clock_->setObjectName(QStringLiteral("performanceClock"));
    clock_->setAlignment(Qt::AlignCenter);
    clock_->setAttribute(Qt::WA_TransparentForMouseEvents);
    clock_->hide();
    clockCountdown_ = new QLabel(this);
    clockCountdown_->setObjectName(QStringLiteral("clockCountdown"));
    clockCountdown_->setAlignment(Qt::AlignCenter);
    clockCountdown_->setAttribute(Qt::WA_TransparentForMouseEvents);
    clockCountdown_->hide();

    waiting_ = new QWidget(this);
    waiting_->setObjectName(QStringLiteral("waitingScreen"));
    waiting_->setAttribute(Qt::WA_TransparentForMouseEvents);
    waiting_->setAttribute(Qt::WA_StyledBackground);
    waiting_->setStyleSheet(QStringLiteral("#waitingScreen { background: rgb(10,14,30); } "
                                           "QLabel { color: white; }"));
    auto* layout = new QVBoxLayout(waiting_);
    layout->addStretch(2);
    for (const char* name : {"waitingMessage", "waitingCountdown"}) {
        auto* label = new QLabel(waiting_);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
        layout->addStretch(1);
    }
    layout->addStretch(1);
    waiting_->hide();

    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("clockTimer"));
    clockTimer_->setSingleShot(true);
    clockTimer_->setTimerType(Qt::PreciseTimer);
    connect(clockTimer_, &QTimer::timeout, this, &MainWindow::showClock);

    for (const BoardKey& key : kBoardKeys) {
        auto* shortcut = new QShortcut(QKeySequence(key.key), this);
        shortcut->setObjectName(QString::fromLatin1(key.name));
        connect(shortcut, &QShortcut::activated, this, [this, &key] { runBoardKey(key); });
    }
}

void MainWindow::runBoardKey(const BoardKey& key) {
    if (!key.action) {
        askWaitingScreen();
        return;
    }
    if (*key.action == ClockAction::Set) {
        askClockDuration();
        return;
    }
    engine_.apply(ClockCommand{*key.action, 0});
}

void MainWindow::clockChanged() {
    if (clockRound_ != engine_.round())
        clockRound_ = engine_.round();
    clockUsed_ = true;
    showClock();
}

void MainWindow::boardSettingStored(BoardSettingName name) {
    if (name == BoardSettingName::WaitingMessage || name == BoardSettingName::WaitingAt)
        showClock();
}

void MainWindow::showClock() {
    if (!clock_)
        return;
    const int64_t now = engine_.boardTimeMs();
    if (clockRound_ != engine_.round()) {
        // A new round shows no clock until it is used, unless it runs already.
        clockRound_ = engine_.round();
        clockUsed_ = false;
    }
    const ClockState& clock = engine_.state().clock;
    const ClockFace face = clockFace(clock, now, clockUsed_);
    int64_t next = face.nextMs;

    clock_->setVisible(face.shown);
    if (face.shown) {
        const QString colour = toneColour(face.tone);
        // Lit, the flash turns the clock's colours round; paused, a grey edge says it stands.
        const QString css =
            face.flash
                ? QStringLiteral("background: %1; color: black; border-radius: 8px;").arg(colour)
                : QStringLiteral("background: black; color: %1; border-radius: 8px; "
                                 "border: 3px solid %2;")
                      .arg(colour,
                           face.paused ? QStringLiteral("#909090") : QStringLiteral("black"));
        if (clock_->styleSheet() != css)
            clock_->setStyleSheet(css);
        clock_->setText(QString::fromLatin1(face.text));
        clock_->raise();
    }

    // The last three seconds large in the middle of the board, and zero flashing.
    const bool big = face.countdown > 0 || face.flash;
    clockCountdown_->setVisible(big);
    if (big) {
        const QString css =
            face.flash
                ? QStringLiteral("background: rgba(255,48,48,150); color: white;")
                : QStringLiteral("background: rgba(0,0,0,140); color: %1; border-radius: 24px;")
                      .arg(toneColour(face.tone));
        if (clockCountdown_->styleSheet() != css)
            clockCountdown_->setStyleSheet(css);
        clockCountdown_->setProperty("flash", face.flash);
        clockCountdown_->setText(face.flash ? QString::fromLatin1(clockText(0))
                                            : QString::number(face.countdown));
        clockCountdown_->raise();
    }

    const WaitingScreen screen = waitingScreen(engine_.boardText(BoardSettingName::WaitingMessage),
                                               engine_.boardText(BoardSettingName::WaitingAt), now);
    if (!screen.shown && waiting_->isVisibleTo(this)) {
        // Its time has come: it is over, and a board left on does not show it again tomorrow.
        waiting_->hide();
        engine_.storeBoardText(BoardSettingName::WaitingMessage, {});
        engine_.storeBoardText(BoardSettingName::WaitingAt, {});
    }
    waiting_->setVisible(screen.shown);
    if (screen.shown) {
        waiting_->findChild<QLabel*>(QStringLiteral("waitingMessage"))
            ->setText(gbk::decode(screen.message));
        auto* countdown = waiting_->findChild<QLabel*>(QStringLiteral("waitingCountdown"));
        countdown->setVisible(screen.atMs > 0);
        if (screen.atMs > 0) {
            countdown->setText(QString::fromLatin1(countdownText(screen.atMs - now)));
            const int64_t until = untilNextSecond(screen.atMs - now);
            next = next < 0 ? until : std::min(next, until);
        }
        waiting_->raise();
        // The operator's notices stay readable above it.
        placeNotices();
    }
    placeClock();

    if (next < 0)
        clockTimer_->stop();
    else
        clockTimer_->start(static_cast<int>(std::min<int64_t>(next, 60 * 60 * 1000)));
}

void MainWindow::placeClock() {
    if (!clock_)
        return;
    // In the top band's left part, as tall as the title: the widest text it shows fits.
    const int bandHeight = std::max(40, height() / 12);
    const QFont font = boldPixels(clock_->font(), bandHeight * 8 / 10);
    if (clock_->font() != font)
        clock_->setFont(font);
    const int width =
        QFontMetrics(font).horizontalAdvance(QStringLiteral("+00:00")) + bandHeight / 2;
    clock_->setGeometry(20, 5, width, bandHeight);

    const int side = height() / 2;
    const QFont large = boldPixels(clockCountdown_->font(), side * 8 / 10);
    if (clockCountdown_->font() != large)
        clockCountdown_->setFont(large);
    if (clockCountdown_->property("flash").toBool())
        clockCountdown_->setGeometry(rect()); // the flash covers the board
    else
        clockCountdown_->setGeometry((this->width() - side) / 2, (height() - side) / 2, side, side);

    waiting_->setGeometry(rect());
    if (auto* message = waiting_->findChild<QLabel*>(QStringLiteral("waitingMessage")))
        message->setFont(boldPixels(message->font(), height() / 10));
    if (auto* countdown = waiting_->findChild<QLabel*>(QStringLiteral("waitingCountdown")))
        countdown->setFont(boldPixels(countdown->font(), height() / 4));
}

} // namespace sb
