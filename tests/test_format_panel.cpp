// The format panel and its choosers, driven through the real main window.
#include "core/convert.h"
#include "core/tiebreakrules.h"
#include "formatpanelfixture.h"

#include <QComboBox>

using namespace sb;
using sbtest::FileOnDisk;
using sbtest::FormatPanel;
using sbtest::g;
using sbtest::heavyFont;
using sbtest::inFile;

namespace {

// Drives the format panel as an operator would: a right press on part of the main window opens the
// panel for that part, a click on one of its buttons opens a chooser, and the test then compares
// the stored settings with what the widgets show. ChooserScript stands in for the operator's
// answer, so each answer has to be queued before the click that uses it. Two tests at the end work
// on the real font dialog, one directly and one from inside a queued answer, with free helpers
// that find an entry in its lists and a suitable installed font.
TEST_F(FormatPanel, TitleFontWritesTheSevenKeysOfStyle2AndACancelWritesNothing) {
    // Read before the click, because the chosen font then overwrites this same key.
    const int stored = convert::toInt(read(keys::styleSize(2)));
    rightPress(window->titleBox());
    ChooserScript::answerNextFont(heavyFont());
    clickOnPanel("按钮_标题字体设置");
    EXPECT_EQ(ChooserScript::lastFontShown()->font.size, stored) << "opens on style #2 as stored";

    // Colours are stored as a decimal number with red in the low byte, so 255 is pure red, as the
    // palette check below expects. Flags are stored as the GBK words 真 and 假.
    const std::pair<SettingKey, QByteArray> expected[] = {
        {keys::styleFace(2), g("黑体")}, {keys::styleSize(2), "30"},
        {keys::styleColour(2), "255"},   {keys::styleStrikeout(2), g("假")},
        {keys::styleBold(2), g("真")},   {keys::styleUnderline(2), g("真")},
        {keys::styleItalic(2), g("假")},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(read(key), value) << sbtest::u(key.name);
    QLineEdit* title = window->titleBox();
    EXPECT_EQ(title->font().pointSize(), 30);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::Text), QColor(255, 0, 0));
    // The box allows 30 pixels for each GBK byte, with 200 as the least: three Chinese characters
    // are 6 bytes, so 180 becomes 200, while four give 240.
    EXPECT_EQ(title->width(), std::max(200, int(gbk::encode(title->text()).size()) * 30));
    EXPECT_EQ(panel(), nullptr);

    // Takes the settings as a whole and not just the seven font keys, so a cancel that writes
    // anything else shows up too.
    const QByteArray before = settings.read();
    rightPress(window->titleBox());
    ChooserScript::answerNextFont(std::nullopt);
    clickOnPanel("按钮_标题字体设置");
    EXPECT_EQ(settings.read(), before);
    EXPECT_EQ(panel(), nullptr) << "a cancelled chooser still closes the panel";
}

TEST_F(FormatPanel, HeaderFontIsAppliedByTheLayout) {
    rightPress(window->headerBoxes()[5]);
    FontChoice italic = heavyFont();
    // heavyFont() is not italic, so a 真 under the italic key can only come from this choice. The
    // button is the one the title test uses; the box pressed decides that style 10 is written
    // instead of 2.
    italic.font.italic = 1;
    ChooserScript::answerNextFont(italic);
    clickOnPanel("按钮_标题字体设置");
    EXPECT_EQ(read(keys::styleItalic(10)), g("真"));
    EXPECT_TRUE(window->headerBoxes()[5]->font().italic());
    EXPECT_EQ(window->headerBoxes()[5]->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(FormatPanel, WindowBackgroundColourRepaintsTheTitleBackground) {
    rightPress(window, background());
    ChooserScript::answerNextColour(0x336699);
    clickOnPanel("按钮_背景颜色");
    const QColor chosen = colourFromBgr(0x336699);
    EXPECT_EQ(window->palette().color(QPalette::Window), chosen);
    EXPECT_EQ(window->titleBox()->palette().color(QPalette::Base), chosen);
    // The same number in decimal: 0x33 * 65536 + 0x66 * 256 + 0x99 = 3368601. Read as blue, green,
    // red, it shows as red 0x99, green 0x66, blue 0x33.
    EXPECT_EQ(read(keys::styleColour(1)), "3368601");
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(FormatPanel, TableBackgroundColourRelaysTheBoard) {
    openOnTable();
    ChooserScript::answerNextColour(0x202020);
    clickOnPanel("按钮_表格背景颜色");
    EXPECT_EQ(read(keys::styleColour(3)), "2105376");
    EXPECT_EQ(window->table()->palette().color(QPalette::Base), colourFromBgr(0x202020));
    EXPECT_EQ(window->headerBoxes()[0]->palette().color(QPalette::Base), colourFromBgr(0x202020));
}

TEST_F(FormatPanel, SecondPressOfAWindowButtonRaisesTheOpenWindow) {
    openOnTable();
    clickOnPanel("按钮_标题字体设置2");
    clickOnPanel("按钮_标题字体设置2");
    clickOnPanel("按钮_表格选择区域对齐方式");
    clickOnPanel("按钮_表格选择区域对齐方式");
    // A second press that built another window instead of raising the first would make this count
    // 2.
    EXPECT_EQ(window->findChildren<CompetitionSettingsWindow*>().size(), 1);
    EXPECT_EQ(window->findChildren<AlignmentWindow*>().size(), 1);
    EXPECT_NE(panel(), nullptr) << "opening them keeps the panel";
    EXPECT_NE(desk().competitionSettingsWindow(), nullptr);
    EXPECT_NE(desk().alignmentWindow(), nullptr);
}

TEST(FontChooser, ReportsFaceSizeFlagsAndColourAsOpened) {
    FontChoice initial;
    initial.font.faceName = g("WenQuanYi Zen Hei");
    initial.font.size = 26;
    initial.font.italic = 1;
    initial.font.strikeout = 1;
    initial.colour = 0x123456;
    FontChooserDialog dialog(initial);
    EXPECT_EQ(dialog.objectName(), QString::fromUtf8("通用对话框1"));
    EXPECT_EQ(dialog.choice(), initial);

    // Clears the two flags set above and sets the other two, so a dialog that mixed up or ignored
    // a flag would fail one of the two checks.
    initial.font.italic = 0;
    initial.font.bold = 1;
    initial.font.underline = 1;
    initial.font.strikeout = 0;
    EXPECT_EQ(FontChooserDialog(initial).choice(), initial);
}

// The operator picks an entry in one of the font dialog's lists (family, style or size),
// found by an entry only that list holds.
void pickInFontDialog(FontChooserDialog& dialog, const QString& listHolding, const QString& entry) {
    // The dialog's lists are told apart by content alone, so listHolding must be an entry that the
    // other lists lack.
    for (QListView* list : dialog.findChild<QFontDialog*>()->findChildren<QListView*>()) {
        // An exact match keeps "Bold" from finding "Bold Oblique".
        const QModelIndexList held = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, listHolding, 1, Qt::MatchExactly);
        if (held.isEmpty())
            continue;
        const QModelIndexList picked = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
        // A fatal assertion returns from the function it stands in, which is why this helper
        // returns void.
        ASSERT_FALSE(picked.isEmpty()) << entry.toStdString();
        list->setCurrentIndex(picked.front());
        return;
    }
    FAIL() << "no list holds " << listHolding.toStdString();
}

// An installed family with a "Bold" style and a regular one of its own (DejaVu Sans has Book).
std::pair<QString, QString> familyWithBoldAndRegular() {
    // Takes the first family that fits, so the result depends on the fonts installed; with none,
    // both strings are empty and the caller's assertion stops the test.
    for (const QString& family : QFontDatabase::families()) {
        const QStringList styles = QFontDatabase::styles(family);
        if (!styles.contains(QStringLiteral("Bold")))
            continue;
        for (const QString& style : styles)
            if (!QFontDatabase::bold(family, style) && !QFontDatabase::italic(family, style))
                return {family, style};
    }
    return {};
}

TEST_F(FormatPanel, FontChooserGoesBackToRegularAndKeepsBoldTheFaceLacks) {
    const auto [family, regular] = familyWithBoldAndRegular();
    ASSERT_FALSE(family.isEmpty()) << "needs a font with a bold and a regular style";
    const struct {
        QString face;
        QString list; // an entry only the list to pick in holds
        QString pick;
        const char* storedBold;
        const char* storedSize;
    } cases[] = {
        // The family's own regular style after its bold one clears bold.
        {family, QStringLiteral("Bold"), regular, "假", "30"},
        // A face with no bold style is drawn bold by the board: another size keeps it bold.
        {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("72"), QStringLiteral("28"), "真",
         "28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face.toStdString());
        FontChoice bold = heavyFont();
        bold.font.faceName = gbk::encode(c.face);
        rightPress(window->titleBox());
        ChooserScript::answerNextFont(bold);
        clickOnPanel("按钮_标题字体设置");
        // Each case has to start from a stored bold, or the check for a cleared or kept flag would
        // prove nothing.
        ASSERT_EQ(inFile(settings, keys::styleBold(2)), g("真"));

        rightPress(window->titleBox());
        // This answer is a function: it gets the font the panel would show, opens a real dialog on
        // it and returns what that dialog reports after the pick.
        ChooserScript::answerNextFont([&](const FontChoice& shown) -> std::optional<FontChoice> {
            FontChooserDialog dialog(shown);
            pickInFontDialog(dialog, c.list, c.pick);
            return dialog.choice();
        });
        clickOnPanel("按钮_标题字体设置");
        EXPECT_EQ(inFile(settings, keys::styleBold(2)), g(c.storedBold));
        EXPECT_EQ(inFile(settings, keys::styleSize(2)), c.storedSize);
        // The std::string makes this compare text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(window->titleBox()->font().bold(), c.storedBold == std::string("真"));
    }
}

// With a scoring sheet set, the tie-break lists name each criterion's rule by the sheet's
// criterion; the slots the sheet leaves empty keep the rule's own name, and the item's place
// (the stored choice) stays.
TEST_F(FormatPanel, TheTieBreakListsNameTheSheetsCriteria) {
    const CriteriaSheet sheet{{{g("表现"), 600, 100, 100}, {g("技巧"), 400, 50, 100}}};
    ASSERT_EQ(desk().engine().storeCriteria(sheet, false), QString());
    openOnTable();
    clickOnPanel("按钮_标题字体设置2");
    auto* competition = desk().competitionSettingsWindow();
    ASSERT_NE(competition, nullptr);
    for (const char* name : {"并列依据1", "并列依据3"}) {
        auto* list = competition->findChild<QComboBox*>(QString::fromUtf8(name));
        ASSERT_NE(list, nullptr) << name;
        ASSERT_EQ(list->count(), kTieBreakRuleCount + 1);
        EXPECT_EQ(list->itemText(kFirstCriterionRule + 1),
                  QString::fromUtf8("评分细则第1项（表现）"));
        EXPECT_EQ(list->itemText(kFirstCriterionRule + 2),
                  QString::fromUtf8("评分细则第2项（技巧）"));
        EXPECT_EQ(list->itemText(kFirstCriterionRule + 3), QString::fromUtf8("评分细则第3项"));
        EXPECT_EQ(list->itemText(1), QString::fromUtf8(kTieBreakRules[0].name));
    }
}

} // namespace
