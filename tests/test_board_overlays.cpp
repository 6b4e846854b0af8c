// What lies over the board: the audience's QR code in its corner and the first start's
// greeting.
#include "board/qrcode.h"
#include "boardfixture.h"
#include "core/gbk.h"
#include "operator/operatordesk.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

using namespace sb;

namespace {

const QUrl kAudience(QStringLiteral("http://192.168.1.10:23532/audience"));

class Overlays : public sbtest::BoardFixture {
  protected:
    QWidget* badge() const { return find("观众二维码"); }

    // The badge sits in the board's lower right corner, over whatever is there, at about a
    // sixth of the board's height, showing the code of the link.
    void expectInTheCorner(const char* when) {
        SCOPED_TRACE(when);
        QWidget* b = badge();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        const QRect r = b->geometry();
        const int h = window->height();
        const int margin = std::max(8, h / 80);
        EXPECT_EQ(window->width() - 1 - r.right(), margin);
        EXPECT_EQ(window->height() - 1 - r.bottom(), margin);
        EXPECT_GT(r.height(), h / 8);
        EXPECT_LT(r.height(), h / 4);
        QWidget* top = window->childAt(r.center());
        EXPECT_TRUE(top && (top == b || b->isAncestorOf(top))) << "covered";
        const auto labels = b->findChildren<QLabel*>();
        bool captioned = false, coded = false;
        for (const QLabel* label : labels) {
            captioned = captioned || label->text() == QString::fromUtf8("扫码支持选手");
            const QImage shown = label->pixmap().toImage();
            const QImage one = qrCodeImage(kAudience.toString());
            if (!shown.isNull() && shown.width() % one.width() == 0)
                coded = shown.convertToFormat(QImage::Format_Grayscale8) ==
                        qrCodeImage(kAudience.toString(), shown.width() / one.width());
        }
        EXPECT_TRUE(captioned);
        EXPECT_TRUE(coded);
    }
};

TEST_F(Overlays, TheAudienceCodeShowsInTheCornerThroughResizesAndLayouts) {
    ASSERT_TRUE(badge() == nullptr || !badge()->isVisible()) << "hidden until asked for";
    window->setAudienceQr(kAudience);
    expectInTheCorner("shown");
    const int before = badge()->height();

    window->resize(window->width() * 2 / 3, window->height() * 2 / 3);
    expectInTheCorner("after a resize");
    EXPECT_LT(badge()->height(), before) << "sized for the smaller board";
    window->layoutBoard();
    expectInTheCorner("after a layout");

    window->setAudienceQr(QUrl());
    EXPECT_FALSE(badge()->isVisible());
    window->resize(window->width() + 10, window->height());
    EXPECT_FALSE(badge()->isVisible()) << "a resize does not bring it back";
}

TEST_F(Overlays, NoticesMixingChineseAndEnglishAreOneFaceEachAndDoNotOverlap) {
    if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei")))
        GTEST_SKIP() << "no Chinese face installed (Debian package fonts-wqy-zenhei)";
    window->setNotice("network", QString::fromUtf8("未连接会场网络,仅本机终端可用 (no hall "
                                                   "network: only terminals on this computer)"));
    window->setNotice("udp", QString::fromUtf8("UDP端口 23532 被占用,终端无法连接 (UDP port "
                                               "23532 is in use: terminals are not heard)"));
    const auto* network = window->findChild<QLabel*>("notice-network");
    const auto* udp = window->findChild<QLabel*>("notice-udp");
    ASSERT_TRUE(network && udp);
    for (const QLabel* notice : {network, udp}) {
        const QList<QFontDatabase::WritingSystem> covered =
            QFontDatabase::writingSystems(QFontInfo(notice->font()).family());
        EXPECT_TRUE(covered.contains(QFontDatabase::SimplifiedChinese) &&
                    covered.contains(QFontDatabase::Latin))
            << "drawn in " << QFontInfo(notice->font()).family().toStdString()
            << ", with another face for the rest";
    }
    EXPECT_FALSE(network->geometry().intersects(udp->geometry()));
}

// A fresh board with its greeting up, for each way the operator may first act.
class Welcome : public sbtest::BoardFixture {
  protected:
    QWidget* greeting() const { return find("欢迎提示"); }
    bool greetingShown() const { return greeting() && greeting()->isVisible(); }
};

TEST_F(Welcome, SaysWhereTheToolsAreInTheMiddleUntilTheOperatorActs) {
    window->showWelcome();
    ASSERT_TRUE(greetingShown());
    QString all;
    for (const QLabel* label : greeting()->findChildren<QLabel*>())
        all += label->text();
    for (const char* told : {"右键", "终端链接", "二维码", "Ctrl+Shift+S"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(told))) << told;
    EXPECT_LE((greeting()->geometry().center() - window->rect().center()).manhattanLength(), 2);
    window->resize(window->width() * 3 / 4, window->height() * 3 / 4);
    EXPECT_LE((greeting()->geometry().center() - window->rect().center()).manhattanLength(), 2)
        << "kept in the middle";

    // Moving the mouse or the board's own timers are not the operator acting.
    QTest::mouseMove(window, {20, 20});
    QTest::qWait(600);
    EXPECT_TRUE(greetingShown());
}

TEST_F(Welcome, UsesOnlyCharactersEveryChineseWindowsFontDraws) {
    // SimSun and the other faces of a Chinese Windows cover code page 936 and little beyond:
    // a character outside it, such as the bullet U+2022, draws as an empty box there.
    window->showWelcome();
    ASSERT_TRUE(greetingShown());
    for (const QLabel* label : greeting()->findChildren<QLabel*>())
        for (const QChar c : label->text())
            EXPECT_LE(gbk::encode(QString(c)).size(), 2)
                << "U+" << QString::number(c.unicode(), 16).toStdString() << " in "
                << label->text().toStdString();
}

TEST_F(Welcome, GoesAtTheFirstActionWhichStillDoesItsWorkAndComesOnceARun) {
    const struct {
        const char* action;
        std::function<void()> act;
        bool panelAfter;
    } cases[] = {
        {"right press on the board", [&] { rightPress(window, background()); }, true},
        {"typing into a cell",
         [&] {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QCoreApplication::sendEvent(window->table(), &key);
         },
         false},
        {"left press on the table", [&] { leftPress(viewport(), cellCentre(2, 2)); }, false},
        {"Ctrl+Shift+S",
         [&] { QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
         false},
        {"format panel asked for", [&] { emit window->formatPanelRequested(100, 3); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        app.reset(); // a new run
        store = std::make_unique<SettingsStore>(settings.path());
        store->load();
        app = std::make_unique<ScoreboardApp>(*store, &net);
        app->start();
        window = &app->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Active, as on the hall's computer, so that a shortcut takes its key.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->showWelcome();
        ASSERT_TRUE(greetingShown());
        c.act();
        EXPECT_FALSE(greetingShown());
        EXPECT_EQ(panel() != nullptr, c.panelAfter);
        window->showWelcome();
        EXPECT_FALSE(greetingShown()) << "once a run";
        flushDeletes();
        EXPECT_EQ(greeting(), nullptr);
    }
}

} // namespace
