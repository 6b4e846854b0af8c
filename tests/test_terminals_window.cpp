// The terminals' window on a real main window, over a fake set of links.
#include "board/qrcode.h"
#include "boardfixture.h"
#include "contest/columnmap.h"
#include "contest/judgenames.h"
#include "contest/judgesreport.h"
#include "contest/results.h"
#include "core/boardsettings.h"
#include "core/language.h"
#include "core/version.h"
#include "core/xlsxsheet.h"
#include "export/exports.h"
#include "export/judgesexport.h"
#include "operator/competitionsettingswindow.h"
#include "operator/linksheet.h"
#include "operator/operatordesk.h"
#include "operator/terminalswindow.h"
#include "terminals/web/boardview.h"
#include "terminals/web/pageroutes.h"
#include "terminals/web/snapshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace sb;
using Role = TerminalLink::Role;

namespace {

// Window texts are compared as QString made here from the source's UTF-8 literals, while cells and
// settings, which hold bytes in the board's own encoding, are compared with sbtest::g instead.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The text of a PDF as pdftotext reads it, without white space, so that an address wrapped on
// the sheet still reads whole.
QString pdfText(const QString& path) {
    QProcess pdftotext;
    // The dash makes pdftotext write to standard output, so no second file has to be read and
    // removed.
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // A function that returns a value cannot use ASSERT, so a missing program is reported here and
    // the empty text then fails the caller's checks as well.
    EXPECT_TRUE(pdftotext.waitForFinished()) << "pdftotext (poppler-utils) is needed";
    // Since all white space goes, a string looked for in the result must itself hold none: a foot
    // line printed as a name, a space and a version is found only as the two joined.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).remove(QRegularExpression("\\s"));
}

int pdfPages(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(pdfinfo.waitForFinished());
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    // When pdfinfo gives no page line the capture is empty and toInt returns 0, so a failed run
    // cannot pass for the one page the tests expect.
    return QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
}

// The links are made up; the audience's settings are the board's own, in its settings file.
class Terminals : public sbtest::BoardFixture, public TerminalLinks, public ContestObserver {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        links = {link(Role::Host, 0, "主持人", "host/h0st7oken"),
                 link(Role::Judge, 1, "甲", "judge/j1tok3n"),
                 link(Role::Judge, 2, "乙", "judge/j2tok3n"),
                 link(Role::Judge, 3, "丙", "judge/j3tok3n"),
                 link(Role::Audience, 0, "观众", "audience")};
        desk().setTerminalLinks(this);
        writeBoardNumber(*store, BoardSettingName::VoteInterval, 2500);
        writeBoardSwitch(*store, BoardSettingName::AudienceQr, true);
        app->engine().addObserver(this);
    }
    void TearDown() override {
        app->engine().removeObserver(this);
        BoardFixture::TearDown();
    }

    QList<TerminalLink> terminalLinks() const override { return links; }
    void renewLink(Role role, int judge) override {
        renewed.push_back({role, judge});
        for (TerminalLink& l : links)
            if (l.role == role && l.judge == judge)
                l.url.setPath(l.url.path() + "-new");
    }
    // What the window stored, as the engine tells it.
    void boardSettingStored(BoardSettingName name) override {
        if (name == BoardSettingName::VoteInterval)
            voteWrites.push_back(readBoardNumber(*store, name));
        if (name == BoardSettingName::AudienceQr)
            qrWrites.push_back(readBoardSwitch(*store, name));
    }

    // A link as the board lists it, in the words of its page's row.
    static TerminalLink link(Role role, int judge, const char* heading, const char* path) {
        // The whole string is parsed as one URL, so in "board?overlay=1" the part after the
        // question mark becomes the query and not a piece of the path.
        const QUrl url(QStringLiteral("http://192.168.1.10:23532/") + QLatin1String(path));
        // The first route whose path begins the given one and which lists at least one page is
        // used, with the first of its listed entries. An empty list is passed over, because
        // front() needs an element.
        for (const PageRoute& route : kPageRoutes)
            if (QByteArray("/" + QByteArray(path)).startsWith(route.path) &&
                !route.listed().empty()) {
                const TerminalLink listed =
                    terminalLink(route, route.listed().front(), judge, text(heading), url);
                // The role comes from the route, not from the caller, so a path that belongs to
                // another kind of terminal is caught here.
                EXPECT_EQ(listed.role, role) << path;
                return listed;
            }
        // The failure is recorded without stopping, and a plain link is returned so that the list
        // keeps its length and the row numbers still hold.
        ADD_FAILURE() << "no page at " << path;
        return {role, judge, text(heading), url};
    }

    // Opens the window from the panel's button.
    TerminalsWindow* openTerminals() {
        // The right press on the background brings up the panel that carries the button, so it
        // must come before the button is looked up.
        rightPress(window, background());
        auto* button = onPanel<QPushButton>("按钮_终端链接");
        EXPECT_TRUE(button && button->isEnabled());
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        // The result is null when no window opened, so callers assert on it before they use the
        // rows.
        return desk().terminalsWindow();
    }

    // Gives null, not a crash, when the window is not open or has no child of that type and name.
    template <typename T = QWidget> T* inWindow(const char* name) const {
        TerminalsWindow* w = desk().terminalsWindow();
        return w ? w->findChild<T*>(text(name)) : nullptr;
    }
    // Visibility is asked relative to the window, so a row counts even while the window itself is
    // hidden, and a row the window has put away does not.
    QList<QFrame*> rows() const {
        QList<QFrame*> shown;
        for (QFrame* row : desk().terminalsWindow()->findChildren<QFrame*>(text("终端链接行")))
            if (row->isVisibleTo(desk().terminalsWindow()))
                shown.append(row);
        return shown;
    }
    // The rows are collected anew at each call, so a label fetched after a refresh belongs to the
    // row as it is now. The index must be below the number of shown rows.
    template <typename T = QLabel> T* inRow(int row, const char* name) const {
        return rows().at(row)->findChild<T*>(text(name));
    }
    // An ASSERT in here leaves only this helper and the test runs on, so what follows a click
    // still has to check its effect.
    void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString message() const { return inWindow<QLabel>("终端消息")->text(); }

    QList<TerminalLink> links;
    std::vector<std::pair<Role, int>> renewed;
    // Both lists keep every write in order, so a test can see repeated or unwanted writes and not
    // just the last value.
    std::vector<int> voteWrites;
    std::vector<bool> qrWrites;
};

// The row's code encodes its address: it is the address's code at some whole scale.
void expectCodeOf(const QLabel* code, const QString& address) {
    const QImage shown = code->pixmap().toImage();
    const QImage one = qrCodeImage(address);
    ASSERT_FALSE(shown.isNull());
    ASSERT_FALSE(one.isNull());
    // The division finds the scale the window chose: a code 29 pixels wide that is shown 87 wide
    // gives 3. A width that is no whole multiple loses its remainder here and then fails the
    // comparison, because the sizes differ.
    const int scale = shown.width() / one.width();
    EXPECT_GE(scale, 2);
    // Both images go to the same grey format first, since a trip through a pixmap can change the
    // format and images of different formats do not compare equal.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_Grayscale8),
              qrCodeImage(address, scale).convertToFormat(QImage::Format_Grayscale8))
        << address.toStdString();
}

TEST_F(Terminals, ListsEveryLinkWithItsCodeHeadingAndSelectableAddress) {
    // These two share the role and the judge number 0, so only heading and address tell their rows
    // apart.
    links << link(Role::Display, 0, "直播叠加", "board?overlay=1")
          << link(Role::Display, 0, "直播字幕条", "overlay");
    TerminalsWindow* w = openTerminals();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), text("终端链接窗口"));
    EXPECT_EQ(w->windowTitle(), text("终端链接"));
    // This must stop the test when it fails, because the loop indexes the rows by the positions of
    // the links.
    ASSERT_EQ(rows().size(), links.size());
    for (int i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(i);
        const QString address = links[i].url.toString();
        EXPECT_EQ(inRow(i, "链接标题")->text(), links[i].heading);
        EXPECT_EQ(inRow(i, "链接地址")->text(), address);
        EXPECT_TRUE(inRow(i, "链接地址")->textInteractionFlags() & Qt::TextSelectableByMouse);
        expectCodeOf(inRow(i, "二维码"), address);
        // The host and the judges can be given a new link; the audience's and the board
        // pages' are public.
        EXPECT_EQ(inRow<QPushButton>(i, "按钮_更换链接")->isVisibleTo(w),
                  links[i].role == Role::Host || links[i].role == Role::Judge);
        // The confirming button is in the row from the start but hidden; it appears after a new
        // link has been asked for.
        EXPECT_FALSE(inRow<QWidget>(i, "按钮_确定更换")->isVisibleTo(w));
    }
    EXPECT_TRUE(inRow(2, "链接用途")->text().contains("2")) << "the judge's column";
}

TEST_F(Terminals, ANewLinkOnlyAfterConfirmingAndTheRowShowsIt) {
    ASSERT_NE(openTerminals(), nullptr);
    // Row 2 is judge 2. This first click must only bring up the two answers, confirm and cancel.
    click(inRow<QPushButton>(2, "按钮_更换链接"));
    EXPECT_TRUE(renewed.empty()) << "not before the operator confirms";
    click(inRow<QPushButton>(2, "按钮_取消更换"));
    EXPECT_FALSE(inRow<QWidget>(2, "按钮_确定更换")->isVisible());
    EXPECT_TRUE(renewed.empty());

    click(inRow<QPushButton>(2, "按钮_更换链接"));
    click(inRow<QPushButton>(2, "按钮_确定更换"));
    // One entry in all: neither the first request nor the cancelled one reached the access, and
    // the confirmed one reached it once.
    EXPECT_EQ(renewed, (std::vector<std::pair<Role, int>>{{Role::Judge, 2}}));
    const QString renewedAddress = text("http://192.168.1.10:23532/judge/j2tok3n-new");
    EXPECT_EQ(inRow(2, "链接地址")->text(), renewedAddress);
    // The code is checked along with the text, since a row that updated only its address would
    // still send a phone to the old link.
    expectCodeOf(inRow(2, "二维码"), renewedAddress);
    EXPECT_FALSE(inRow<QWidget>(2, "按钮_确定更换")->isVisible());
    EXPECT_TRUE(message().contains(text("乙"))) << message().toStdString();
    EXPECT_EQ(inRow(1, "链接地址")->text(), links[1].url.toString()) << "the others stay";

    click(inRow<QPushButton>(0, "按钮_更换链接"));
    click(inRow<QPushButton>(0, "按钮_确定更换"));
    // The host's link carries judge number 0, so role and number together name the link to renew.
    EXPECT_EQ(renewed.back(), (std::pair<Role, int>{Role::Host, 0}));
}

TEST_F(Terminals, ReadsTheLinksAgainWhenShownOrCalledUpAgain) {
    TerminalsWindow* w = openTerminals();
    ASSERT_NE(w, nullptr);
    links.insert(4, link(Role::Judge, 4, "丁", "judge/j4tok3n"));
    links[1].heading = text("王老师");
    QTest::mouseClick(onPanel<QPushButton>("按钮_终端链接"), Qt::LeftButton);
    EXPECT_EQ(desk().terminalsWindow(), w) << "brought to the front, not a second window";
    ASSERT_EQ(rows().size(), 6);
    EXPECT_EQ(inRow(1, "链接标题")->text(), text("王老师"));
    EXPECT_EQ(inRow(4, "链接标题")->text(), text("丁"));

    w->hide();
    links.remove(1, 3);
    writeBoardNumber(*store, BoardSettingName::VoteInterval, 0);
    w->show();
    ASSERT_EQ(rows().size(), 3);
    EXPECT_EQ(inRow(1, "链接标题")->text(), text("丁"));
    EXPECT_EQ(inWindow<QDoubleSpinBox>("观众投票间隔")->value(), 0.0);
    EXPECT_TRUE(voteWrites.empty()) << "showing what the file holds writes nothing";
}

TEST_F(Terminals, TheAudienceSettingsWriteThroughTheEngine) {
    ASSERT_NE(openTerminals(), nullptr);
    auto* interval = inWindow<QDoubleSpinBox>("观众投票间隔");
    auto* qr = inWindow<QCheckBox>("显示观众二维码");
    ASSERT_TRUE(interval && qr);
    EXPECT_EQ(interval->value(), 2.5);
    EXPECT_TRUE(qr->isChecked());
    EXPECT_EQ(qr->text(), text("在记分板角落显示观众二维码"));
    EXPECT_TRUE(voteWrites.empty() && qrWrites.empty()) << "opening writes nothing";

    const struct {
        double shown;
        int ms;
    } cases[] = {{0.5, 500}, {0, 0}, {60, 60000}, {1.2, 1200}, {75, 60000}};
    for (const auto& c : cases) {
        interval->setValue(c.shown);
        EXPECT_EQ(voteWrites.back(), c.ms) << c.shown;
    }
    // A typed value is written once, when it is complete.
    voteWrites.clear();
    QLineEdit* edit = interval->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, "12.5");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(voteWrites, std::vector<int>{12500});

    click(qr);
    click(qr);
    EXPECT_EQ(qrWrites, (std::vector<bool>{false, true}));
}

// When the audience's pages show the standings, and how long /overlay reveals a computation:
// competition settings, stored through the engine as every change is, and in effect at once.
TEST_F(Terminals, TheStandingsAndTheRevealAreCompetitionSettingsInEffectAtOnce) {
    ASSERT_NE(openTerminals(), nullptr);
    auto* standings = inWindow<QComboBox>("观众端显示排名");
    auto* reveal = inWindow<QSpinBox>("揭晓显示秒数");
    ASSERT_TRUE(standings && reveal);
    EXPECT_EQ(standings->currentIndex(), 0) << "off on a new board";
    EXPECT_EQ(reveal->value(), 8);
    // The keys are taken from the settings' members, so what is read below is the stored value
    // itself and not what the window shows.
    const SettingKey standingsKey =
        competitionSetting(&CompetitionSettings::audienceStandings).key();
    const SettingKey revealKey = competitionSetting(&CompetitionSettings::revealSeconds).key();
    EXPECT_EQ(standingsKey.name, sbtest::g("观众端显示排名"));

    // The board starts at index 0, so the cases begin at 2 and end at 0 to make each choice a real
    // change. That gives three recorded changes.
    const struct {
        int index;
        AudienceStandings mode;
        const char* stored;
    } cases[] = {{2, AudienceStandings::AtRoundEnd, "2"},
                 {1, AudienceStandings::AfterEachCompute, "1"},
                 {0, AudienceStandings::Off, "0"}};
    for (const auto& c : cases) {
        standings->setCurrentIndex(c.index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand.
        emit standings->activated(c.index); // as a choice from the list
        EXPECT_EQ(read(standingsKey), c.stored);
        EXPECT_EQ(audienceStandingsOf(contest().settings), c.mode) << "with no layout";
    }
    reveal->setValue(15);
    EXPECT_EQ(read(revealKey), "15");
    EXPECT_EQ(revealSecondsOf(contest().settings), 15);

    // Each is a change of the record, the operator's.
    int recorded = 0;
    // The filter keeps changes of the settings made by the operator, then counts their effects on
    // either of the two keys. An effect recorded under another source would be missed and the
    // total would fall short.
    for (const RecordedChange& c : app->record().changesNewestFirst())
        if (c.kind == QLatin1String("settings") && c.source == QLatin1String("operator"))
            for (const KeyEffect& e : c.effects)
                recorded += e.name == standingsKey.name || e.name == revealKey.name;
    // Three choices of the standings and one new number of seconds.
    EXPECT_EQ(recorded, 4);

    // Set elsewhere (the host console), the window shows it.
    app->engine().apply(SetAudienceStandings{2});
    // Lets a queued update reach the window before its box is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(standings->currentIndex(), 2);

    // The competition settings window stores its own settings over what is stored, not over
    // what it read when it opened.
    rightPress(window->titleBox());
    auto* open = onPanel<QPushButton>("按钮_标题字体设置2");
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_NE(desk().competitionSettingsWindow(), nullptr);
    // The settings window is already open and was opened while 2 was stored. Changing the value to
    // 1 now makes any copy it took on opening out of date.
    standings->setCurrentIndex(1);
    emit standings->activated(1);
    auto* maxMark = desk().competitionSettingsWindow()->findChild<QLineEdit*>(text("编辑框4"));
    ASSERT_NE(maxMark, nullptr);
    maxMark->selectAll();
    // Editing one field makes the settings window store. If it wrote everything it had read on
    // opening, the standings would go back to 2; the last check expects the 1 to survive.
    QTest::keyClicks(maxMark, "20");
    EXPECT_EQ(read(keys::maxMark()), "20");
    EXPECT_EQ(read(standingsKey), "1");
}

TEST_F(Terminals, PrintsOneSheetWithEveryHeadingAddressAndCode) {
    ASSERT_NE(openTerminals(), nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("links.pdf");
    // The answer must be set before the click, because the question for a path comes up while the
    // click is being handled.
    ChooserScript::answerNextSavePath(path);
    click(inWindow<QPushButton>("按钮_打印链接单"));
    EXPECT_TRUE(message().contains(path)) << message().toStdString();
    EXPECT_EQ(pdfPages(path), 1);
    const QString sheet = pdfText(path);
    for (const TerminalLink& l : links) {
        EXPECT_TRUE(sheet.contains(l.heading)) << l.heading.toStdString();
        EXPECT_TRUE(sheet.contains(l.url.toString())) << l.url.toString().toStdString();
    }

    // The folder "gone" does not exist, so the file cannot be created. The window must say so, and
    // must not create the folder and the file on its own.
    ChooserScript::answerNextSavePath(dir.filePath("gone/links.pdf"));
    click(inWindow<QPushButton>("按钮_打印链接单"));
    EXPECT_TRUE(message().contains(text("未能保存"))) << message().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("gone/links.pdf")));
}

TEST(LinkSheet, FifteenJudgesStillFitOnePage) {
    QList<TerminalLink> many{{Role::Host, 0, text("主持人"), QUrl("http://10.0.0.1:23532/host/a")}};
    // With the host and the audience this makes 17 cards. The long addresses matter too: they are
    // the ones likely to wrap and so take more height than short ones.
    for (int j = 1; j <= 15; ++j)
        many.append(
            {Role::Judge, j, text("评委%1").arg(j),
             QUrl(QStringLiteral("http://10.0.0.1:23532/judge/3b9f0c7e21d84a65%1").arg(j))});
    many.append({Role::Audience, 0, text("观众"), QUrl("http://10.0.0.1:23532/audience")});
    QTemporaryDir dir;
    const QString path = dir.filePath("links.pdf");
    QString error;
    ASSERT_TRUE(writeLinkSheetPdf(many, path, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(path), 1);
    // The text has lost its white space, so wrapped addresses can be found whole and the foot of
    // the page reads as the name directly followed by the version.
    const QString sheet = pdfText(path);
    for (const TerminalLink& l : many)
        EXPECT_TRUE(sheet.contains(l.url.toString())) << l.url.toString().toStdString();
    // The board's version at the foot of the page, below the last card.
    EXPECT_TRUE(sheet.endsWith(QStringLiteral("scoreboard") + QLatin1String(kVersion)))
        << sheet.right(40).toStdString();
}

TEST_F(Terminals, WithoutLinksThePanelsButtonIsDisabled) {
    desk().setTerminalLinks(nullptr);
    rightPress(window, background());
    auto* button = onPanel<QPushButton>("按钮_终端链接");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(192, 192, 192));
    EXPECT_EQ(button->text(), text("终端链接"));
    desk().openTerminalsWindow();
    EXPECT_EQ(desk().terminalsWindow(), nullptr);
}

} // namespace

namespace {

// Links for judges with these headings, as a board's judge columns give them.
QList<TerminalLink> judgesHeaded(const std::vector<const char*>& headings) {
    // The host goes first, so that judge j + 1 for heading j ends up in the row of the same
    // number.
    QList<TerminalLink> out{{Role::Host, 0, text("主持人"), QUrl("http://10.0.0.1/host/x")}};
    for (size_t j = 0; j < headings.size(); ++j)
        out.append({Role::Judge, static_cast<int>(j + 1), text(headings[j]),
                    QUrl(QStringLiteral("http://10.0.0.1/judge/t%1").arg(j + 1))});
    out.append({Role::Audience, 0, text("观众"), QUrl("http://10.0.0.1/audience")});
    return out;
}

} // namespace

TEST_F(Terminals, WarnsOfJudgeColumnsTheUdpTerminalsCannotTellApartAndGivesTheOrder) {
    // The first judge stands at index 0 of both lists. A number in the warned list is the judge
    // column that shares the name: in "two with one name" judges 2 and 3 match, so judge 2 is
    // warned of 3 and judge 3 of 2.
    const struct {
        const char* name;
        std::vector<const char*> headings;
        std::vector<const char*> warned; // per judge: "" none, "empty", or the other column
        // Whether the advice on the order of setting up is shown. It goes with a missing name; two
        // judges with the same name get their warnings without it.
        bool order;
    } cases[] = {
        {"every judge named apart", {"甲", "乙", "丙"}, {"", "", ""}, false},
        {"a new board: nobody named", {"", "", ""}, {"empty", "empty", "empty"}, true},
        {"one unnamed", {"甲", "", "丙"}, {"", "empty", ""}, true},
        {"a blank name is no name", {"甲", "  ", "丙"}, {"", "empty", ""}, true},
        {"two with one name", {"甲", "丙", "丙"}, {"", "3", "2"}, false},
        {"names differing only in case are apart", {"Li", "li", "LI"}, {"", "", ""}, false},
        {"ideographic spaces are no name", {"甲", "　　", "丙"}, {"", "empty", ""}, true},
        {"one name on the wire, whichever colon", {"甲:乙", "丙", "甲：乙"}, {"3", "", "1"}, false},
        {"Chinese names alike in sound are apart", {"王", "汪", "王"}, {"3", "", "1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        links = judgesHeaded(c.headings);
        TerminalsWindow* w = openTerminals();
        ASSERT_NE(w, nullptr);
        // Makes the rows follow the links of this case, whatever the window read when it opened.
        w->refresh();
        ASSERT_EQ(rows().size(), links.size());
        for (int i = 0; i < links.size(); ++i) {
            QLabel* warning = inRow(i, "标题警告");
            ASSERT_NE(warning, nullptr);
            const bool judge = links[i].role == Role::Judge;
            // Row 0 is the host, so judge row i takes entry i - 1. The host's and the audience's
            // rows expect no warning.
            const QString expected = judge ? text(c.warned[static_cast<size_t>(i - 1)]) : QString();
            SCOPED_TRACE(links[i].heading.toStdString());
            EXPECT_EQ(warning->isVisibleTo(w), !expected.isEmpty());
            const QString said = warning->text();
            if (expected == QLatin1String("empty")) {
                EXPECT_TRUE(said.contains(text("没有评委姓名"))) << said.toStdString();
            } else if (!expected.isEmpty()) {
                EXPECT_TRUE(said.contains(text("第 %1 列").arg(expected))) << said.toStdString();
            }
            if (!expected.isEmpty()) {
                EXPECT_TRUE(said.contains(QStringLiteral("UDP")));
            }
        }
        QLabel* order = inWindow<QLabel>("设置顺序");
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->isVisibleTo(w), c.order);
        // Settings, judges' names, contestants, then links: in that order.
        const QString said = order->text();
        // Each search begins just after the last hit, so a step that is missing gives -1 and one
        // that stands too early is not found in its turn; both fail the comparison. Starting at -1
        // makes the first search begin at 0.
        qsizetype at = -1;
        for (const char* step : {"参赛队设置", "评委姓名", "选手", "链接"}) {
            const qsizetype next = said.indexOf(text(step), at + 1);
            EXPECT_GT(next, at) << step;
            at = next;
        }
        w->close();
        // Runs the pending deletes before the next case, so that it does not find the window of
        // this one.
        flushDeletes();
    }
}

TEST_F(Terminals, TheHostConsoleWarnsOfTheSameJudgesAsThisWindow) {
    const std::vector<const char*> cases[] = {
        {"甲", "乙", "丙"}, {"", "乙", "丙"},          {"甲", "  ", "丙"}, {"甲", "　　", "丙"},
        {"甲", "\t", "丙"}, {"甲:乙", "丙", "甲：乙"}, {"王", "汪", "王"}, {"Li", "li", "LI"},
    };
    const int judges = contest().judges(); // a new board's: those after the cases have no name
    for (const auto& headings : cases) {
        SCOPED_TRACE(headings[0] + std::string(" ") + headings[1] + " " + headings[2]);
        // The names go into row 1 of the board through the engine, because the host console's
        // snapshot is made from the contest and not from the links.
        for (size_t j = 0; j < headings.size(); ++j)
            app->engine().editCell(1, BoardColumns::judge(int(j) + 1), sbtest::g(headings[j]));
        // The links carry the headings as the board gives them.
        links = {link(Role::Host, 0, "主持人", "host/h0st7oken")};
        // The window reads links, so the same cells are decoded into headings. Both sides then
        // judge the same names, and every judge of the board gets a row.
        for (int j = 1; j <= judges; ++j)
            links.append({Role::Judge, j,
                          gbk::decode(contest().cell(1, BoardColumns::judge(j)).text),
                          QUrl(QStringLiteral("http://192.168.1.10:23532/judge/t%1").arg(j))});
        TerminalsWindow* w = openTerminals();
        ASSERT_NE(w, nullptr);
        w->refresh();
        // Judge numbers in rising order, the form in which the snapshot lists them, so the two
        // arrays can be compared directly.
        QJsonArray warnedHere;
        for (int i = 1; i <= judges; ++i)
            if (inRow(i, "标题警告")->isVisibleTo(w))
                warnedHere.append(i);
        const QJsonArray onConsole =
            hostSnapshot(contest(), {}, {}).value(QStringLiteral("indistinctJudges")).toArray();
        EXPECT_EQ(onConsole, warnedHere)
            << QJsonDocument(onConsole).toJson(QJsonDocument::Compact).toStdString() << " / "
            << QJsonDocument(warnedHere).toJson(QJsonDocument::Compact).toStdString();
        // Only three judges were given names, so the rest must be warned of. This keeps two empty
        // lists from counting as agreement.
        EXPECT_GE(warnedHere.size(), judges - 3) << "the judges without a name";
        w->close();
        flushDeletes();
    }
}

namespace {

// A board of three judges and two contestants, the first marked by all three.
class JudgeNames : public Terminals {
  protected:
    QByteArray initialFile() const override {
        return sbtest::g("[表头参数]\r\n全评委数=3\r\n全参赛队数=3\r\n显示数值2OOXX1=张三\r\n"
                         "显示数值3OOXX1=李四\r\n显示数值2OOXX3=9\r\n显示数值2OOXX4=8\r\n"
                         "显示数值2OOXX5=7\r\n");
    }
};

// pdftotext -layout: the text of the first page.
QString firstPdfPage(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-l"),
                                                  QStringLiteral("1"), path, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished()) << "pdftotext (poppler-utils) is needed";
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A written CSV sheet's rows; its fields here hold no quote, comma or line break.
QList<QStringList> csvRows(const QString& path) {
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(sbtest::readFile(path).mid(3))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.append(line.split(u','));
    return rows;
}

} // namespace

// One table of headings through every output that names a judge, the windows open and the
// contest under way: each must call every judge alike. The history is not among them: a change
// knows the heading it came under, not whether another judge had the same one.
TEST_F(JudgeNames, EveryWindowPageExportAndSheetCallsEachJudgeAlike) {
    const struct {
        const char* what;
        std::array<const char*, 3> headings;
        std::array<const char*, 3> names;
    } cases[] = {
        {"a new board's empty headings", {"", "", ""}, {"评委1", "评委2", "评委3"}},
        {"spaces only: ASCII, ideographic, mixed with a tab",
         {"  ", "　　", " \t　"},
         {"评委1", "评委2", "评委3"}},
        {"two equal headings name neither", {"甲", "乙", "甲"}, {"评委1", "乙", "评委3"}},
        {"equal as they go on the wire", {"甲:乙", "丙", "甲：乙"}, {"评委1", "丙", "评委3"}},
        {"a name between the unnamed", {"", "乙", "  "}, {"评委1", "乙", "评委3"}},
        {"three names", {"甲", "乙", "丙"}, {"甲", "乙", "丙"}},
    };
    const PageRoute& judgePage =
        *std::find_if(std::begin(kPageRoutes), std::end(kPageRoutes),
                      [](const PageRoute& r) { return r.access == PageAccess::JudgeToken; });
    app->engine().apply(SelectContestant{1});
    TerminalsWindow* w = openTerminals();
    ASSERT_NE(w, nullptr);
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int j = 1; j <= 3; ++j)
            app->engine().editCell(1, BoardColumns::judge(j), sbtest::g(c.headings[j - 1]));
        QStringList expected;
        for (const char* name : c.names)
            expected << text(name);
        std::vector<std::pair<const char*, QStringList>> outputs;
        const auto add = [&outputs](const char* output) -> QStringList& {
            return outputs.emplace_back(output, QStringList()).second;
        };

        // The links carry the headings as the board gives them.
        links = {link(Role::Host, 0, "主持人", "host/h0st7oken")};
        for (int j = 1; j <= 3; ++j)
            links.append(
                terminalLink(judgePage, judgePage.listed().front(), j,
                             gbk::decode(contest().cell(1, BoardColumns::judge(j)).text),
                             QUrl(QStringLiteral("http://192.168.1.10:23532/judge/t%1").arg(j))));
        links.append(link(Role::Audience, 0, "观众", "audience"));
        w->refresh();
        QStringList& window = add("terminals window");
        for (int j = 1; j <= 3; ++j)
            window << inRow(j, "链接标题")->text();

        // The cards in rows of two: a line of their headings over a line of their purposes.
        const QString linkSheet = dir.filePath(QStringLiteral("links.pdf"));
        ASSERT_TRUE(writeLinkSheetPdf(links, linkSheet, nullptr));
        const QStringList lines = firstPdfPage(linkSheet).split(u'\n');
        const QRegularExpression apart(QStringLiteral("\\s{2,}"));
        const QRegularExpression judgesPurpose(text("^评委打分 · 第 (\\d+) 列"));
        QStringList& sheet = add("link sheet");
        for (int j = 1; j <= 3; ++j)
            sheet << text("(no card)");
        for (qsizetype l = 1; l < lines.size(); ++l) {
            const QStringList purposes = lines[l].trimmed().split(apart, Qt::SkipEmptyParts);
            const QStringList headings = lines[l - 1].trimmed().split(apart, Qt::SkipEmptyParts);
            for (qsizetype k = 0; k < purposes.size(); ++k)
                if (const auto m = judgesPurpose.match(purposes[k]); m.hasMatch())
                    sheet[m.captured(1).toInt() - 1] =
                        headings.size() == purposes.size() ? headings[k] : lines[l - 1];
        }

        const QJsonObject host = hostSnapshot(contest(), {}, {});
        QStringList& console = add("host console");
        for (const QJsonValue judge : host.value(QStringLiteral("judges")).toArray())
            console << judge.toObject().value(QStringLiteral("name")).toString();
        QStringList& pads = add("judges' pads");
        for (int j = 1; j <= 3; ++j)
            pads << judgeSnapshot(contest(), {}, j).value(QStringLiteral("judgeName")).toString();
        const QJsonObject current =
            viewerSnapshot(BoardView{}, contest(), {}).value(QStringLiteral("current")).toObject();
        QStringList& lowerThird = add("board page's lower third");
        for (const QJsonValue mark : current.value(QStringLiteral("marks")).toArray())
            lowerThird << mark.toObject().value(QStringLiteral("name")).toString();

        const QList<RoundResult> rounds{resultsOf(contest(), 1, sbtest::g("初赛"))};
        const QString csv = dir.filePath(QStringLiteral("results.csv"));
        ASSERT_TRUE(writeResultsCsv(rounds, csv, nullptr));
        // A mark's cell names its judge, unless its column's heading does.
        const QList<QStringList> csvSheet = csvRows(csv);
        ASSERT_GE(csvSheet.size(), 2);
        QStringList& csvNames = add("results CSV");
        for (int j = 0; j < 3; ++j) {
            const QString& cell = csvSheet[1].value(4 + j);
            csvNames << (cell.contains(text("：")) ? cell.section(text("："), 0, 0)
                                                   : csvSheet[0].value(4 + j));
        }

        const QString xlsx = dir.filePath(QStringLiteral("results.xlsx"));
        ASSERT_TRUE(writeResultsXlsx(rounds, {}, xlsx, nullptr));
        QString error;
        const std::optional<SheetRows> book = readFirstSheet(sbtest::readFile(xlsx), &error);
        ASSERT_TRUE(book) << error.toStdString();
        add("results workbook") = book->rows.value(0).mid(4, 3);

        // The sheet lists the judges under the title: 评委： 1 name 2 name 3 name.
        const QString pdf = dir.filePath(QStringLiteral("results.pdf"));
        ASSERT_TRUE(writeResultsPdf(rounds, pdf, nullptr));
        QStringList& resultSheet = add("results sheet");
        for (int j = 1; j <= 3; ++j)
            resultSheet << text("(not listed)");
        for (const QString& line : firstPdfPage(pdf).split(u'\n'))
            if (line.trimmed().startsWith(text("评委："))) {
                const QRegularExpression listed(QStringLiteral("(\\d+)\\s*([^\\d\\s]\\S*)"));
                for (auto m = listed.globalMatch(line.trimmed().mid(3)); m.hasNext();) {
                    const QRegularExpressionMatch judge = m.next();
                    if (const int n = judge.captured(1).toInt(); n >= 1 && n <= 3)
                        resultSheet[n - 1] = judge.captured(2);
                }
            }

        const QList<JudgesReport> reports = judgesReportsOf(rounds);
        ASSERT_EQ(reports.size(), 1);
        QStringList& report = add("judges' report");
        for (const JudgeFigures& judge : reports[0].judges)
            report << gbk::decode(judge.name);
        const QString judgesCsv = dir.filePath(QStringLiteral("judges.csv"));
        ASSERT_TRUE(writeJudgesCsv(reports, judgesCsv, nullptr));
        QStringList& reportCsv = add("judges' report CSV");
        for (const QStringList& row : csvRows(judgesCsv).mid(1))
            reportCsv << row.value(2);

        for (const auto& [output, names] : outputs)
            EXPECT_EQ(names.join(u'|').toStdString(), expected.join(u'|').toStdString()) << output;
    }
}

TEST_F(Terminals, ANameTypedIntoTheHeadingRowClearsItsWarningWhileTheWindowIsOpen) {
    links = judgesHeaded({"", "乙"});
    TerminalsWindow* w = openTerminals();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(inRow(1, "标题警告")->isVisibleTo(w));
    ASSERT_TRUE(inWindow<QLabel>("设置顺序")->isVisibleTo(w));
    // The operator names judge 1 on the board, the window still open.
    links = judgesHeaded({"甲", "乙"});
    // The grid counts from 0 and the contest from 1, so index (0, 2) is the cell (1, 3) checked
    // below, the first judge's name.
    window->table()->setCurrentIndex(window->grid().index(0, 2));
    ASSERT_TRUE(typeIntoCursorCell(text("甲")));
    ASSERT_EQ(contest().cell(1, 3).text, sbtest::g("甲"));
    // The window may follow the edit a little later, so this waits for the warning to go before
    // the other two checks look.
    EXPECT_TRUE(sbtest::waitUntil([&] { return !inRow(1, "标题警告")->isVisibleTo(w); }));
    EXPECT_FALSE(inWindow<QLabel>("设置顺序")->isVisibleTo(w));
    EXPECT_EQ(inRow(1, "链接标题")->text(), text("甲"));
}

namespace {

// A board started on a hall's settings file that holds the board's own section already.
class BoardOwnSettings : public sbtest::BoardFixture {
  protected:
    // Builds a complete settings file with CRLF line ends in the board's encoding. The section
    // under test comes last, so a case can leave it empty and still have a valid file.
    static QByteArray fileWith(const char* section) {
        return sbtest::g(
                   "[表头参数]\r\n全评委数=2\r\n显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n"
                   "显示数值4OOXX1=王五\r\n[scoreboard]\r\n") +
               sbtest::g(section);
    }
    // Starts the board again on this file and opens its terminals window from the panel.
    void startOn(const QByteArray& file) {
        // The file must be in place before the board starts again, since it is read at the start.
        settings.write(file);
        startAgain();
        rightPress(window, background());
        auto* button = onPanel<QPushButton>("按钮_终端链接");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_NE(desk().terminalsWindow(), nullptr);
        // Looked up after each start: the widgets found before belong to the window of the earlier
        // run.
        interval = desk().terminalsWindow()->findChild<QDoubleSpinBox*>(text("观众投票间隔"));
        qr = desk().terminalsWindow()->findChild<QCheckBox*>(text("显示观众二维码"));
        ASSERT_TRUE(interval && qr);
    }
    QByteArray saved() {
        // Changes reach the file through the engine's mirror, so it is flushed first; otherwise
        // the bytes read could be older than the last change.
        app->engine().flushMirror();
        return settings.read();
    }
    QDoubleSpinBox* interval = nullptr;
    QCheckBox* qr = nullptr;
};

} // namespace

TEST_F(BoardOwnSettings, AHallsSectionIsReadAsItStandsAndWrittenBackByteForByte) {
    const QByteArray file = fileWith("screen=投影仪 2\r\nvoteInterval=2500\r\naudienceQr=1\r\n"
                                     "currentContestant=3\r\nmarkingClosed=0\r\n");
    startOn(file);
    EXPECT_EQ(interval->value(), 2.5);
    EXPECT_TRUE(qr->isChecked());
    EXPECT_EQ(contest().currentRow, 3);
    // Equal bytes mean that neither the start nor opening the window rewrote the file, including
    // its screen entry and the order of its keys.
    EXPECT_EQ(saved(), file) << "starting writes nothing";

    interval->setValue(4);
    EXPECT_TRUE(saved().contains("\r\nvoteInterval=4000\r\n"));
    QTest::mouseClick(qr, Qt::LeftButton);
    EXPECT_TRUE(saved().contains("\r\naudienceQr=0\r\n"));
    // Both settings return to their first values, so the file must return to its first bytes: each
    // write replaces one value in place and leaves the other lines alone.
    interval->setValue(2.5);
    QTest::mouseClick(qr, Qt::LeftButton);
    EXPECT_EQ(saved(), file);

    startOn(saved());
    EXPECT_EQ(interval->value(), 2.5);
    EXPECT_TRUE(qr->isChecked());
    EXPECT_EQ(contest().currentRow, 3);
}

TEST_F(BoardOwnSettings, ValuesTheBoardCannotUseAreTakenAsTheyAlwaysWere) {
    // Numbers are taken from the digits a value begins with: "1500ms" is 1.5 seconds, "2nd" is
    // contestant 2, "01" is on and "1x" is closed. Text without leading digits, an empty value and
    // a negative number give 0. A key that is absent differs from an empty one: the interval is
    // then 1 second and the contestant 1.
    const struct {
        const char* section;
        double interval; // seconds, as the window shows it
        bool qr;
        int contestant; // 0: nobody is being scored
        bool closed;
    } cases[] = {
        {"", 1, false, 1, false}, // no keys: the defaults
        {"voteInterval=abc\r\naudienceQr=yes\r\ncurrentContestant=x\r\nmarkingClosed=on\r\n", 0,
         false, 0, false},
        {"voteInterval=-500\r\naudienceQr=2\r\ncurrentContestant=-1\r\nmarkingClosed=2\r\n", 0,
         false, 0, false},
        {"voteInterval=1500ms\r\naudienceQr=01\r\ncurrentContestant=2nd\r\nmarkingClosed=1x\r\n",
         1.5, true, 2, true},
        {"voteInterval=\r\naudienceQr=\r\ncurrentContestant=\r\nmarkingClosed=\r\n", 0, false, 0,
         false},
        {"voteInterval=99999999999\r\ncurrentContestant=11\r\n", 60, false, 0, false},
    };
    // The last case tests the upper ends: 99999999999 milliseconds is held to 60 seconds, while
    // contestant 11 is not held to the nearest one but means that nobody is being scored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const QByteArray file = fileWith(c.section);
        startOn(file);
        EXPECT_EQ(interval->value(), c.interval);
        EXPECT_EQ(qr->isChecked(), c.qr);
        EXPECT_EQ(contest().currentRow, c.contestant);
        EXPECT_EQ(contest().markingClosed, c.closed);
        EXPECT_EQ(saved(), file) << "a value the board cannot use is left as it is";
    }
}

// The language chosen in the terminals window speaks at once on the board, and the settings
// file keeps it for the next start.
TEST_F(Terminals, TheLanguageChosenHereSpeaksAtOnceOnTheBoard) {
    ASSERT_NE(openTerminals(), nullptr);
    auto* language = inWindow<QComboBox>("界面语言");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->currentIndex(), 0);
    // As the operator picks one from the list.
    const auto choose = [language](int index) {
        language->setCurrentIndex(index);
        emit language->activated(index);
    };
    const auto warning = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        return window->findChild<QLabel*>(QStringLiteral("settingsWarning"))->text();
    };
    choose(2);
    EXPECT_EQ(app->engine().boardValue(BoardSettingName::Language), 2);
    EXPECT_EQ(warning(), QStringLiteral("Settings are not being saved"));
    choose(1);
    EXPECT_EQ(warning(), QString::fromUtf8("設定未能儲存到檔案"));
    choose(0);
    EXPECT_EQ(warning(), QString::fromUtf8("设置未能保存到文件 (settings are not being saved)"));
    choose(2);
    startAgain();
    EXPECT_EQ(warning(), QStringLiteral("Settings are not being saved")) << "at the next start";
    loadLanguage(BoardLanguage::SimplifiedChinese);
}
