// Contestants from a spreadsheet: the rules for text from outside, list files of every kind
// against the settings file's bytes, and a pasted block on the engine.
#include "contest/columnmap.h"
#include "contest/contestantlist.h"
#include "contest/judgenames.h"
#include "contestfixture.h"
#include "core/sheettext.h"
#include "core/xlsxsheet.h"
#include "terminals/hallnet/messages.h"
#include "testutil.h"
#include "workbooks.h"
#include "xlsbooks.h"

#include <QProcess>
#include <QStringEncoder>
#include <cstdio>
#include <functional>

using namespace sb;
using sbtest::g;
using sbtest::u;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a slip in a literal gives other
// or fewer bytes, not an error. It spells expected bytes that g() is not used for, such as
// four-byte GB18030 characters.
QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Reads the literal as UTF-8 up to its first zero byte. A cell holding U+0000 therefore cannot be
// written this way and is built from QChar(0) in the table below.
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
        {utf16("a=b[c];\"e\""), "a=b[c];\"e\"", nullptr}, // INI and CSV signs are text
        // The terminals' field separator would add a field: it becomes the full-width colon.
        {utf16("A队:蓝"), g("A队：蓝"), nullptr},
        {utf16("::"), g("：："), nullptr},
        {utf16("€"), "\x80", nullptr},          // code page 936
        {utf16("😀"), hex("9439fc36"), nullptr}, // no GBK: GB18030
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
        // No XML can hold these, so no workbook could (GB18030 has both).
        {QString::fromUtf8("a") + QChar(0xFFFE), {}, "U+FFFE"},
        {QString(QChar(0xFFFF)) + QString::fromUtf8("张"), {}, "U+FFFF"},
        {QString::fromUtf8("a\x0b"), "a", nullptr}, // a vertical tab is a line break, a space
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
            EXPECT_EQ(cell.colonReplaced, c.in.contains(u':'));
        }
    }
}

// Fixes the row rules. A quote opens a quoted cell only at the cell's start, so 5" tv keeps its
// quote. A final line break ends the last row without adding one, but a separator before it does
// add an empty cell. An unclosed quote runs to the end of the text. Empty text has no rows, while
// a pair of quotes is one row with one empty cell.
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
    // Two semicolons in the first line outweigh the comma in the second.
    EXPECT_EQ(guessSeparator(u"a;b;c\n1,2"), u';');
    // Separators inside quotes do not count: the two semicolons belong to one cell, which leaves
    // the single comma.
    EXPECT_EQ(guessSeparator(u"\"a;b;c\",d\n"), u',');
    // With no separator in sight the answer is the comma, which leaves each line as one cell.
    EXPECT_EQ(guessSeparator(u"张三\n李四\n"), u',');
    // One comma against one tab: the tab wins the tie.
    EXPECT_EQ(guessSeparator(u"a,b\tc\n"), u'\t');
}

// A block goes through splitting and then through the cell rules, so a quoted line break or tab
// stays within its cell and becomes a space there. The trailing tab of the second row gives a
// third, empty cell, which keeps both rows three cells wide.
TEST(SheetText, APastedBlockIsTakenWholeOrRefusedWithWhere) {
    QString refusal;
    const auto block =
        pastedBlock(QString::fromUtf8("张三\t一中\t9\r\n\"李\n四\"\t\"二\t中\"\t\r\n"), &refusal);
    // Has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(block) << refusal.toStdString();
    EXPECT_EQ(*block, (QList<QList<QByteArray>>{{g("张三"), g("一中"), "9"},
                                                {g("李 四"), g("二 中"), ""}}));
    // One bad cell refuses the whole block, including the three good cells before it. The place is
    // counted from 1, so the d of the second row is row 2, cell 2.
    EXPECT_FALSE(pastedBlock(QString::fromUtf8("a\tb\nc\td\x01"), &refusal));
    EXPECT_TRUE(refusal.contains(QString::fromUtf8("第 2 行第 2 格"))) << refusal.toStdString();
}

namespace {

// The settings file holds this key with exactly this value (GBK), on a line of its own.
::testing::AssertionResult fileHolds(const QByteArray& file, const char* key,
                                     const QByteArray& value) {
    // The line breaks on both sides anchor the match. Without the closing one, a count of 2 would
    // also be found in a line that holds 20; without the opening one, the key would match as the
    // tail of a longer key. The value is used as it comes, so callers pass it already encoded.
    const QByteArray line = "\n" + g(key) + "=" + value + "\r\n";
    if (file.contains(line))
        return ::testing::AssertionSuccess();
    // The hex stands beside the readable form because two different byte strings can look alike
    // once decoded.
    return ::testing::AssertionFailure() << "no line " << u(g(key)) << "=" << u(value) << " ("
                                         << value.toHex().toStdString() << ")";
}

QByteArray utf16le(const char* utf8) {
    // A QStringEncoder writes no byte order mark unless it is asked to, so the next line puts FF
    // FE in front by hand.
    QStringEncoder encode(QStringConverter::Utf16LE);
    // The encoder returns a lazy object that does its work on conversion; the explicit QByteArray
    // runs it and gives the + something to join.
    return "\xFF\xFE" + QByteArray(encode(QString::fromUtf8(utf8)));
}

// Adds the whole import path to the contest fixture. importFile returns an empty string on success
// and otherwise the reader's error or the plan's refusal, so a test need not know which stage
// turned a list down.
class Import : public sbtest::Contest {
  protected:
    // Reads, plans and applies a list as the window and --import do; what went wrong if
    // anything did.
    QString importFile(const QByteArray& bytes) {
        QString error;
        const std::optional<ContestantList> list = readContestantList(bytes, &error);
        // An unreadable list stops here, before a plan exists, so the engine is not touched.
        if (!list)
            return error;
        // The plan is the difference between the list and the board as it stands now. It must be
        // made afresh for each import, since one made earlier would describe edits to a board that
        // has since changed.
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
        {"a character XML cannot hold, in UTF-8",
         "张三\n李\xEF\xBF\xBE四\n",
         "第 2 行的姓名含有工作簿无法保存的字符 U+FFFE",
         0,
         {},
         {},
         {},
         {}},
        {"a character XML cannot hold, in GB18030",
         g("姓名,单位\n张三,一") + hex("8431a439") + g("中\n"),
         "第 2 行的单位含有工作簿无法保存的字符 U+FFFF",
         0,
         {},
         {},
         {},
         {}},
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

TEST_F(Import, WorkbooksAsSpreadsheetsWriteThemAgainstTheSettingsFilesBytes) {
    using sbtest::handWrittenWorkbook;
    using sbtest::inlineCell;
    using sbtest::odsContent;
    using sbtest::odsNumber;
    using sbtest::odsOf;
    using sbtest::odsText;
    using sbtest::ZipPart;
    const auto s = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    const QVariant none;
    // A sheet far larger unpacked than packed: a zip bomb.
    QByteArray bomb = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>张三</t></is></c></row>";
    bomb += "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" +
            QByteArray(kMaxUnpackedBytes, ' ') + "</t></is></c></row>";
    const QByteArray good =
        handWrittenWorkbook(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>张三</t></is></c></row>)");
    QByteArray truncated = good.left(good.size() / 2);
    // A workbook whose first sheet is named by the relationship's target, and a second sheet
    // a reader that guesses would take instead.
    const auto targeted = [](const QByteArray& target) {
        return sbtest::zipOf({
            {QStringLiteral("xl/workbook.xml"), sbtest::kMinimalWorkbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), sbtest::relationshipsTo(target)},
            {QStringLiteral("xl/worksheets/sheet1.xml"),
             sbtest::worksheet("<row>" + inlineCell("A1", "猜的") + "</row>")},
            {QStringLiteral("xl/worksheets/sheet2.xml"),
             sbtest::worksheet("<row>" + inlineCell("A1", "第二") + "</row>")},
        });
    };
    const QByteArray doctypeInTheWorkbook = sbtest::zipOf({
        {QStringLiteral("xl/workbook.xml"),
         QByteArray(sbtest::kMinimalWorkbook)
             .replace("<workbook ", "<!DOCTYPE workbook SYSTEM \"file:///etc/passwd\"><workbook ")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), sbtest::kMinimalRelationships},
        {QStringLiteral("xl/worksheets/list.xml"),
         sbtest::worksheet("<row>" + inlineCell("A1", "张三") + "</row>")},
    });
    // An .ods as LibreOffice saves a list: a title merged across the columns (the covered
    // cells after it), a heading row, a comment on a name, spaces written as text:s, a phone
    // number shown in exponent form and a number with a thousands separator, and the empty
    // rows and columns LibreOffice repeats to the sheet's end.
    const QByteArray libreOffice = odsOf(odsContent(
        R"(<table:table-row><table:table-cell office:value-type="string" table:number-columns-spanned="3" table:number-rows-spanned="1"><text:p>2024 年演讲比赛报名表</text:p></table:table-cell><table:covered-table-cell table:number-columns-repeated="2"/><table:table-cell table:number-columns-repeated="1021"/></table:table-row>)"
        "<table:table-row>" +
        odsText("序号") + odsText("选手姓名") + odsText("参赛单位") + odsText("电话") +
        "</table:table-row><table:table-row>" + odsNumber("1", "1") +
        R"(<table:table-cell office:value-type="string"><office:annotation><dc:creator>王老师</dc:creator><text:p>备注</text:p></office:annotation><text:p>张伟</text:p></table:table-cell>)" +
        odsText(R"(第一<text:s text:c="2"/>中学)") + odsNumber("13800138000", "1.38E+10") +
        R"(<table:table-cell table:number-columns-repeated="1020"/></table:table-row>)"
        "<table:table-row>" +
        odsNumber("2", "2") + odsText("李<text:span>娜</text:span>") + odsNumber("2024", "2,024") +
        R"(</table:table-row><table:table-row table:number-rows-repeated="1048572"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)"));
    // An .ods without a heading row: a row repeated, cells skipped, two paragraphs in a cell.
    const QByteArray repeated = odsOf(
        odsContent(R"(<table:table-row table:number-rows-repeated="2">)" + odsText("王五") +
                   odsText("一中") + R"(<table:table-cell table:number-columns-repeated="3"/>)" +
                   odsText("备注") + "</table:table-row><table:table-row>" +
                   odsText("赵</text:p><text:p>六") + odsText("二中") + "</table:table-row>"));
    QByteArray corrupted = good;
    // Past the part's name and its zip64 field, inside its deflated bytes.
    corrupted[corrupted.indexOf("xl/worksheets/list.xml") + 60] ^= 0x55;
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error; // a part of the refusal, or nullptr
        int contestants;
        QByteArray name1, unit1, name2, unit2;
    } cases[] = {
        {"libxlsxwriter: a title merged above, shared strings, numbers as numbers",
         sbtest::libxlsxwriterWorkbook({{s("序号"), s("选手姓名"), s("参赛单位"), s("电话")},
                                        {1.0, s("张伟"), s("第一中学"), 13800138000.0},
                                        {2.0, s("李娜"), 2024.0, 13900139000.0}},
                                       QString::fromUtf8("2024 年演讲比赛报名表")),
         nullptr, 2, g("张伟"), g("第一中学"), g("李娜"), "2024"},
        {"libxlsxwriter: no heading row, a phone number as the unit, an empty cell",
         sbtest::libxlsxwriterWorkbook(
             {{s("王五"), 13800138000.0}, {none, none}, {s("赵六"), none}, {s("钱七"), 0.5}}),
         nullptr, 3, g("王五"), "13800138000", g("赵六"), ""},
        {"by hand: inline strings, skipped columns, no row numbers, a number in exponent form",
         handWrittenWorkbook(
             R"(<row><c r="B1" t="inlineStr"><is><t>姓名</t></is></c>)"
             R"(<c r="D1" t="inlineStr"><is><t>学校</t></is></c></row>)"
             R"(<row><c r="B2" t="inlineStr"><is><t xml:space="preserve"> 孙八 </t></is></c>)"
             R"(<c r="D2"><v>1.3800138E10</v></c></row>)"
             R"(<row><c r="D3" t="inlineStr"><is><r><t>二</t></r><r><t>中</t></r></is></c>)"
             R"(<c r="B3" t="str"><f>"周"&amp;"九"</f><v>周九</v></c></row>)"),
         nullptr, 2, g("孙八"), "13800138000", g("周九"), g("二中")},
        {"by hand: shared strings with rich runs and a phonetic reading, a merged heading",
         handWrittenWorkbook(
             R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>)"
             R"(<row r="3"><c r="A3" t="s"><v>2</v></c><c r="C3" t="s"><v>1</v></c></row>)",
             R"(<si><t>参赛选手</t></si><si><r><t>单</t></r><r><rPr><b/></rPr><t>位</t></r></si>)"
             R"(<si><t>吴十</t><rPh sb="0" eb="1"><t>wu</t></rPh></si>)",
             R"(<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>)"),
         nullptr,
         1,
         g("吴十"),
         g("单位"),
         {},
         {}},
        {"an encrypted workbook (an OLE compound file)",
         sbtest::compoundFileOf({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                                 {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\x17')}}),
         "加密",
         0,
         {},
         {},
         {},
         {}},
        {"an .xls (Excel 97-2003): a title merged above, numbers as numbers, dates as dates",
         sbtest::xlsWorkbook({{s("2024 年演讲比赛报名表")},
                              {s("序号"), s("选手姓名"), s("参赛单位"), s("电话")},
                              {1, s("张伟"), s("第一中学"), 13800138000.0},
                              {2, s("李娜"), QVariant(QDate(2024, 3, 5)), 139.5}},
                             {{0, 0, 0, 3}}),
         nullptr, 2, g("张伟"), g("第一中学"), g("李娜"), "2024-03-05"},
        {"an encrypted .xls",
         sbtest::xlsWorkbook(sbtest::XlsBook{{sbtest::XlsSheet{}}, true}),
         "加密",
         0,
         {},
         {},
         {},
         {}},
        {"an .xls cut short",
         sbtest::xlsWorkbook({{s("张三")}}).left(1000),
         "不是完好的 .xls",
         0,
         {},
         {},
         {},
         {}},
        {"a Word document named .xls",
         sbtest::compoundFileOf({{QStringLiteral("WordDocument"), QByteArray(5000, '\x01')}}),
         "Word 文档",
         0,
         {},
         {},
         {},
         {}},
        {"a part encrypted inside the zip",
         sbtest::zipOf({{"xl/workbook.xml", sbtest::kMinimalWorkbook, "secret"}}),
         "加密",
         0,
         {},
         {},
         {},
         {}},
        {"a zip bomb", handWrittenWorkbook(bomb), "解压后超过", 0, {}, {}, {}, {}},
        {"a zip cut short", truncated, "不是完好", 0, {}, {}, {}, {}},
        {"a part whose bytes were altered", corrupted, "不是完好", 0, {}, {}, {}, {}},
        {"a zip that holds no workbook",
         sbtest::zipOf({{"a.txt", "x"}}),
         "zip 压缩包，里面不是工作簿",
         0,
         {},
         {},
         {},
         {}},
        {"a workbook's zip without its workbook part",
         sbtest::zipOf({{"xl/styles.xml", "x"}}),
         "xl/workbook.xml",
         0,
         {},
         {},
         {},
         {}},
        {"broken XML",
         handWrittenWorkbook(R"(<row><c r="A1" t="inlineStr"><is><t>张三</is></c>)"),
         "不是完好",
         0,
         {},
         {},
         {},
         {}},
        {"a second root element after the sheet",
         sbtest::zipOf(
             {{QStringLiteral("xl/workbook.xml"), sbtest::kMinimalWorkbook},
              {QStringLiteral("xl/_rels/workbook.xml.rels"), sbtest::kMinimalRelationships},
              {QStringLiteral("xl/worksheets/list.xml"),
               sbtest::worksheet("<row>" + inlineCell("A1", "张三") + "</row>") + "<worksheet/>"}}),
         "不是完好",
         0,
         {},
         {},
         {},
         {}},
        {"a shared string that is not there",
         handWrittenWorkbook(R"(<row><c r="A1" t="s"><v>7</v></c></row>)"),
         "不是完好",
         0,
         {},
         {},
         {},
         {}},
        {"a cell reference past the sheet",
         handWrittenWorkbook(R"(<row><c r="XFE1" t="inlineStr"><is><t>张三</t></is></c></row>)"),
         "不是完好",
         0,
         {},
         {},
         {},
         {}},
        // XML cannot hold a control character: Excel writes it as _x0001_.
        {"a control character in a cell",
         handWrittenWorkbook(
             R"(<row><c r="A1" t="inlineStr"><is><t>张_x0001_三</t></is></c></row>)"),
         "U+0001",
         0,
         {},
         {},
         {},
         {}},
        {"a DOCTYPE whose entity is used 50,000 times (200 million characters from 2 KB)",
         sbtest::entityWorkbook(),
         "DOCTYPE",
         0,
         {},
         {},
         {},
         {}},
        {"a DOCTYPE in the workbook's part, without an entity",
         doctypeInTheWorkbook,
         "DOCTYPE",
         0,
         {},
         {},
         {},
         {}},
        {"two million nested elements",
         sbtest::deepWorkbook(),
         "嵌套超过 64 层",
         0,
         {},
         {},
         {},
         {}},
        // The first sheet's target, never replaced by a guess.
        {"the first sheet at ../xl/worksheets/sheet2.xml",
         targeted("../xl/worksheets/sheet2.xml"),
         "包外",
         0,
         {},
         {},
         {},
         {}},
        {"a way up written with percent signs",
         targeted("%2E%2E/xl/worksheets/sheet2.xml"),
         "包外",
         0,
         {},
         {},
         {},
         {}},
        {"a target in another scheme", targeted("file:///etc/passwd"), "包外", 0, {}, {}, {}, {}},
        {"an absolute target inside the package",
         targeted("/xl/worksheets/sheet2.xml"),
         nullptr,
         1,
         g("第二"),
         g("uA"),
         {},
         {}},
        {"no relationships",
         sbtest::zipOf({{QStringLiteral("xl/workbook.xml"), sbtest::kMinimalWorkbook},
                        {QStringLiteral("xl/worksheets/sheet1.xml"),
                         sbtest::worksheet("<row>" + inlineCell("A1", "猜的") + "</row>")}}),
         "xl/_rels/workbook.xml.rels",
         0,
         {},
         {},
         {},
         {}},
        {".ods as LibreOffice saves it", libreOffice, nullptr, 2, g("张伟"), g("第一  中学"),
         g("李娜"), "2024"},
        {".ods: a row repeated, cells skipped, two paragraphs", repeated, nullptr, 3, g("王五"),
         g("一中"), g("王五"), g("一中")},
        {".ods: a DOCTYPE whose entity is used 50,000 times",
         sbtest::entityOds(),
         "DOCTYPE",
         0,
         {},
         {},
         {},
         {}},
        {".ods: two million nested elements",
         sbtest::deepOds(),
         "嵌套超过 64 层",
         0,
         {},
         {},
         {},
         {}},
        {".ods: a row with a name repeated a billion times",
         odsOf(odsContent(R"(<table:table-row table:number-rows-repeated="1000000000">)" +
                          odsText("张三") + "</table:table-row>")),
         "太大",
         0,
         {},
         {},
         {},
         {}},
        {".ods: a name repeated across a billion columns",
         odsOf(odsContent("<table:table-row>" +
                          odsText("张三", R"( table:number-columns-repeated="1000000000")") +
                          "</table:table-row>")),
         "太大",
         0,
         {},
         {},
         {},
         {}},
        {".ods: a billion spaces",
         odsOf(odsContent("<table:table-row>" + odsText(R"(张<text:s text:c="1000000000"/>三)") +
                          "</table:table-row>")),
         "文字超过",
         0,
         {},
         {},
         {},
         {}},
        {".ods saved with a password",
         odsOf(odsContent("<table:table-row>" + odsText("张三") + "</table:table-row>"), true),
         "加密",
         0,
         {},
         {},
         {},
         {}},
        {".ods without content.xml",
         sbtest::zipOf({{QStringLiteral("mimetype"),
                         "application/vnd.oasis.opendocument.spreadsheet", nullptr, true}}),
         "content.xml",
         0,
         {},
         {},
         {},
         {}},
        {".ods whose content is cut short",
         odsOf(odsContent("<table:table-row>" + odsText("张三")).left(400)),
         "不是完好",
         0,
         {},
         {},
         {},
         {}},
        {"a line break Excel escaped",
         handWrittenWorkbook(
             R"(<row><c r="A1" t="inlineStr"><is><t>郑_x000D_十一</t></is></c></row>)"),
         nullptr,
         1,
         g("郑 十一"),
         g("uA"),
         {},
         {}},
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
            EXPECT_EQ(file, before) << "a refused workbook changed the file";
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
    }
}

TEST_F(Import, HeadingsAsOrganisersWriteThemAndNumberColumns) {
    const struct {
        const char* what;
        QByteArray bytes;
        QByteArray name1, unit1, name2; // as the settings file must hold them
        const char* columns;            // what the preview says of the columns
    } cases[] = {
        {"Excel's CSV (GBK) with 序号,选手姓名,参赛单位",
         g("序号,选手姓名,参赛单位\r\n1,张伟,第一中学\r\n2,李娜,第二中学\r\n"), g("张伟"),
         g("第一中学"), g("李娜"),
         "姓名：第 2 列“选手姓名”；单位：第 3 列“参赛单位”；第 1 列“序号”是序号，不导入"},
        {"CSV UTF-8 with BOM, 编号,姓名,学校",
         "\xEF\xBB\xBF" + QByteArray("编号,姓名,学校\r\n1,张伟,第一中学\r\n2,李娜,第二中学\r\n"),
         g("张伟"), g("第一中学"), g("李娜"), "单位：第 3 列“学校”"},
        {"Unicode text, the unit first: 班级, 名字, 号码",
         utf16le("班级\t名字\t号码\r\n高一(1)班\t张伟\t1\r\n高一(2)班\t李娜\t2\r\n"), g("张伟"),
         g("高一(1)班"), g("李娜"), "姓名：第 2 列“名字”；单位：第 1 列“班级”"},
        {"WPS, a heading spaced out to fit: 姓  名, 代表队",
         g("姓  名,代表队\r\n张伟,红队\r\n李娜,蓝队\r\n"), g("张伟"), g("红队"), g("李娜"),
         "第 1 列“姓  名”"},
        {"LibreOffice, English headings: No., Contestant, Team",
         "No.,Contestant,Team\n1,Ann,Reds\n2,Bob,Blues\n", "Ann", "Reds", "Bob",
         "第 1 列“No.”是序号"},
        {"#, name, school", "#;name;school\n1;Ann;S1\n2;Bob;S2\n", "Ann", "S1", "Bob",
         "单位：第 3 列“school”"},
        {"参赛选手, 院系", g("参赛选手,院系\n张伟,物理系\n李娜,化学系\n"), g("张伟"), g("物理系"),
         g("李娜"), "单位：第 2 列“院系”"},
        {"选手, 部门", g("选手,部门\n张伟,财务部\n李娜,人事部\n"), g("张伟"), g("财务部"),
         g("李娜"), "单位：第 2 列“部门”"},
        {"姓名, 队名", g("姓名,队名\n张伟,甲队\n李娜,乙队\n"), g("张伟"), g("甲队"), g("李娜"),
         "单位：第 2 列“队名”"},
        {"name, 组别, unit: the first unit heading wins",
         g("name,组别,unit\n张伟,A组,x\n李娜,B组,y\n"), g("张伟"), g("A组"), g("李娜"),
         "单位：第 2 列“组别”"},
        {"单位 only in English: Unit", "Name,Unit\nAnn,U1\nBob,U2\n", "Ann", "U1", "Bob",
         "单位：第 2 列“Unit”"},
        // The board's own results in English and in Traditional Chinese read back.
        {"the English results' headings: Round, No., Name, Unit",
         "Round,No.,Name,Unit,Score\r\n1,1,Ann,Reds,9\r\n1,2,Bob,Blues,8\r\n", "Ann", "Reds", "Bob",
         "姓名：第 3 列“Name”；单位：第 4 列“Unit”；第 2 列“No.”是序号"},
        {"Traditional Chinese: 編號, 選手姓名, 參賽單位",
         g("編號,選手姓名,參賽單位\r\n1,陳大文,香港中學\r\n2,李詩詠,臺北一中\r\n"), g("陳大文"),
         g("香港中學"), g("李詩詠"), "姓名：第 2 列“選手姓名”；单位：第 3 列“參賽單位”"},
        {"Traditional Chinese: 序號, 姓名, 單位",
         g("序號,姓名,單位\n1,張偉,學校甲\n2,黃麗,學校乙\n"), g("張偉"), g("學校甲"), g("黃麗"),
         "单位：第 3 列“單位”；第 1 列“序號”是序号"},
        {"English spelled out: Number, Contestant Name, Organisation",
         "Number,Contestant Name,Organisation\n1,Ann,Reds\n2,Bob,Blues\n", "Ann", "Reds", "Bob",
         "单位：第 3 列“Organisation”；第 1 列“Number”是序号"},
        {"no heading row, the first column numbering the rows",
         g("1,张伟,第一中学\r\n2,李娜,第二中学\r\n"), g("张伟"), g("第一中学"), g("李娜"),
         "姓名：第 2 列；单位：第 3 列；第 1 列是序号，不导入"},
        {"no heading row, numbered names only: units stay", g("1\t张伟\n2\t李娜\n"), g("张伟"),
         g("uA"), g("李娜"), "单位：无，单位不变；第 1 列是序号"},
        {"no heading row, numbers that do not count the rows are names", g("3,张伟\n5,李娜\n"), "3",
         g("张伟"), "5", "姓名：第 1 列；单位：第 2 列"},
        {"names that are only numbers, one column: kept", "1\n2\n", "1", g("uA"), "2",
         "姓名：第 1 列"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start("");
        QString error;
        const std::optional<ContestantList> list = readContestantList(c.bytes, &error);
        ASSERT_TRUE(list) << error.toStdString();
        EXPECT_TRUE(describeColumns(*list).contains(QString::fromUtf8(c.columns)))
            << describeColumns(*list).toStdString();
        ASSERT_EQ(importFile(c.bytes), QString());
        store->flush();
        const QByteArray file = dir->read();
        EXPECT_TRUE(fileHolds(file, "全参赛队数", "3"));
        EXPECT_TRUE(fileHolds(file, "显示数值2OOXX1", c.name1));
        EXPECT_TRUE(fileHolds(file, "显示数值2OOXX2", c.unit1));
        EXPECT_TRUE(fileHolds(file, "显示数值3OOXX1", c.name2));
    }
    // A heading row whose name column has a heading no one would guess is refused, not read
    // as a contestant named "序号".
    QString error;
    EXPECT_FALSE(readContestantList(g("序号,参赛者\n1,张伟\n"), &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("姓名列"))) << error.toStdString();
}

TEST(ContestantRows, RowsOfCellsFromAnyReaderGiveTheSameList) {
    // As a workbook reader gives them: rows of cells, no text file in between.
    QString error;
    // Besides a row of empty cells above the heading there is a row with no cells at all, so the
    // reader must not index into a row before checking its length.
    const std::optional<ContestantList> list =
        contestantListFromRows({{"", "", ""},
                                {"序号", "选手姓名", "参赛单位"},
                                {"1", "张伟", "A:B"},
                                {},
                                {"2", "李娜", ""}},
                               &error);
    ASSERT_TRUE(list) << error.toStdString();
    // Five rows go in. The two blank ones and the heading give no entry, which leaves two.
    ASSERT_EQ(list->entries.size(), 2);
    EXPECT_EQ(list->entries[0].name, g("张伟"));
    // Cells from a workbook pass through the same colon rule as text from a file.
    EXPECT_EQ(list->entries[0].unit, g("A：B"));
    // The unit column exists, so an empty cell in it means an empty unit rather than no statement
    // about the unit.
    EXPECT_EQ(list->entries[1].unit, QByteArray());
    EXPECT_TRUE(list->colonReplaced);
    // These three count from 0, and the number column is still reported though it is not imported.
    EXPECT_EQ(list->numberColumn, 0);
    EXPECT_EQ(list->nameColumn, 1);
    EXPECT_EQ(list->unitColumn, 2);
}

TEST(ContestantFile, AMissingOrHugeFileIsRefusedBeforeItIsRead) {
    sbtest::TempSettings dir;
    const QString path = dir.dir() + QStringLiteral("/名单.csv");
    QString error;
    // Nothing has been written at this path yet, so this is the missing file.
    EXPECT_FALSE(readContestantFile(path, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("无法读取"))) << error.toStdString();
    // The name takes 6 bytes in UTF-8 and its line break 1, so 7 bytes and the padding make
    // exactly kMaxListFileBytes. The padding is line breaks because blank rows are left out and
    // add no contestants.
    sbtest::writeFile(path, "张三\n" + QByteArray(kMaxListFileBytes - 7, '\n'));
    ASSERT_TRUE(readContestantFile(path, &error)) << error.toStdString();
    // One byte more than before: the limit itself is allowed, anything above it is not.
    sbtest::writeFile(path, "张三\n" + QByteArray(kMaxListFileBytes - 6, '\n'));
    EXPECT_FALSE(readContestantFile(path, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("太大"))) << error.toStdString();
}

// Each hostile file in a process of its own, as the import window and --import read it: refused
// with its reason, and (outside the sanitizers, whose own bookkeeping is in the peak) with a
// peak within the one budget, beyond the unpacked bytes, that every file is held to. The
// process reads under an address-space limit, so a reader that runs away fails here instead
// of taking the machine.
TEST(WorkbookMemory, EveryHostileFileIsRefusedWithinOneBudget) {
    using sbtest::odsContent;
    using sbtest::odsOf;
    using sbtest::odsText;
    const auto inlineRow = [](const QByteArray& text) {
        return R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + text + "</t></is></c></row>";
    };
    QByteArray manyCells; // every cell of the sheet's bounds, a number each
    for (int r = 0; r < kMaxSheetRows; ++r)
        manyCells +=
            "<row>" + QByteArray(kMaxSheetColumns, 'n').replace("n", "<c><v>1</v></c>") + "</row>";
    const QByteArray fifteenMegabytes(15 << 20, 'x');
    const struct {
        const char* what;
        QByteArray bytes; // the file, or empty for path
        QString path;
        const char* refusal;
    } cases[] = {
        {"an entity used 50,000 times", sbtest::entityWorkbook(), {}, "DOCTYPE"},
        {"two million nested elements", sbtest::deepWorkbook(), {}, "嵌套超过"},
        {".ods: an entity used 50,000 times", sbtest::entityOds(), {}, "DOCTYPE"},
        {".ods: two million nested elements", sbtest::deepOds(), {}, "嵌套超过"},
        {"a million cells", sbtest::handWrittenWorkbook(manyCells), {}, "内存超过"},
        {"three million shared strings",
         sbtest::handWrittenWorkbook(R"(<row><c t="s"><v>0</v></c></row>)",
                                     QByteArray(3 << 20, 's').replace("s", "<si/>")),
         {},
         "内存超过"},
        {"one text of 15 million characters",
         sbtest::handWrittenWorkbook(inlineRow(fifteenMegabytes)),
         {},
         "文字超过"},
        {"15 MB of white space",
         sbtest::handWrittenWorkbook(inlineRow("x") + QByteArray(15 << 20, ' ')),
         {},
         "文字超过"},
        {".ods: a row of names repeated a billion times",
         odsOf(odsContent(R"(<table:table-row table:number-rows-repeated="1000000000">)" +
                          QByteArray(1000, 'n').replace("n", odsText("张三")) +
                          "</table:table-row>")),
         {},
         "不像选手名单"},
        {".ods: a billion spaces",
         odsOf(odsContent("<table:table-row>" + odsText(R"(<text:s text:c="1000000000"/>)") +
                          "</table:table-row>")),
         {},
         "文字超过"},
        {"a device without an end", {}, QStringLiteral("/dev/zero"), "太大"},
    };
    const QString reader = QStringLiteral(SB_BINARY_DIR "/tests/sb_workbook_peak");
    sbtest::TempSettings dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString path = c.path;
        if (path.isEmpty()) {
            ASSERT_LE(c.bytes.size(), kMaxListFileBytes) << "not a file the import would read";
            path = dir.dir() + QStringLiteral("/list");
            sbtest::writeFile(path, c.bytes);
        }
        QProcess process;
        process.start(reader, {path, QStringLiteral("512")});
        ASSERT_TRUE(process.waitForFinished(120000));
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
            lines.size() < 3) {
            ADD_FAILURE() << "the reader failed: " << process.readAllStandardError().toStdString();
            continue;
        }
        const bool sanitized = lines[0] == "sanitized 1";
        const qint64 peak = lines[1].mid(5).toLongLong() << 10;
        const QString refusal = QString::fromUtf8(lines[2].mid(8));
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        std::printf("  %-44s peak %6.1f MB beyond the process's\n", c.what, peak / 1048576.0);
        if (!sanitized) {
            EXPECT_LE(peak, kMaxUnpackedBytes + kMaxReadingBytes);
        }
    }
}

TEST_F(Import, ThePlanSaysWhatChangesAndAnUnchangedListChangesNothing) {
    QString error;
    // Picked to give each kind of change: A stays as it is, B keeps the name with a new unit, J
    // takes C's place, and the other six leave the field.
    std::optional<ContestantList> list = readContestantList("A,uA\nB,uB2\nJ,uJ\n", &error);
    ASSERT_TRUE(list);
    ImportPlan plan = planImport(*list, state(), engine->storedSettings());
    EXPECT_EQ(plan.contestantsBefore, 9);
    EXPECT_EQ(plan.contestantsAfter, 3);
    // Each edit is row, column and new text, with rows counted from the heading, so {3, 2} is
    // contestant 2's unit. Unchanged cells are left out: 1 edit for B, 2 for C's place and 2 for
    // each of the six who leave make 15.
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
    // The text counts contestants, not rows: row 3 of the plan is number 2 here. A contestant
    // without changes gets no line, which is why number 1 is missing.
    EXPECT_EQ(lines.value(1).toStdString(), "2 号：单位 uB → uB2");
    EXPECT_EQ(lines.value(2).toStdString(), "3 号：姓名 C → J，单位 uC → uJ");
    EXPECT_EQ(lines.value(3).toStdString(), "4 号：姓名 D → （空），单位 uD → （空）");

    // Exactly the starting field, so the plan has nothing to do.
    list = readContestantList("A,uA\nB,uB\nC,uC\nD,uD\nE,uE\nF,uF\nG,uG\nH,uH\nI,uI\n", &error);
    ASSERT_TRUE(list);
    plan = planImport(*list, state(), engine->storedSettings());
    EXPECT_FALSE(plan.changesAnything());
    store->flush();
    // Taken after a flush, so that writes left over from the start are not counted against the
    // import.
    const int writes = store->replacements();
    // A plan without changes still counts as a success; false is kept for a plan that could not be
    // applied.
    EXPECT_TRUE(engine->importContestants(plan));
    store->flush();
    EXPECT_EQ(store->replacements(), writes);
}

TEST_F(Import, APastedBlockFillsOnlyTheCellsTheOperatorMayEdit) {
    // From contestant 8's name: name, unit, then 甲's and 乙's marks (not editable); the
    // third row is past the table's ten rows.
    const QList<QList<QByteArray>> block{
        {"n8", "u8", "9", "x"}, {"n9", "u9", "8", "x"}, {"n10", "u10", "7", "x"}};
    // The table counts from 0 with the heading as row 0, while stored cells count from 1: table
    // cell (8, 0) is stored as row 9, column 1.
    ContestEngine::PasteResult result = engine->paste(8, 0, block);
    // Names and units of contestants 8 and 9 make 4. The 8 skipped are the two mark cells in each
    // of those rows and all four cells of the third row.
    EXPECT_EQ(result.written, 4);
    EXPECT_EQ(result.skipped, 8);
    EXPECT_EQ(stored(keys::cellValue(9, 1)), "n8");
    EXPECT_EQ(stored(keys::cellValue(10, 2)), "u9");
    EXPECT_EQ(stored(keys::cellValue(9, 3)), "") << "a judge's mark was pasted";
    EXPECT_EQ(stored(keys::cellValue(11, 1)), "") << "a row past the table was pasted";
    EXPECT_EQ(grid().text(8, 0), "n8");
    // The host hears the new names as it would of a typed one.
    ASSERT_FALSE(sent().empty());
    // Looks at the last message only, because earlier ones may date from the start of the board.
    EXPECT_NE(sent().back().find(":8:n8:"), std::string::npos) << sent().back();

    // The heading row takes judges' names, and every cell of it may be edited in place.
    result = engine->paste(0, 2, {{g("张"), g("王"), g("李")}});
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.skipped, 0);
    // The block began at table column 2, which is stored column 3, so its second name lands in
    // column 4.
    EXPECT_EQ(state().cell(1, 4).text, g("王"));

    // With the unit column hidden the table's column 1 is the first judge: skipped.
    start("全是显示参赛单位=0\r\n");
    // Only "a" has a place, as contestant 1's name.
    result = engine->paste(1, 0, {{"a", "b"}});
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(stored(keys::cellValue(2, 3)), "");
    // The hidden unit must not take the "b" either. The cell on the screen and the one behind it
    // are both checked, since a mix-up of the two numberings could write to either.
    EXPECT_EQ(stored(keys::cellValue(2, 2)), "uA");
}

namespace {

// Adds a half-finished round to the import fixture, so that tests can see whose marks survive a
// change of names.
class Renaming : public Import {
  protected:
    // A round under way: contestants 1 and 3 marked by 甲, 乙 and 丙, 3 with a dropped mark
    // and a vote, 5 marked by 甲, and the scores computed for 3.
    void markARound() {
        for (const int row : {1, 3, 5}) {
            // The marks received next go to the selected contestant, so the selection has to come
            // first.
            select(row);
            receive("评委:得分:甲:9");
            if (row == 5)
                continue;
            receive("评委:得分:乙:8");
            receive("评委:得分:丙:7");
        }
        // The loop ends with 5 selected. Dropping a mark, voting and computing act on the current
        // contestant, so 3 must be selected again before them.
        select(3);
        receive("主持人:去除最高分:9");
        receive("观众:支持选手");
        receive("主持人:计算得分");
    }
    // Everything of the round a contestant (from 1) has in the settings file.
    QByteArray storedEntries(int contestant) const {
        const int r = contestant + 1;
        QByteArray all;
        for (int c = 3; c <= 8; ++c)
            all += stored(keys::cellValue(r, c)) + '|';
        // The shown scores are one comma-separated value for the whole field, with contestant 1 at
        // index 0. value() gives an empty string when the list is shorter, so a missing score
        // reads as none.
        return all + stored(keys::droppedHighest(r)) + '|' + stored(keys::droppedLowest(r)) + '|' +
               stored(keys::shownScores()).split(',').value(contestant - 1);
    }
    // What storedEntries returns when all is empty: one bar after each of the six columns 3 to 8,
    // one after the dropped highest and one after the dropped lowest, eight in all. Changing the
    // columns it collects means changing this too.
    static constexpr const char* kNothing = "||||||||";
};

} // namespace

// Marks belong to a person, not to a place in the list. Each case renames contestant 3 in the
// middle of a round; the test then checks the state, the file, the message to the host, and a
// later longer list after a restart.
TEST_F(Renaming, AMarkStaysWithThePersonItWasGivenTo) {
    const struct {
        const char* what;
        std::function<void()> change; // renames contestant 3, C → J
        std::vector<int> cleared;
    } cases[] = {
        {"a list of three: 3 renamed, 4 to 9 leave the field",
         [this] {
             QString error;
             const auto list = readContestantList("A\nB\nJ\n", &error);
             const ImportPlan plan = planImport(*list, state(), engine->storedSettings());
             // Contestants 4 and 6 to 9 leave the field as well, but they had no marks, so the
             // plan names only 3 and 5.
             EXPECT_EQ(plan.cleared, (std::vector<int>{3, 5}));
             const QString said = describePlan(plan).join(u'\n');
             EXPECT_TRUE(said.contains(QString::fromUtf8("3 号 C、5 号 E"))) << said.toStdString();
             EXPECT_TRUE(engine->importContestants(plan));
             layout();
         },
         {3, 5}},
        {"a paste over contestant 3's name",
         [this] {
             // planPaste only predicts, so it can be asked first on the same state. The paste then
             // counts 2 cells written although uC was already the unit: the count is of cells
             // taken, not of cells changed.
             EXPECT_EQ(planPaste(state(), 3, 0, {{"J", "uC"}}).cleared, std::vector<int>{3});
             EXPECT_EQ(engine->paste(3, 0, {{"J", "uC"}}).written, 2);
         },
         {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start("");
        markARound();
        const QByteArray first = storedEntries(1);
        // Guards the test itself: had the round left no entries, the checks for cleared ones below
        // would pass without proving anything.
        ASSERT_NE(storedEntries(3), kNothing) << "the round was not marked";
        ASSERT_TRUE(state().markingClosed);
        // Empties the record of sent messages, so that the last one examined below comes from the
        // renaming and not from the round.
        transport.clear();
        c.change();
        EXPECT_EQ(u(state().cell(4, 1).text), "J");
        for (const int n : c.cleared) {
            EXPECT_FALSE(hasRoundEntries(state(), n)) << n;
            EXPECT_EQ(storedEntries(n), kNothing) << n;
        }
        EXPECT_TRUE(hasRoundEntries(state(), 1)) << "an unchanged contestant lost their marks";
        // Compared with the snapshot from before the change, so a lost or altered mark of
        // contestant 1 is noticed, not just a complete loss.
        EXPECT_EQ(storedEntries(1), first);
        EXPECT_FALSE(state().markingClosed) << "the renamed current contestant stays computed";
        // The host hears contestant 3 without marks or score.
        ASSERT_FALSE(sent().empty());
        EXPECT_NE(sent().back().find(":3:J:0:0::"), std::string::npos) << sent().back();

        // A longer list later brings nobody's marks back under a new name, after a restart too.
        QString error;
        // K and L take places 4 and 5. Place 5 is the one to watch, since E had a mark there
        // before leaving.
        const auto longer = readContestantList("A\nB\nJ\nK\nL\n", &error);
        ASSERT_TRUE(
            engine->importContestants(planImport(*longer, state(), engine->storedSettings())));
        layout();
        // After a restart the state comes from the settings file, so marks cleared only in memory
        // would return here.
        startAgain();
        EXPECT_EQ(u(state().cell(6, 1).text), "L");
        for (const int n : {3, 5}) {
            EXPECT_FALSE(hasRoundEntries(state(), n)) << n;
            EXPECT_EQ(storedEntries(n), kNothing) << n;
        }
        EXPECT_EQ(storedEntries(1), first);
    }
}

// Fields of a message are separated by ASCII colons, so a name with one in it would shift every
// field behind it. Each way of getting such a name onto the board is followed by the same exchange
// of messages, with fields counted and read by position.
TEST_F(Import, NoOperatorTextAddsAFieldToAUdpMessage) {
    // Contestant 1 is named "A:B" and judge 甲 headed "X:Y", each way the board takes text.
    const auto typed = [this](int row, int column, const char* utf8) {
        // Takes rows and columns counted from 1, while the paste helper below counts from 0: (2,
        // 1) here and (1, 0) there are both contestant 1's name.
        engine->editCell(row, column, cellText(QString::fromUtf8(utf8)).text);
    };
    const auto pasted = [this](int tableRow, int tableColumn, const char* utf8) {
        QString refusal;
        bool colon = false;
        const auto block = pastedBlock(QString::fromUtf8(utf8), &refusal, &colon);
        // Within a lambda an ASSERT leaves only the lambda. The case goes on and fails later on
        // the missing name.
        ASSERT_TRUE(block) << refusal.toStdString();
        EXPECT_TRUE(colon);
        engine->paste(tableRow, tableColumn, *block);
    };
    const struct {
        const char* what;
        std::function<void()> put;
    } ways[] = {
        {"typed into the cells",
         [&] {
             typed(2, 1, "A:B");
             typed(1, 3, "X:Y");
         }},
        {"pasted",
         [&] {
             pasted(1, 0, "A:B");
             pasted(0, 2, "X:Y");
         }},
        {"imported",
         [&] {
             // Nine names keep the field at nine contestants, the number the expected count of
             // fields is based on. A list carries no judges' headings, so that one is typed.
             EXPECT_EQ(importFile("A:B\nB\nC\nD\nE\nF\nG\nH\nI\n"), QString());
             typed(1, 3, "X:Y");
         }},
        {"in an earlier board's settings file",
         [this] {
             QByteArray file = dir->read();
             // The line break is part of the pattern, so that only the whole value A is replaced.
             file.replace(g("显示数值2OOXX1=A\r\n"), g("显示数值2OOXX1=A:B\r\n"));
             file.replace(g("显示数值1OOXX3=甲\r\n"), g("显示数值1OOXX3=X:Y\r\n"));
             dir->write(file);
             startAgain();
             // The file keeps what the earlier board wrote.
             EXPECT_EQ(state().cell(2, 1).text, "A:B");
         }},
    };
    // The fields of the board's messages that start so.
    const auto fieldsOf = [this](const char* start) {
        // Takes the first message that starts so. If there is none the list is empty, and the size
        // check fails instead of an index running out of range.
        for (const QByteArray& m : transport.sent)
            if (m.startsWith(g(start))) {
                QList<QByteArray> fields;
                for (const QByteArrayView f : msg::splitFields(m))
                    fields.append(f.toByteArray());
                return fields;
            }
        return QList<QByteArray>{};
    };
    // 3 + 54 = 57. A single colon left in a name would make it 58.
    const int summaryFields = 3 + 6 * 9; // role, word, count, then 6 per contestant
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        start("");
        way.put();

        receive("主持人:请求加入");
        QList<QByteArray> fields = fieldsOf("主持人:允许加入:");
        EXPECT_EQ(fields.size(), summaryFields);
        // Fields 0 to 2 are the role, the word and the count, and 3 is the first contestant's
        // number, so the name is field 4.
        EXPECT_EQ(u(fields.value(4)), "A：B");

        receive("主持人:序号:1");
        fields = fieldsOf("电脑:选手信息:");
        EXPECT_EQ(fields.size(), 5);
        EXPECT_EQ(u(fields.value(3)), "A：B");

        // A UDP judge reaches the column headed "X:Y" as the wire lets it name it.
        receive("评委:得分:X：Y:9");
        EXPECT_EQ(state().cell(2, 3).text, "9");
        fields = fieldsOf("主持人:修改选手:");
        EXPECT_EQ(fields.size(), summaryFields);
        EXPECT_EQ(u(fields.value(4)), "A：B");
        EXPECT_EQ(fields.value(5), "9") << "contestant 1's highest mark";
        EXPECT_TRUE(unnamedJudges(state()).empty());
    }
    // A browser pad's mark is recorded as the datagram a UDP judge would send.
    EXPECT_EQ(msg::judgeMark("X:Y", "9"), g("评委:得分:X：Y:9"));
}
