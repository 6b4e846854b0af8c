// Every operator's window open on a real main window, read for what a person sees in it: in
// Simplified Chinese its texts are the board's own as they always were, and in English and in
// Traditional Chinese no Simplified-only character is left and every text fits its widget.
#include "boardfixture.h"
#include "core/boardsettings.h"
#include "core/language.h"
#include "operator/choosers.h"
#include "operator/competitionsettingswindow.h"
#include "operator/importwindow.h"
#include "operator/operatordesk.h"
#include "operator/terminalswindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <map>

using namespace sb;
using Role = TerminalLink::Role;

namespace {

// A text a person reads, where it was found: the window, the widget and which of its texts.
struct ShownText {
    QString window, widget, what, text;
    QString line() const {
        QString shown = text;
        shown.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
        return window + u'\t' + widget + u'\t' + what + u'\t' + shown;
    }
};

QString widgetName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Qt's own font dialog inside the font chooser, and a dialog's standard buttons, speak Qt's
// translations, and the font dialog lists the computer's fonts by their own names: none of
// them is the board's text.
bool qtsOwn(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QFontDialog*>(p) || qobject_cast<const QDialogButtonBox*>(p))
            return true;
    return false;
}

// Every text of the window and its widgets, in the order they were made.
QList<ShownText> textsOf(QWidget* window) {
    QList<ShownText> texts;
    const QString name = widgetName(window);
    auto add = [&](const QWidget* w, const char* what, const QString& text) {
        if (!text.isEmpty())
            texts.append({name, widgetName(w), QString::fromLatin1(what), text});
    };
    add(window, "title", window->windowTitle());
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (qtsOwn(w))
            continue;
        add(w, "toolTip", w->toolTip());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, "text", button->text());
        else if (auto* label = qobject_cast<QLabel*>(w))
            add(w, "text", label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(w, "title", group->title());
        else if (auto* list = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                add(w, "item", list->itemText(i));
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            add(w, "special", spin->specialValueText());
            if (auto* whole = qobject_cast<QSpinBox*>(w))
                add(w, "suffix", whole->suffix());
            else if (auto* seconds = qobject_cast<QDoubleSpinBox*>(w))
                add(w, "suffix", seconds->suffix());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, "placeholder", edit->placeholderText());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            add(w, "text", plain->toPlainText());
        else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "tab", tabs->tabText(i));
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem* heading = table->horizontalHeaderItem(c))
                    add(w, "heading", heading->text());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        add(w, "cell", item->text());
        }
    }
    return texts;
}

// The board's own operator windows, on a contest whose data (names, units, headings) reads the
// same in both scripts of Chinese, so that whatever is Simplified in a window is the board's.
class WindowLanguages : public sbtest::BoardFixture, public TerminalLinks {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        prepareDesk();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        BoardFixture::TearDown();
        // The next test's strings are the source's again.
        loadLanguage(BoardLanguage::SimplifiedChinese);
    }
    // The first start's greeting, up in the middle of the board.
    QWidget* greeting() {
        window->showWelcome();
        QWidget* shown = find("欢迎提示");
        EXPECT_TRUE(shown && shown->isVisible());
        return shown;
    }
    void prepareDesk() {
        desk().setTerminalLinks(this);
        desk().setHistory({[] { return QList<RecordedChange>{}; },
                           [](qint64) { return QString(); },
                           [] { return QList<RoundResult>{}; },
                           {}});
    }
    // A board that starts in the language, as the settings file says.
    void startIn(BoardLanguage language) {
        writeBoardNumber(*store, BoardSettingName::Language, static_cast<int32_t>(language));
        ASSERT_TRUE(store->flush());
        startAgain();
        prepareDesk();
    }
    // The operator chooses the language in the open terminals window; the windows change as
    // soon as the events of the change are delivered.
    void chooseInTerminalsWindow(BoardLanguage language) {
        auto* list = desk().terminalsWindow()->findChild<QComboBox*>(QString::fromUtf8("界面语言"));
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(static_cast<int>(language));
        emit list->activated(static_cast<int>(language));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QStringList linesOf(const QList<QWidget*>& windows) {
        QStringList lines;
        for (QWidget* w : windows)
            for (const ShownText& t : textsOf(w))
                lines << t.line();
        return lines;
    }

    QList<TerminalLink> terminalLinks() const override {
        const QUrl base(QStringLiteral("http://10.23.0.1:23532/"));
        return {{Role::Host, 0, QStringLiteral("Host"), base.resolved(QUrl("host/h0st")), {}},
                {Role::Judge, 1, QString::fromUtf8("王一"), base.resolved(QUrl("judge/j1")), {}},
                {Role::Judge, 2, QString(), base.resolved(QUrl("judge/j2")), {}, "J2"},
                {Role::Audience, 0, QStringLiteral("Audience"), base.resolved(QUrl("audience"))}};
    }
    void renewLink(Role, int) override {}

    // Every window an operator opens, the way the operator opens them.
    QList<QWidget*> openEveryWindow() {
        // The import closes the format panel, and the panel the windows it opened.
        const QString list = folder.filePath(QStringLiteral("list.csv"));
        QFile file(list);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1,王一,中山\n2,林木,\n");
        file.close();
        ChooserScript::answerNextOpenPath(list);
        desk().openImportWindow();
        // The import reads the list on a thread of its own.
        EXPECT_TRUE(sbtest::waitUntil(
            [this] { return desk().importWindow() && !desk().importWindow()->reading(); }));
        desk().openHistoryWindow();
        desk().openTerminalsWindow();
        desk().openFormatWindow(111, 4);
        desk().openCompetitionSettings();
        desk().openAlignmentWindow();
        CompetitionSettingsWindow* settings = desk().competitionSettingsWindow();
        if (auto* sheet = settings->findChild<QPushButton*>(QString::fromUtf8("按钮_评分细则")))
            sheet->click();
        // The main window owns it, as it owns the format panel that opens it.
        fonts = new FontChooserDialog(FontChoice{}, window);
        fonts->show();
        // Laid out as the operator sees them, once the layouts' requests are delivered.
        QCoreApplication::processEvents();
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible())
                windows.append(w);
        std::sort(windows.begin(), windows.end(),
                  [](QWidget* a, QWidget* b) { return widgetName(a) < widgetName(b); });
        return windows;
    }

    QTemporaryDir folder;
    QPointer<FontChooserDialog> fonts;
};

// Characters of Simplified Chinese whose Traditional form is another character, among those
// the board's texts use and the commonest others. Characters both scripts write alike (and
// ambiguous ones such as 后 and 于) are not here.
constexpr char16_t kSimplifiedOnly[] =
    u"与两个为仅从众体关写则删别动区单历参变号吗响处备对导将开异录总择换据无旧时显晓权条来标没满"
    u"现确称类细终结给绩缀编观计认记设评语请读败贴赛轮辑还这选链销长闭间队项须题颜齐会发头断码维"
    u"页顺们说国过问见网电图样";

// The languages' own names stay in their own language in every language's list and in the
// greeting's buttons.
bool languageName(const ShownText& t) {
    return (t.widget == QString::fromUtf8("界面语言") && t.what == QLatin1String("item")) ||
           t.widget.startsWith(QString::fromUtf8("界面语言_"));
}

// Each text a window shows with a Simplified-only character, but the languages' names.
QStringList simplifiedIn(const QList<QWidget*>& windows) {
    const QString simplified = QString::fromUtf16(kSimplifiedOnly);
    QStringList found;
    for (QWidget* w : windows)
        for (const ShownText& t : textsOf(w))
            if (!languageName(t) && std::any_of(t.text.begin(), t.text.end(),
                                                [&](QChar ch) { return simplified.contains(ch); }))
                found << t.line();
    return found;
}

// The width a text needs: its advance in the widget's font and the style's margins around it.
int neededWidth(const QWidget* w, const QString& text) {
    const QStyle* style = w->style();
    const int advance = w->fontMetrics().horizontalAdvance(text);
    if (qobject_cast<const QPushButton*>(w))
        return advance + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    if (qobject_cast<const QCheckBox*>(w))
        return advance + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    if (qobject_cast<const QRadioButton*>(w))
        return advance + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    const QMargins m = w->contentsMargins();
    return advance + m.left() + m.right();
}

// Every button, switch and label shown narrower than its text. A word-wrapped label may take
// several lines, but each word (each character of Chinese) must fit, and its lines its height.
QStringList cutShort(const QList<QWidget*>& windows) {
    QStringList found;
    for (QWidget* window : windows)
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || qtsOwn(w))
                continue;
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            if (text.isEmpty())
                continue;
            const auto* label = qobject_cast<QLabel*>(w);
            QStringList pieces{text.split(u'\n')};
            if (label && label->wordWrap()) {
                pieces.clear();
                for (const QString& word : text.split(QRegularExpression("\\s+")))
                    if (word.contains(QRegularExpression("[\\x{2e80}-\\x{ffff}]")))
                        for (QChar ch : word)
                            pieces << QString(ch);
                    else
                        pieces << word;
                if (label->heightForWidth(label->width()) > label->height())
                    found << QStringLiteral("%1 %2: %3 lines too low (%4 < %5)")
                                 .arg(widgetName(window), widgetName(w), text)
                                 .arg(label->height())
                                 .arg(label->heightForWidth(label->width()));
            }
            for (const QString& piece : pieces)
                if (w->width() < neededWidth(w, piece))
                    found << QStringLiteral("%1 %2: \"%3\" %4 < %5")
                                 .arg(widgetName(window), widgetName(w), piece)
                                 .arg(w->width())
                                 .arg(neededWidth(w, piece));
        }
    return found;
}

// A list of findings as gtest shows them, one a line.
std::string shown(const QStringList& found) {
    return found.join(u'\n').toStdString();
}

QString goldenPath() {
    return QStringLiteral(SB_TESTS_SOURCE_DIR "/window_texts_zh_CN.txt");
}

QStringList goldenLines() {
    QFile golden(goldenPath());
    EXPECT_TRUE(golden.open(QIODevice::ReadOnly));
    return QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(WindowLanguages, SimplifiedChineseShowsTheBoardsOwnTexts) {
    const QList<QWidget*> windows = openEveryWindow();
    EXPECT_EQ(shown(cutShort(windows)), "");
    const QStringList lines = linesOf(windows);
    if (qEnvironmentVariableIsSet("SB_WRITE_WINDOW_TEXTS")) {
        QFile out(goldenPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((lines.join(u'\n') + u'\n').toUtf8());
    }
    const QStringList expected = goldenLines();
    EXPECT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// The windows placed by pixel rects keep their designed sizes and every widget its rect.
TEST_F(WindowLanguages, SimplifiedChineseKeepsTheDesignedGeometry) {
    const std::map<QString, QSize> designed = {{"FormatSettingsWindow", {151, 511}},
                                               {"CompetitionSettingsWindow", {404, 624}},
                                               {"AlignmentWindow", {168, 159}}};
    int seen = 0;
    for (QWidget* w : openEveryWindow()) {
        const auto size = designed.find(w->objectName());
        if (size == designed.end())
            continue;
        ++seen;
        EXPECT_EQ(w->size(), size->second) << w->objectName().toStdString();
        for (QWidget* child : w->findChildren<QWidget*>()) {
            const QVariant rect = child->property("sbDesignedRect");
            if (rect.isValid()) {
                EXPECT_EQ(child->geometry(), rect.toRect())
                    << w->objectName().toStdString() << " " << widgetName(child).toStdString();
            }
        }
    }
    EXPECT_EQ(seen, 3);
}

class InEachLanguage : public WindowLanguages,
                       public ::testing::WithParamInterface<BoardLanguage> {};

// A board started in the language shows every window in it, each text whole.
TEST_P(InEachLanguage, EveryWindowOpensInItWithNoSimplifiedTextAndEveryTextWhole) {
    startIn(GetParam());
    const QList<QWidget*> windows = openEveryWindow();
    ASSERT_EQ(windows.size(), 8);
    // Not the Simplified texts unchanged: the windows speak the language.
    EXPECT_NE(shown(linesOf(windows)), shown(goldenLines()));
    const QList<QWidget*> withGreeting = windows + QList<QWidget*>{greeting()};
    EXPECT_EQ(shown(simplifiedIn(withGreeting)), "");
    EXPECT_EQ(shown(cutShort(withGreeting)), "");
}

// The operator changes the language in the terminals window with every window open: they all
// change at once, fit, and come back to the board's own texts exactly.
TEST_P(InEachLanguage, EveryOpenWindowChangesToItAtOnceAndBack) {
    const QList<QWidget*> windows = openEveryWindow();
    ASSERT_EQ(shown(linesOf(windows)), shown(goldenLines()));
    QWidget* welcome = greeting();
    chooseInTerminalsWindow(GetParam());
    const QList<QWidget*> withGreeting = windows + QList<QWidget*>{welcome};
    EXPECT_EQ(shown(simplifiedIn(withGreeting)), "");
    EXPECT_EQ(shown(cutShort(withGreeting)), "");
    chooseInTerminalsWindow(BoardLanguage::SimplifiedChinese);
    EXPECT_EQ(shown(linesOf(windows)), shown(goldenLines()));
    EXPECT_EQ(shown(cutShort(windows)), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, InEachLanguage,
                         ::testing::Values(BoardLanguage::English,
                                           BoardLanguage::TraditionalChinese),
                         [](const auto& info) {
                             return info.param == BoardLanguage::English ? "English"
                                                                         : "TraditionalChinese";
                         });

} // namespace

namespace {

// The board's own links, served on loopback: their headings and purposes follow the language.
class LinksInALanguage : public sbtest::BoardFixture {
  protected:
    bool servesPages() const override { return true; }
    void TearDown() override {
        BoardFixture::TearDown();
        loadLanguage(BoardLanguage::SimplifiedChinese);
    }
};

TEST_F(LinksInALanguage, TheTerminalsWindowNamesTheBoardsLinksInEnglishAndTraditionalChinese) {
    desk().openTerminalsWindow();
    TerminalsWindow* terminals = desk().terminalsWindow();
    ASSERT_NE(terminals, nullptr);
    QCoreApplication::processEvents();
    // A new board: the judges' columns have no names yet, and every page has its link.
    const QStringList simplified = simplifiedIn({terminals});
    EXPECT_FALSE(simplified.isEmpty()) << "the board's own Simplified texts";
    for (const BoardLanguage language :
         {BoardLanguage::English, BoardLanguage::TraditionalChinese}) {
        SCOPED_TRACE(static_cast<int>(language));
        auto* list = terminals->findChild<QComboBox*>(QString::fromUtf8("界面语言"));
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(static_cast<int>(language));
        emit list->activated(static_cast<int>(language));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(simplifiedIn({terminals})), "");
        EXPECT_EQ(shown(cutShort({terminals})), "");
    }
}

} // namespace
