// Contestants from a spreadsheet: the rules for text from outside, list files of every kind
// against the settings file's bytes, and a pasted block on the engine.
#include "contest/contestantlist.h"
#include "contestfixture.h"
#include "core/sheettext.h"

#include <QStringEncoder>

using namespace sb;
using sbtest::g;
using sbtest::u;

namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

QString utf16(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(SheetText, EachKindOfOutsideTextGivesOneDefinedCell) {
    const QString han1500 = QString(1500, QChar(0x5F20)); // 张: 3000 GBK bytes
    const QString han1501 = QString(1501, QChar(0x5F20));
    QString loneSurrogate = QStringLiteral("a");
    loneSurrogate += QChar(0xD83D);
    const struct {
        QString in;
        QByteArray out;      // when taken
        const char* refusal; // when refused: a part of why
    } cases[] = {
        {utf16("张三"), g("张三"), nullptr},
        {utf16("  张三 \u3000"), g("张三"), nullptr}, // ends trimmed, ideographic space too
        {utf16("张\r\n三"), g("张 三"), nullptr},     // a line break in a cell is one space
        {utf16("张\n三"), g("张 三"), nullptr},
        {utf16("张\r三"), g("张 三"), nullptr},
        {utf16("张\n\n三"), g("张  三"), nullptr},
        {utf16("张\u2028三"), g("张 三"), nullptr},
        {utf16("a\tb"), "a b", nullptr},
        {utf16("队长\n"), g("队长"), nullptr},
        {utf16("a=b[c]:d;\"e\""), "a=b[c]:d;\"e\"", nullptr}, // INI and CSV signs are text
        {utf16("€"), "\x80", nullptr},                        // code page 936
        {utf16("😀"), hex("9439fc36"), nullptr},               // no GBK: GB18030
        {utf16("𠀀"), hex("95328236"), nullptr},
        {utf16("é"), hex("a8a6"), nullptr},
        {utf16(""), "", nullptr},
        {han1500, g("张").repeated(1500), nullptr},
        {QString(3000, u'x'), QByteArray(3000, 'x'), nullptr},
        {han1501, {}, "3002"},
        {QString(3001, u'x'), {}, "3001"},
        {QString(100, u'x') + QString(3000, u' '), QByteArray(100, 'x'), nullptr},
        {QString::fromUtf8("a\x07"
                           "b"),
         {},
         "U+0007"},
        {QString(QChar(0)) + u'a', {}, "U+0000"},
        {QString::fromUtf8("a\x1b[31m"), {}, "U+001B"},
        {utf16("a\u009bb"), {}, "U+009B"},
        {utf16("a\x7f"), {}, "U+007F"},
        {loneSurrogate, {}, "UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.left(40).toStdString());
        const CellText cell = cellText(c.in);
        if (c.refusal) {
            EXPECT_FALSE(cell.ok());
            EXPECT_TRUE(cell.refusal.contains(QString::fromUtf8(c.refusal)))
                << cell.refusal.toStdString();
            EXPECT_TRUE(cell.text.isEmpty());
        } else {
            EXPECT_TRUE(cell.ok()) << cell.refusal.toStdString();
            EXPECT_EQ(cell.text.toHex(), c.out.toHex());
        }
    }
}

TEST(SheetText, RowsAndQuotesAsSpreadsheetsWriteThem) {
    using Rows = QList<QStringList>;
    const struct {
        const char* text;
        QChar separator;
        Rows rows;
    } cases[] = {
        {"a,b\r\nc,d\r\n", u',', {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", u',', {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d\r", u',', {{"a", "b"}, {"c", "d"}}},
        {"a\tb\n", u'\t', {{"a", "b"}}},
        {"\"x\ny\",\"1,2\"\n", u',', {{"x\ny", "1,2"}}},
        {"\"say \"\"hi\"\"\",b", u',', {{"say \"hi\"", "b"}}},
        {"5\" tv,b", u',', {{"5\" tv", "b"}}},
        {"a,,c\n,\n", u',', {{"a", "", "c"}, {"", ""}}},
        {"a,b,\n", u',', {{"a", "b", ""}}},
        {"\n\na\n", u',', {{""}, {""}, {"a"}}},
        {"\"\"\n", u',', {{""}}},
        {"\"open\nnever closed", u',', {{"open\nnever closed"}}},
        {"", u',', {}},
        {"a;b\n", u';', {{"a", "b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitRows(QString::fromUtf8(c.text), c.separator), c.rows);
    }
    EXPECT_EQ(guessSeparator(u"姓名\t单位\n"), u'\t');
    EXPECT_EQ(guessSeparator(u"a;b;c\n1,2"), u';');
    EXPECT_EQ(guessSeparator(u"\"a;b;c\",d\n"), u',');
    EXPECT_EQ(guessSeparator(u"张三\n李四\n"), u',');
    EXPECT_EQ(guessSeparator(u"a,b\tc\n"), u'\t');
}

TEST(SheetText, APastedBlockIsTakenWholeOrRefusedWithWhere) {
    QString refusal;
    const auto block =
        pastedBlock(QString::fromUtf8("张三\t一中\t9\r\n\"李\n四\"\t\"二\t中\"\t\r\n"), &refusal);
    ASSERT_TRUE(block) << refusal.toStdString();
    EXPECT_EQ(*block, (QList<QList<QByteArray>>{{g("张三"), g("一中"), "9"},
                                                {g("李 四"), g("二 中"), ""}}));
    EXPECT_FALSE(pastedBlock(QString::fromUtf8("a\tb\nc\td\x01"), &refusal));
    EXPECT_TRUE(refusal.contains(QString::fromUtf8("第 2 行第 2 格"))) << refusal.toStdString();
}

namespace {

// The settings file holds this key with exactly this value (GBK), on a line of its own.
::testing::AssertionResult fileHolds(const QByteArray& file, const char* key,
                                     const QByteArray& value) {
    const QByteArray line = "\n" + g(key) + "=" + value + "\r\n";
    if (file.contains(line))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line " << u(g(key)) << "=" << u(value) << " ("
                                         << value.toHex().toStdString() << ")";
}

QByteArray utf16le(const char* utf8) {
    QStringEncoder encode(QStringConverter::Utf16LE);
    return "\xFF\xFE" + QByteArray(encode(QString::fromUtf8(utf8)));
}

class Import : public sbtest::Contest {
  protected:
    // Reads, plans and applies a list as the window and --import do; what went wrong if
    // anything did.
    QString importFile(const QByteArray& bytes) {
        QString error;
        const std::optional<ContestantList> list = readContestantList(bytes, &error);
        if (!list)
            return error;
        const ImportPlan plan = planImport(*list, state(), engine->storedSettings());
        if (!engine->importContestants(plan))
            return plan.refusal;
        layout();
        return {};
    }
};

} // namespace

TEST_F(Import, EveryKindOfListFileAgainstTheSettingsFilesBytes) {
    QByteArray nineteen = "name\n";
    for (int i = 1; i <= 19; ++i)
        nineteen += "p" + QByteArray::number(i) + "\n";
    QByteArray twenty = nineteen + "p20\n";
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error; // a part of the refusal, or nullptr
        int contestants;   // after the import
        // Contestant 1's and 2's name and unit, as the file must hold them.
        QByteArray name1, unit1, name2, unit2;
    } cases[] = {
        {"UTF-8 with BOM, header",
         "\xEF\xBB\xBF" + QByteArray("姓名,单位\r\n张三,一中\r\n李四,二中\r\n"), nullptr, 2,
         g("张三"), g("一中"), g("李四"), g("二中")},
        {"UTF-8 without header", "张三,一中\n李四,二中\n", nullptr, 2, g("张三"), g("一中"),
         g("李四"), g("二中")},
        {"GBK, header in the other order, semicolons", g("单位;姓名\r\n一中;张三\r\n二中;李四\r\n"),
         nullptr, 2, g("张三"), g("一中"), g("李四"), g("二中")},
        {"GBK without header, tabs", g("张三\t一中\n李四\t二中"), nullptr, 2, g("张三"), g("一中"),
         g("李四"), g("二中")},
        {"header in English, any case, extra columns",
         "No,NAME,Unit,Note\n1,Ann,A1,x\n2,Bob,B2,y\n", nullptr, 2, "Ann", "A1", "Bob", "B2"},
        {"UTF-16 with BOM (a spreadsheet's Unicode text)",
         utf16le("姓名\t单位\r\n张三\t一中\r\n"),
         nullptr,
         1,
         g("张三"),
         g("一中"),
         {},
         {}},
        {"line break and comma in quoted cells",
         "姓名,单位\n\"王\n五\",\"三,中\"\n\"赵\r\n六\",\"\"\"四\"\"中\"\n", nullptr, 2, g("王 五"),
         g("三,中"), g("赵 六"), g("\"四\"中")},
        {"blank rows left out", "\n张三,一中\n,\n\n李四,二中\n\n", nullptr, 2, g("张三"), g("一中"),
         g("李四"), g("二中")},
        {"names only: units stay", "张三\n李四\n", nullptr, 2, g("张三"), g("uA"), g("李四"),
         g("uB")},
        {"a character GBK lacks: GB18030",
         "姓名\n小😀\n",
         nullptr,
         1,
         g("小") + hex("9439fc36"),
         g("uA"),
         {},
         {}},
        {"as many as the board holds", nineteen, nullptr, 19, "p1", g("uA"), "p2", g("uB")},
        {"more than the board holds", twenty, "最多 19", 0, {}, {}, {}, {}},
        {"a control character",
         "张三\n李\x01四\n",
         "第 2 行的姓名含有控制字符 U+0001",
         0,
         {},
         {},
         {},
         {}},
        {"a zero byte", QByteArray("张三,一中\n李四,") + '\0' + "\n", "U+0000", 0, {}, {}, {}, {}},
        {"a name too long", "姓名\n" + QByteArray(3001, 'x') + "\n", "3001", 0, {}, {}, {}, {}},
        {"neither UTF-8 nor GB18030", "\x81\x20\xFF\xFE\x80\n", "UTF-8", 0, {}, {}, {}, {}},
        {"a header and no one", "姓名,单位\r\n", "没有选手", 0, {}, {}, {}, {}},
        {"a unit column without a name column", "单位\n一中\n", "姓名", 0, {}, {}, {}, {}},
        {"empty", "", "没有选手", 0, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start("");
        store->flush();
        const QByteArray before = dir->read();
        const QString error = importFile(c.bytes);
        store->flush();
        const QByteArray file = dir->read();
        if (c.error) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            EXPECT_EQ(file, before) << "a refused list changed the file";
            EXPECT_EQ(state().rows(), 10);
            continue;
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(fileHolds(file, "全参赛队数", QByteArray::number(c.contestants + 1)));
        EXPECT_TRUE(fileHolds(file, "显示数值2OOXX1", c.name1));
        EXPECT_TRUE(fileHolds(file, "显示数值2OOXX2", c.unit1));
        if (c.contestants >= 2) {
            EXPECT_TRUE(fileHolds(file, "显示数值3OOXX1", c.name2));
            EXPECT_TRUE(fileHolds(file, "显示数值3OOXX2", c.unit2));
        }
        // The rest of the earlier field is gone, names and units, so a longer list later
        // brings none of it back.
        if (c.contestants < 9) {
            EXPECT_TRUE(fileHolds(file, "显示数值10OOXX1", ""));
            EXPECT_TRUE(fileHolds(file, "显示数值10OOXX2", ""));
        }
        EXPECT_EQ(state().rows(), c.contestants + 1);
        EXPECT_EQ(state().cell(2, 1).text, c.name1);
        // The judges' headings are the import's business nowhere.
        EXPECT_TRUE(fileHolds(file, "显示数值1OOXX3", g("甲")));
        EXPECT_FALSE(file.contains('\0'));
    }
}

TEST(ContestantFile, AMissingOrHugeFileIsRefusedBeforeItIsRead) {
    sbtest::TempSettings dir;
    const QString path = dir.dir() + QStringLiteral("/名单.csv");
    QString error;
    EXPECT_FALSE(readContestantFile(path, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("无法读取"))) << error.toStdString();
    sbtest::writeFile(path, "张三\n" + QByteArray(kMaxListFileBytes - 7, '\n'));
    ASSERT_TRUE(readContestantFile(path, &error)) << error.toStdString();
    sbtest::writeFile(path, "张三\n" + QByteArray(kMaxListFileBytes - 6, '\n'));
    EXPECT_FALSE(readContestantFile(path, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("太大"))) << error.toStdString();
}

TEST_F(Import, ThePlanSaysWhatChangesAndAnUnchangedListChangesNothing) {
    QString error;
    std::optional<ContestantList> list = readContestantList("A,uA\nB,uB2\nJ,uJ\n", &error);
    ASSERT_TRUE(list);
    ImportPlan plan = planImport(*list, state(), engine->storedSettings());
    EXPECT_EQ(plan.contestantsBefore, 9);
    EXPECT_EQ(plan.contestantsAfter, 3);
    EXPECT_EQ(plan.cells, (std::vector<CellEdit>{{3, 2, "uB2"},
                                                 {4, 1, "J"},
                                                 {4, 2, "uJ"},
                                                 {5, 1, ""},
                                                 {5, 2, ""},
                                                 {6, 1, ""},
                                                 {6, 2, ""},
                                                 {7, 1, ""},
                                                 {7, 2, ""},
                                                 {8, 1, ""},
                                                 {8, 2, ""},
                                                 {9, 1, ""},
                                                 {9, 2, ""},
                                                 {10, 1, ""},
                                                 {10, 2, ""}}));
    const QStringList lines = describePlan(plan);
    EXPECT_EQ(lines.value(0).toStdString(), "参赛选手数：9 → 3 (contestants: 9 → 3)");
    EXPECT_EQ(lines.value(1).toStdString(), "2 号：单位 uB → uB2");
    EXPECT_EQ(lines.value(2).toStdString(), "3 号：姓名 C → J，单位 uC → uJ");
    EXPECT_EQ(lines.value(3).toStdString(), "4 号：姓名 D → （空），单位 uD → （空）");

    list = readContestantList("A,uA\nB,uB\nC,uC\nD,uD\nE,uE\nF,uF\nG,uG\nH,uH\nI,uI\n", &error);
    ASSERT_TRUE(list);
    plan = planImport(*list, state(), engine->storedSettings());
    EXPECT_FALSE(plan.changesAnything());
    store->flush();
    const int writes = store->replacements();
    EXPECT_TRUE(engine->importContestants(plan));
    store->flush();
    EXPECT_EQ(store->replacements(), writes);
}

TEST_F(Import, APastedBlockFillsOnlyTheCellsTheOperatorMayEdit) {
    // From contestant 8's name: name, unit, then 甲's and 乙's marks (not editable); the
    // third row is past the table's ten rows.
    const QList<QList<QByteArray>> block{
        {"n8", "u8", "9", "x"}, {"n9", "u9", "8", "x"}, {"n10", "u10", "7", "x"}};
    ContestEngine::PasteResult result = engine->paste(8, 0, block);
    EXPECT_EQ(result.written, 4);
    EXPECT_EQ(result.skipped, 8);
    EXPECT_EQ(stored(keys::cellValue(9, 1)), "n8");
    EXPECT_EQ(stored(keys::cellValue(10, 2)), "u9");
    EXPECT_EQ(stored(keys::cellValue(9, 3)), "") << "a judge's mark was pasted";
    EXPECT_EQ(stored(keys::cellValue(11, 1)), "") << "a row past the table was pasted";
    EXPECT_EQ(grid().text(8, 0), "n8");
    // The host hears the new names as it would of a typed one.
    ASSERT_FALSE(sent().empty());
    EXPECT_NE(sent().back().find(":8:n8:"), std::string::npos) << sent().back();

    // The heading row takes judges' names, and every cell of it may be edited in place.
    result = engine->paste(0, 2, {{g("张"), g("王"), g("李")}});
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_EQ(state().cell(1, 4).text, g("王"));

    // With the unit column hidden the table's column 1 is the first judge: skipped.
    start("全是显示参赛单位=0\r\n");
    result = engine->paste(1, 0, {{"a", "b"}});
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(stored(keys::cellValue(2, 3)), "");
    EXPECT_EQ(stored(keys::cellValue(2, 2)), "uA");
}
