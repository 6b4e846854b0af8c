// What lies over the board: the audience's QR code in its corner and the first start's
// greeting.
#include "board/fittingdelegate.h"
#include "board/qrcode.h"
#include "boardfixture.h"
#include "contest/columnmap.h"
#include "core/boardsettings.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/language.h"
#include "operator/operatordesk.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cmath>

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

TEST_F(Welcome, NamesTheSetupOrderSettingsJudgesContestantsThenLinks) {
    window->showWelcome();
    ASSERT_TRUE(greetingShown());
    QString all;
    for (const QLabel* label : greeting()->findChildren<QLabel*>())
        if (label->isVisibleTo(greeting()))
            all += label->text();
    qsizetype at = -1;
    for (const char* step : {"参赛队设置", "评委姓名", "选手", "终端链接"}) {
        const qsizetype next = all.indexOf(QString::fromUtf8(step), at + 1);
        EXPECT_GT(next, at) << step << " in order in: " << all.toStdString();
        at = next;
    }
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
        startAgain();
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

// The contrast of two colours as the hall's eyes see it: 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A board started with no settings file: readable before the operator touches anything.
class NewBoard : public sbtest::BoardFixture {
  protected:
    // Every text the hall sees above the table, with its text and background colours.
    void expectReadable(const char* when) {
        SCOPED_TRACE(when);
        const QColor night = window->palette().color(QPalette::Window);
        const auto check = [&](QWidget* w, const QString& text, QPalette::ColorRole ground) {
            SCOPED_TRACE(w->objectName().toStdString() + " " + text.toStdString());
            const QPalette p = w->palette();
            const QColor back = w->autoFillBackground() ? p.color(ground) : night;
            const QColor fore =
                p.color(ground == QPalette::Base ? QPalette::Text : QPalette::WindowText);
            EXPECT_GE(contrast(fore, back), 4.5);
            EXPECT_LE(QFontMetrics(w->font(), w).horizontalAdvance(text), w->width())
                << "the text does not fit";
        };
        check(window->titleBox(), window->titleBox()->text(), QPalette::Base);
        auto* label = window->findChild<QLabel*>(QStringLiteral("透明标签1"));
        ASSERT_NE(label, nullptr);
        check(label, label->text(), QPalette::Window);
        for (QLineEdit* box : window->headerBoxes())
            if (box->isVisible()) {
                check(box, box->text(), QPalette::Base);
                EXPECT_NE(box->text(), QString::fromUtf8("输入内容")) << "says what it heads";
            }
    }
};

TEST_F(NewBoard, StartsReadableAndKeepsItsLookOnceTheFileIsWritten) {
    ASSERT_FALSE(settings.exists()) << "starting writes nothing";
    expectReadable("at the first start");
    // The first change writes the look with it: the next start reads the same board.
    window->titleBox()->setText(QString::fromUtf8("决赛"));
    ASSERT_TRUE(sbtest::waitUntil([&] { return settings.exists(); }))
        << "the file follows the record";
    startAgain();
    EXPECT_EQ(window->titleBox()->text(), QString::fromUtf8("决赛"));
    expectReadable("started again from the file written");
}

// A file that exists is read as it always was: a missing key has its old default, and the
// board's own look for new boards does not creep in.
class OldFile : public sbtest::BoardFixture {
  protected:
    QByteArray initialFile() const override { return sbtest::g("[表头参数]\r\n全参赛队数=4\r\n"); }
};

TEST_F(OldFile, MissingKeysReadAsTheyAlwaysHaveAndTheFileIsUntouched) {
    const QByteArray before = settings.read();
    for (int n : {1, 2, 3, 5, 11})
        EXPECT_EQ(read(keys::styleColour(n)), "0") << n;
    EXPECT_EQ(read(keys::styleText(5)), sbtest::g("输入内容"));
    EXPECT_EQ(read(keys::cellColour(1)), sbtest::g("白色"));
    EXPECT_EQ(read(keys::cellBackground(1, 1)), "16746496");
    EXPECT_EQ(window->titleBox()->palette().color(QPalette::Text), QColor(Qt::black));
    window->layoutBoard();
    EXPECT_EQ(settings.read(), before);
}

// The board on a hall's screens, at every judge count, with the longest texts each column
// holds in a contest: every cell's text on one line inside its cell, at a size the hall can
// read, and no cell under the audience's code.
class BoardLayout : public sbtest::BoardFixture {};

TEST_F(BoardLayout, EveryCellsTextFitsOnOneLineAndNoCellIsUnderTheCode) {
    QList<QScreen*> halls;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->size() == QSize(1920, 1080) || screen->size() == QSize(1280, 720))
            halls.append(screen);
    if (halls.size() < 2)
        GTEST_SKIP() << "needs the screens of tests/hall-screens.json (ctest runs it so)";
    QTableView* table = window->table();
    auto* delegate = qobject_cast<FittingDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_FALSE(table->wordWrap());
    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    int smallest = 1000;
    for (QScreen* screen : halls)
        for (int judges = 1; judges <= 15; ++judges) {
            SCOPED_TRACE(screen->name().toStdString() + ", judges " + std::to_string(judges));
            store->write(keys::judgeCount(), convert::intText(judges));
            window->setAudienceQr(kAudience);
            window->placeOnScreen(screen);
            ASSERT_EQ(window->size(), screen->size());
            const QRect badge = find("观众二维码")->geometry();
            ASSERT_TRUE(find("观众二维码")->isVisible());
            // The new board's headings fit their boxes.
            for (QLineEdit* box : window->headerBoxes()) {
                if (box->isVisible()) {
                    EXPECT_LE(QFontMetrics(box->font(), box).horizontalAdvance(box->text()),
                              box->width())
                        << "heading " << box->text().toStdString();
                }
            }
            const ColumnMap map(contest().settings);
            GridModel& grid = window->grid();
            const int J = contest().settings.judgeCount;
            for (int p = 1; p <= map.count(); ++p) {
                const int b = map.boardColumn(p);
                const bool judge = b >= 3 && b <= J + 2;
                const char* longest = b == 1       ? "欧阳娜娜"
                                      : b == 2     ? "研发中心"
                                      : judge      ? "9.75"
                                      : b == J + 3 ? "1234"
                                      : b == J + 4 ? "10.1234"
                                                   : "10";
                grid.setText(0, p - 1, sbtest::g(judge ? "王老师" : "↓↓↓"));
                for (int r = 1; r < grid.rows(); ++r)
                    grid.setText(r, p - 1, sbtest::g(longest));
            }
            for (int r = 0; r < grid.rows(); ++r)
                for (int c = 0; c < grid.columns(); ++c) {
                    const QModelIndex index = grid.index(r, c);
                    const QString text = index.data().toString();
                    SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c) + " " +
                                 text.toStdString());
                    // The cell as painted: its rectangle less the grid line.
                    const QRect cell = table->visualRect(index).adjusted(0, 0, -1, -1);
                    ASSERT_TRUE(table->viewport()->rect().contains(cell)) << "cut off";
                    const QRect inWindow(table->viewport()->mapTo(window, cell.topLeft()),
                                         cell.size());
                    EXPECT_FALSE(inWindow.intersects(badge)) << "under the audience's code";
                    const FittedText fit = delegate->fit(index, cell, table->viewport());
                    const QRect textRect(fit.text.left, fit.text.top, fit.text.width,
                                         fit.text.height);
                    EXPECT_TRUE(cell.contains(textRect));
                    QFont font = index.data(Qt::FontRole).value<QFont>();
                    font.setPointSize(fit.size);
                    const QFontMetrics metrics(font, table->viewport());
                    EXPECT_LE(metrics.horizontalAdvance(text), cell.width() - 2 * margin)
                        << "wraps or is cut at size " << fit.size;
                    EXPECT_LE(metrics.height(), cell.height());
                    if (r > 0)
                        smallest = std::min(smallest, metrics.height());
                }
        }
    // The smallest score, mark or rank on any of these boards is still a hall's size.
    EXPECT_GE(smallest, 14);
    std::printf("smallest cell text: %d pixels high\n", smallest);

    // Without the code the table has its full height again.
    const int shortened = table->height();
    window->setAudienceQr(QUrl());
    EXPECT_GT(table->height(), shortened);
}

} // namespace

// The greeting asks the board's language, each in its own words; a choice speaks at once and
// keeps the greeting up, and the settings file keeps it.
class WelcomeInALanguage : public Welcome {
  protected:
    void TearDown() override {
        Welcome::TearDown();
        loadLanguage(BoardLanguage::SimplifiedChinese);
    }
    QPushButton* language(const char* name) const {
        return find<QPushButton>((std::string("界面语言_") + name).c_str());
    }
    QString title() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        return greeting()->findChildren<QLabel*>().front()->text();
    }
};

TEST_F(WelcomeInALanguage, AsksTheLanguageAndSpeaksTheOneChosenAtOnce) {
    window->showWelcome();
    ASSERT_TRUE(greetingShown());
    ASSERT_TRUE(language("简体中文") && language("繁體中文") && language("English"));
    EXPECT_TRUE(language("简体中文")->isChecked()) << "a file without the row is 简体中文";
    const struct {
        const char* button;
        int stored;
        const char* title;
        const char* qrCaption;
        const char* warning; // shown while settings cannot be written
    } cases[] = {
        {"English", 2, "Welcome to the scoring board", "Scan to support a contestant",
         "Settings are not being saved"},
        {"繁體中文", 1, "歡迎使用計分板", "掃碼支持選手", "設定未能儲存到檔案"},
        // Today's texts, as they were.
        {"简体中文", 0, "欢迎使用记分板", "扫码支持选手",
         "设置未能保存到文件 (settings are not being saved)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QTest::mouseClick(language(c.button), Qt::LeftButton);
        ASSERT_TRUE(greetingShown()) << "a choice of language keeps the greeting";
        EXPECT_EQ(title(), QString::fromUtf8(c.title));
        EXPECT_TRUE(language(c.button)->isChecked());
        EXPECT_EQ(app->engine().boardValue(BoardSettingName::Language), c.stored);
        EXPECT_EQ(readBoardNumber(*store, BoardSettingName::Language), c.stored);
        bool captionFound = false;
        for (const QLabel* label : find("观众二维码")->findChildren<QLabel*>())
            captionFound = captionFound || label->text() == QString::fromUtf8(c.qrCaption);
        EXPECT_TRUE(captionFound);
        EXPECT_EQ(find<QLabel>("settingsWarning")->text(), QString::fromUtf8(c.warning));
    }
    // Then the operator's first action takes it away as before.
    leftPress(viewport(), cellCentre(2, 2));
    EXPECT_FALSE(greetingShown());
}

TEST_F(WelcomeInALanguage, ABoardThatStartsInEnglishGreetsInEnglish) {
    writeBoardValue(*store, BoardSettingName::Language, 2);
    store->flush();
    startAgain();
    window->showWelcome();
    ASSERT_TRUE(greetingShown());
    EXPECT_TRUE(language("English")->isChecked());
    EXPECT_EQ(title(), QStringLiteral("Welcome to the scoring board"));
    QString all;
    for (const QLabel* label : greeting()->findChildren<QLabel*>())
        all += label->text();
    for (const QChar c : all)
        EXPECT_LT(c.unicode(), 0x2E80) << "a Chinese character in: " << all.toStdString();
}
