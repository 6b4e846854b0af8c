// The results and the record as files: the CSV sheets read back with a reader of their own,
// and the printable results read back as text with pdftotext.
#include "core/version.h"
#include "export/exportformats.h"
#include "export/exports.h"
#include "export/judgesexport.h"
#include "testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace sb;
using sbtest::g;

namespace {

// Rows of fields, as UTF-8 so that a failure prints them readably.
using Rows = std::vector<std::vector<std::string>>;

// An RFC 4180 reader written apart from the writer: quoted fields may hold commas, doubled
// quotes and line breaks; rows end with CRLF (or any line break).
Rows parseCsv(const std::string& text) {
    Rows rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (ch == '\r' || ch == '\n') {
            // As spreadsheets read them: a line break outside quotes ends the row.
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            field += ch;
        }
    }
    if (!field.empty() || !rows.back().empty())
        rows.back().push_back(field);
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

std::vector<std::string> row(std::initializer_list<const char*> utf8) {
    return {utf8.begin(), utf8.end()};
}

// Reads a written sheet: it must start with the UTF-8 BOM.
Rows readSheet(const QString& path) {
    const QByteArray bytes = sbtest::readFile(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "no BOM";
    return parseCsv(bytes.mid(3).toStdString());
}

ContestantResult::Mark mark(const char* text, bool highest = false, bool lowest = false) {
    return {g(text), highest, lowest};
}

ContestantResult contestant(int number, QByteArray name, QByteArray unit,
                            QList<ContestantResult::Mark> marks, const char* votes,
                            const char* score, const char* rank) {
    return {number, name, unit, marks, votes, score, rank};
}

// A closed round with three judges and both drops, names and units that need quoting, and an
// open round with two judges, one of them without a heading.
QList<RoundResult> twoRounds() {
    RoundResult first;
    first.round = 1;
    first.closedMs = 1765651859123;
    first.title = g("初赛");
    first.judges = {g("甲"), g("乙"), g("丙")};
    first.contestants = {
        contestant(1, g("王\"小\"明"), g("一中,高二"),
                   {mark("9.5", true), mark("8"), mark("7", false, true)}, "120", "9.2000", "2"),
        contestant(2, g("李\n雷"), g("二\r中"), {mark("9"), mark("9"), mark("9")}, "", "9.5000",
                   "1"),
    };
    RoundResult second;
    second.round = 2;
    second.title = g("复赛");
    second.judges = {g("张评委"), QByteArray()};
    second.contestants = {
        contestant(1, g("韩梅梅"), {}, {mark("8.5"), mark("7.5")}, "3", "", ""),
        contestant(2, g("林涛"), g("三中"), {mark(""), mark("")}, "", "", ""),
    };
    return {first, second};
}

// An undo, a vote and a mark, newest first as the record lists them.
QList<RecordedChange> threeChanges() {
    RecordedChange undo{5,      1765651860005,
                        2,      "operator",
                        "undo", g("撤销 3"),
                        1,      {},
                        3,      {{g("表头参数"), g("显示数值2OOXX5"), "121", "120"}},
                        {}};
    RecordedChange vote{3,      1765651859123,
                        2,      "10.23.0.2:23532",
                        "vote", g("观众:支持:1:座位12"),
                        1,      {},
                        0,      {{g("表头参数"), g("显示数值2OOXX5"), "120", "121"}},
                        {}};
    // A datagram with a zero byte and a byte that is no GBK; the key it created and one it
    // removed.
    RecordedChange markChange{2,
                              1765651800000,
                              1,
                              "10.23.0.3:23532",
                              "mark",
                              g("评委:得分:甲:9,5") + QByteArray("\0\xFF", 2),
                              0,
                              g("甲"),
                              0,
                              {{g("表头参数"), g("显示数值2OOXX3"), std::nullopt, "9,5"},
                               {g("参数"), g("文字内容1"), g("旧"), std::nullopt}},
                              {}};
    return {undo, vote, markChange};
}

TEST(ResultsCsv, ReadsBackOneRowPerContestantWithJudgesAndDropsInTheMarkCells) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("成绩.csv"));
    QString error;
    ASSERT_TRUE(writeResultsCsv(twoRounds(), path, &error)) << error.toStdString();

    const Rows expected = {
        row({"轮次", "序号", "姓名", "单位", "评委1", "评委2", "评委3", "观众支持", "得分",
             "名次"}),
        row({"1", "1", "王\"小\"明", "一中,高二", "甲：9.5（去掉最高分）", "乙：8",
             "丙：7（去掉最低分）", "120", "9.2000", "2"}),
        row({"1", "2", "李\n雷", "二\r中", "甲：9", "乙：9", "丙：9", "", "9.5000", "1"}),
        // Two judges: the third mark cell stays empty; a judge without a heading, the mark.
        row({"2", "1", "韩梅梅", "", "张评委：8.5", "7.5", "", "3", "", ""}),
        row({"2", "2", "林涛", "三中", "张评委：", "", "", "", "", ""}),
    };
    EXPECT_EQ(readSheet(path), expected);
}

TEST(HistoryCsv, OneRowPerChangeWithUtcTimeDecodedCommandAndEffects) {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.csv");
    QString error;
    ASSERT_TRUE(writeHistoryCsv(threeChanges(), path, &error)) << error.toStdString();

    const Rows expected = {
        row({"编号", "时间(UTC)", "轮次", "来源", "类别", "选手", "评委", "命令", "撤销", "影响"}),
        row({"5", "2025-12-13T18:51:00.005Z", "2", "operator", "undo", "1", "", "撤销 3", "3",
             "[表头参数]显示数值2OOXX5: 121 → 120"}),
        row({"3", "2025-12-13T18:50:59.123Z", "2", "10.23.0.2:23532", "vote", "1", "",
             "观众:支持:1:座位12", "", "[表头参数]显示数值2OOXX5: 120 → 121"}),
        row({"2", "2025-12-13T18:50:00.000Z", "1", "10.23.0.3:23532", "mark", "", "甲",
             "评委:得分:甲:9,5␀�", "",
             "[表头参数]显示数值2OOXX3: — → 9,5; [参数]文字内容1: 旧 → —"}),
    };
    EXPECT_EQ(readSheet(path), expected);
}

// Every sheet of a workbook as openpyxl, a reader of its own, reads it: its name, which cell
// the view is frozen at, and each cell as text; a number as "#" and its value, a struck-out
// cell with "~", and a note in brackets.
struct ReadSheet {
    std::string name, frozen;
    Rows rows;
    bool operator==(const ReadSheet&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ReadSheet& sheet) {
    out << sheet.name << " frozen at " << sheet.frozen << ":";
    for (const auto& r : sheet.rows) {
        out << "\n ";
        for (const auto& cell : r)
            out << " [" << cell << "]";
    }
    return out;
}

// Debian's own Python, where python3-openpyxl puts the module, before any other on the path.
QString python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

std::optional<std::vector<ReadSheet>> readWorkbook(const QString& path) {
    const char* script = R"(
import json, re, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if v is None:
                text = ""
            elif isinstance(v, (int, float)) and not isinstance(v, bool):
                text = "#" + repr(v)
            else:
                # As Excel reads it: a character XML cannot hold is written _xHHHH_.
                text = re.sub("_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), str(v))
            if c.font is not None and c.font.strike:
                text += "~"
            if c.comment is not None:
                text += "[" + c.comment.text.strip() + "]"
            cells.append(text)
        rows.append(cells)
    sheets.append({"name": sheet.title, "frozen": sheet.freeze_panes or "", "rows": rows})
print(json.dumps(sheets))
)";
    QProcess reader;
    reader.start(python(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return std::nullopt;
    std::vector<ReadSheet> sheets;
    for (const QJsonValue sheet : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        ReadSheet read{
            sheet["name"].toString().toStdString(), sheet["frozen"].toString().toStdString(), {}};
        for (const QJsonValue r : sheet["rows"].toArray()) {
            read.rows.emplace_back();
            for (const QJsonValue cell : r.toArray())
                read.rows.back().push_back(cell.toString().toStdString());
        }
        sheets.push_back(read);
    }
    return sheets;
}

TEST(ResultsXlsx, ReadBackByAnotherReaderASheetPerRoundWithNumbersAndTheHistory) {
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        GTEST_SKIP() << "python3 with openpyxl is not installed (Debian package python3-openpyxl)";
    QList<RoundResult> rounds = twoRounds();
    rounds[1].computed = false;
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("成绩.xlsx"));
    QString error;
    ASSERT_TRUE(writeResultsXlsx(rounds, threeChanges(), path, &error)) << error.toStdString();

    const std::vector<ReadSheet> expected = {
        {"第1轮",
         "A2",
         {row({"轮次", "序号", "姓名", "单位", "甲", "乙", "丙", "观众支持", "得分", "名次"}),
          row({"#1", "#1", "王\"小\"明", "一中,高二", "#9.5~[去掉最高分]", "#8", "#7~[去掉最低分]",
               "#120", "#9.2", "#2"}),
          row({"#1", "#2", "李\n雷", "二\r中", "#9", "#9", "#9", "", "#9.5", "#1"})}},
        // Not computed yet: said as the CSV says it, and no one ranked.
        {"第2轮",
         "A2",
         {row({"轮次", "序号", "姓名", "单位", "张评委", "评委2", "观众支持", "得分", "名次"}),
          row({"#2", "#1", "韩梅梅", "", "#8.5", "#7.5", "#3", "未计算", ""}),
          row({"#2", "#2", "林涛", "三中", "", "", "", "未计算", ""})}},
        // Oldest first, whatever order the record gave.
        {"历史记录",
         "A2",
         {row({"编号", "时间(UTC)", "轮次", "来源", "类别", "选手", "评委", "命令", "撤销",
               "影响"}),
          row({"#2", "2025-12-13T18:50:00.000Z", "#1", "10.23.0.3:23532", "mark", "", "甲",
               "评委:得分:甲:9,5␀�", "",
               "[表头参数]显示数值2OOXX3: — → 9,5; [参数]文字内容1: 旧 → —"}),
          row({"#3", "2025-12-13T18:50:59.123Z", "#2", "10.23.0.2:23532", "vote", "#1", "",
               "观众:支持:1:座位12", "", "[表头参数]显示数值2OOXX5: 120 → 121"}),
          row({"#5", "2025-12-13T18:51:00.005Z", "#2", "operator", "undo", "#1", "", "撤销 3", "#3",
               "[表头参数]显示数值2OOXX5: 121 → 120"})}},
    };
    const std::optional<std::vector<ReadSheet>> read = readWorkbook(path);
    ASSERT_TRUE(read) << "openpyxl could not read the workbook";
    EXPECT_EQ(*read, expected);
}

TEST(Exports, AFailedWriteReportsWhyAndLeavesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("a folder"));
    const QString paths[] = {dir.filePath("missing/out.file"), dir.filePath("a folder")};
    using Writer = std::function<bool(const QString&, QString*)>;
    const std::pair<const char*, Writer> writers[] = {
        {"results csv",
         [](const QString& p, QString* e) { return writeResultsCsv(twoRounds(), p, e); }},
        {"results pdf",
         [](const QString& p, QString* e) { return writeResultsPdf(twoRounds(), p, e); }},
        {"history csv", [](const QString& p, QString* e) { return writeHistoryCsv({}, p, e); }},
    };
    for (const auto& [name, write] : writers) {
        for (const QString& path : paths) {
            SCOPED_TRACE(std::string(name) + " to " + path.toStdString());
            QString error;
            EXPECT_FALSE(write(path, &error));
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
                << "left a file behind";
        }
    }
}

// pdftotext -layout: the text of each page, in order.
std::optional<QStringList> pdfPages(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return std::nullopt;
    QProcess run;
    run.start(tool, {"-layout", "-enc", "UTF-8", pdf, "-"});
    run.waitForFinished(-1);
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.pop_back();
    return pages;
}

// A full board: 19 contestants, 15 judges with long headings, drops and a tie for first.
RoundResult fullRound() {
    RoundResult r;
    r.round = 1;
    r.closedMs = 1765651859123;
    r.title = g("全国大学生辩论赛决赛");
    for (int j = 1; j <= 15; ++j)
        r.judges.append(gbk::encode(QString::fromUtf8("第%1号评委").arg(j)));
    for (int n = 1; n <= 19; ++n) {
        ContestantResult c;
        c.number = n;
        c.name = gbk::encode(QString::fromUtf8("选手%1").arg(n));
        c.unit = gbk::encode(QString::fromUtf8("第%1中学").arg(n));
        for (int j = 0; j < 15; ++j)
            c.marks.append({QByteArray::number(5 + (n * 7 + j * 3) % 5) + ".5", n == 4 && j == 0,
                            n == 4 && j == 1});
        c.votes = QByteArray::number(n * 10);
        // The later the better: 19 is first, 18 and 17 share second, 16 is third, and so on.
        c.score = QByteArray::number(5 + (n == 17 ? 18 : n) * 0.2, 'f', 4);
        c.rank = QByteArray::number(n == 19 ? 1 : n == 18 ? 2 : 19 - n);
        r.contestants.append(c);
    }
    return r;
}

// The words a table row shows in pdftotext's layout, in the sheet's column order: rank,
// number, name, unit, the marks (a dropped one flagged), votes, score.
QStringList shownRow(const ContestantResult& c) {
    QStringList words{QString::fromLatin1(c.rank), QString::number(c.number), gbk::decode(c.name),
                      gbk::decode(c.unit)};
    for (const ContestantResult::Mark& m : c.marks)
        words << gbk::decode(m.text) + (m.droppedHighest ? QString::fromUtf8("↑") : QString()) +
                     (m.droppedLowest ? QString::fromUtf8("↓") : QString());
    words << QString::fromLatin1(c.votes) << QString::fromLatin1(c.score);
    words.removeAll(QString());
    return words;
}

TEST(ResultsPdf, EachRoundOnItsOwnPageWithTitleDateJudgesAndTheTableByRank) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("成绩.pdf"));
    QList<RoundResult> rounds{fullRound(), twoRounds()[1]};
    QString error;
    ASSERT_TRUE(writeResultsPdf(rounds, path, &error)) << error.toStdString();
    const std::optional<QStringList> pages = pdfPages(path);
    if (!pages)
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    ASSERT_EQ(pages->size(), 4) << "each round's table, then its judges' report";

    const QString dates[] = {
        QDateTime::fromMSecsSinceEpoch(rounds[0].closedMs).toString("yyyy-MM-dd HH:mm:ss"),
        QString::fromUtf8("进行中 (in progress)")};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const RoundResult& round = rounds[p];
        const QString page = (*pages)[2 * p];
        EXPECT_FALSE(page.contains(QString::fromUtf8("评委报告")));
        EXPECT_TRUE((*pages)[2 * p + 1].contains(QString::fromUtf8("评委报告")));
        EXPECT_TRUE((*pages)[2 * p + 1].contains(QLatin1String(kVersion))) << "its foot too";
        EXPECT_TRUE(page.contains(gbk::decode(round.title))) << page.toStdString();
        EXPECT_FALSE(page.contains(gbk::decode(rounds[1 - p].title)));
        EXPECT_TRUE(page.contains(dates[p])) << page.toStdString();
        for (const QByteArray& judge : round.judges)
            EXPECT_TRUE(page.contains(gbk::decode(judge))) << sbtest::u(judge);
        // The board's version at the foot of every page, below the table.
        const QString foot = page.trimmed().split(u'\n').back().trimmed();
        EXPECT_EQ(foot, QStringLiteral("scoreboard ") + QLatin1String(kVersion))
            << foot.toStdString();

        // Each contestant's row whole, and the rows in the order of their ranks.
        const QStringList lines = page.split(u'\n');
        qsizetype previousLine = -1;
        int previousRank = 0;
        QList<ContestantResult> byRank = round.contestants;
        std::stable_sort(byRank.begin(), byRank.end(), [](const auto& a, const auto& b) {
            const auto key = [](const ContestantResult& c) {
                return c.rank.isEmpty() ? 1000 : c.rank.toInt();
            };
            return key(a) < key(b);
        });
        for (const ContestantResult& c : byRank) {
            const QStringList expected = shownRow(c);
            qsizetype found = -1;
            for (qsizetype l = 0; l < lines.size(); ++l)
                if (lines[l].split(u' ', Qt::SkipEmptyParts) == expected)
                    found = l;
            EXPECT_GT(found, previousLine) << "row " << expected.join(u' ').toStdString()
                                           << " not found after rank " << previousRank << "\n"
                                           << page.toStdString();
            previousLine = found;
            previousRank = c.rank.toInt();
        }
    }
}

// A round whose tie for first the chain broke at the highest mark, and a tie it left: every
// results format adds 名次依据, naming the rule for each rank it decided and nothing elsewhere.
TEST(Results, EachFormatSaysWhichRuleDecidedEachTie) {
    RoundResult round = twoRounds()[0];
    round.contestants[0].rank = "1";
    round.contestants[0].rankBasis = g("最高单项分");
    round.contestants[1].rank = "2";
    round.contestants[1].score = "9.2000";
    round.contestants[1].name = g("李雷"); // on one line of the printed sheet
    round.contestants[1].unit = g("二中");
    round.contestants[1].rankBasis = g("最高单项分");
    round.contestants.append(contestant(3, g("韩梅梅"), g("三中"),
                                        {mark("6"), mark("6"), mark("6")}, "", "6.0000", "3"));
    QTemporaryDir dir;
    QString error;

    const QString csv = dir.filePath("results.csv");
    ASSERT_TRUE(writeResultsCsv({round}, csv, &error)) << error.toStdString();
    const Rows rows = readSheet(csv);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].back(), "名次依据");
    EXPECT_EQ(rows[1].back(), "最高单项分");
    EXPECT_EQ(rows[2].back(), "最高单项分");
    EXPECT_EQ(rows[3].back(), "") << "no tie, no rule";
    EXPECT_EQ(rows[3].size(), rows[0].size());

    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (probe.waitForFinished(60000) && probe.exitCode() == 0) {
        const QString xlsx = dir.filePath("results.xlsx");
        ASSERT_TRUE(writeResultsXlsx({round}, {}, xlsx, &error)) << error.toStdString();
        const std::optional<std::vector<ReadSheet>> read = readWorkbook(xlsx);
        ASSERT_TRUE(read && !read->empty());
        const Rows& sheet = read->front().rows;
        ASSERT_EQ(sheet.size(), 4u);
        EXPECT_EQ(sheet[0].back(), "名次依据");
        EXPECT_EQ(sheet[1].back(), "最高单项分");
        EXPECT_EQ(sheet[2].back(), "最高单项分");
        EXPECT_TRUE(sheet[3].size() < sheet[0].size() || sheet[3].back().empty());
    } else {
        ADD_FAILURE() << "python3 with openpyxl is not installed (Debian package python3-openpyxl)";
    }

    const QString pdf = dir.filePath("results.pdf");
    ASSERT_TRUE(writeResultsPdf({round}, pdf, &error)) << error.toStdString();
    const std::optional<QStringList> pages = pdfPages(pdf);
    ASSERT_TRUE(pages) << "pdftotext is not installed (Debian package poppler-utils)";
    const QStringList lines = pages->front().split(u'\n');
    const auto lineOf = [&lines](const QString& words) {
        for (const QString& line : lines)
            if (line.split(u' ', Qt::SkipEmptyParts).join(u' ').contains(words))
                return line.split(u' ', Qt::SkipEmptyParts).join(u' ');
        return QString();
    };
    EXPECT_TRUE(lineOf(QString::fromUtf8("得分 名次依据")).endsWith(QString::fromUtf8("名次依据")))
        << pages->front().toStdString();
    for (const ContestantResult& c : round.contestants) {
        const QString row = lineOf(gbk::decode(c.name));
        SCOPED_TRACE(row.toStdString());
        EXPECT_EQ(row.endsWith(QString::fromUtf8("最高单项分")), !c.rankBasis.isEmpty());
    }
}

// Every CSV the board writes, each field through one rule: a field an office program would take
// as a formula (it starts with = + - @, a tab or a CR) is written after a "'", unless it is a
// plain number, which a mark, a score or a signed figure of the judges' report can be.
TEST(Csv, AFieldAnOfficeProgramWouldTakeAsAFormulaStartsWithAQuoteInEveryCsv) {
    const struct {
        const char* field;
        const char* read; // the field as a reader of the CSV gets it back
    } cases[] = {
        {"=HYPERLINK(\"http://10.0.0.1/\",\"点我\")", "'=HYPERLINK(\"http://10.0.0.1/\",\"点我\")"},
        {"=1+1", "'=1+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+86 138 0013 8000", "'+86 138 0013 8000"},
        {"-SUM(A1)", "'-SUM(A1)"},
        {"-2+3", "'-2+3"},
        {"-", "'-"},
        {"+", "'+"},
        {"--1", "'--1"},
        {"-1e", "'-1e"},
        {"-1e+", "'-1e+"},
        {"-inf", "'-inf"},
        {"-.", "'-."},
        {"-1.5.2", "'-1.5.2"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"=1,2", "'=1,2"}, // the quote, then the quoting
        // Plain numbers stay numbers.
        {"-0.5", "-0.5"},
        {"+3", "+3"},
        {"-1e5", "-1e5"},
        {"+1E-3", "+1E-3"},
        {"-.5", "-.5"},
        {"-5.", "-5."},
        // Only the first character counts, and only these: a space or a full-width sign is text.
        {" =1", " =1"},
        {"＝1", "＝1"},
        {"a=b", "a=b"},
        {"9.5", "9.5"},
    };
    QTemporaryDir dir;
    // Results: each case a contestant's name and unit.
    RoundResult round;
    round.round = 1;
    round.judges = {g("甲")};
    // History: each case a change's source and command. Judges: each case a judge's heading.
    QList<RecordedChange> changes;
    JudgesReport report;
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        round.contestants.append(
            contestant(n, g(c.field), g(c.field), {mark("9")}, "1", "9.0000", "1"));
        RecordedChange change;
        change.id = n;
        change.source = QString::fromUtf8(c.field);
        change.kind = QStringLiteral("edit");
        change.command = g(c.field);
        changes.append(change);
        report.judges.append({n, g(c.field), 1, {}, {}, {}});
    }
    const QString results = dir.filePath("results.csv");
    const QString history = dir.filePath("history.csv");
    const QString judges = dir.filePath("judges.csv");
    QString error;
    ASSERT_TRUE(writeResultsCsv({round}, results, &error)) << error.toStdString();
    ASSERT_TRUE(writeHistoryCsv(changes, history, &error)) << error.toStdString();
    ASSERT_TRUE(writeJudgesCsv({report}, judges, &error)) << error.toStdString();
    const Rows resultRows = readSheet(results);
    const Rows historyRows = readSheet(history);
    const Rows judgeRows = readSheet(judges);
    ASSERT_EQ(resultRows.size(), std::size(cases) + 1);
    ASSERT_EQ(historyRows.size(), std::size(cases) + 1);
    ASSERT_EQ(judgeRows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].field);
        const std::string read = cases[i].read;
        EXPECT_EQ(resultRows[i + 1][2], read) << "the results' name";
        EXPECT_EQ(resultRows[i + 1][3], read) << "the results' unit";
        EXPECT_EQ(historyRows[i + 1][3], read) << "the history's source";
        EXPECT_EQ(historyRows[i + 1][7], read) << "the history's command";
        EXPECT_EQ(judgeRows[i + 1][2], read) << "the judges' report's heading";
        // The numbers around them stay as they were.
        EXPECT_EQ(resultRows[i + 1][4], "甲：9");
        EXPECT_EQ(resultRows[i + 1][6], "9.0000");
    }
}

// What a Python script prints about a file, or nullopt when Python with openpyxl is missing or
// the script fails; the script's errors go to the test's output.
std::optional<QByteArray> runPython(const char* script, const QString& path) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(python(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0)
        return std::nullopt;
    return run.readAllStandardOutput();
}

bool haveOpenpyxl() {
    return runPython("import openpyxl", QString()).has_value();
}

// Each part of the workbook parsed as XML by Python's own parser (expat), which refuses what
// is not well-formed, as Excel does: the names of the parts it refuses.
std::optional<QByteArray> partsNotWellFormed(const QString& path) {
    return runPython(R"(
import sys, zipfile, xml.dom.minidom
for name in zipfile.ZipFile(sys.argv[1]).namelist():
    if name.endswith(".xml") or name.endswith(".rels"):
        try:
            xml.dom.minidom.parseString(zipfile.ZipFile(sys.argv[1]).read(name))
        except Exception as e:
            print(name, e)
)",
                     path);
}

// A name from an earlier board's file, a unit and a heading holding characters XML cannot hold
// (GB18030 has U+FFFE and U+FFFF, and a zero byte is ASCII) still make a workbook Excel opens:
// they show as U+FFFD (and the zero byte as its picture), and the notes say where.
TEST(ResultsXlsx, ATextXmlCannotHoldStillMakesAWellFormedWorkbookAndIsShownReplaced) {
    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3 with openpyxl is not installed (Debian package python3-openpyxl)";
    const QByteArray nonCharacter = QByteArray::fromHex("8431a438");  // U+FFFE
    const QByteArray lastCharacter = QByteArray::fromHex("8431a439"); // U+FFFF
    ASSERT_EQ(gbk::decode(nonCharacter), QString(QChar(0xFFFE)));
    RoundResult round;
    round.round = 1;
    round.judges = {g("甲") + lastCharacter};
    round.contestants = {contestant(1, g("张") + nonCharacter + g("三"),
                                    QByteArray("\0", 1) + g("一中"), {mark("9")}, "", "", "")};
    RecordedChange change{
        1,        1765651800000,
        1,        "operator",
        "import", g("导入选手名单 名单.csv"),
        1,        {},
        0,        {{g("参数"), g("文字内容1"), std::nullopt, g("张") + nonCharacter}},
        {}};
    QTemporaryDir dir;
    const QString path = dir.filePath("results.xlsx");
    QString error;
    QStringList notes;
    ASSERT_TRUE(writeResultsXlsx({round}, {change}, path, &error, &notes)) << error.toStdString();
    const std::optional<QByteArray> broken = partsNotWellFormed(path);
    ASSERT_TRUE(broken);
    EXPECT_EQ(*broken, "") << "parts that are not well-formed";
    const std::optional<std::vector<ReadSheet>> read = readWorkbook(path);
    ASSERT_TRUE(read) << "openpyxl could not read the workbook";
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].rows[0][4], "甲�");
    EXPECT_EQ((*read)[0].rows[1][2], "张�三");
    EXPECT_EQ((*read)[0].rows[1][3], "␀一中");
    EXPECT_EQ((*read)[1].rows[1][9], "[参数]文字内容1: — → 张�");
    EXPECT_EQ(notes.size(), 3) << notes.join(u'\n').toStdString();
    EXPECT_TRUE(notes.join(u'\n').contains(QString::fromUtf8("第1轮 C2")))
        << notes.join(u'\n').toStdString();
}

// Runs `write` with the process's stderr sent to a file, and gives what was written there.
template <typename Write> QByteArray stderrOf(Write write) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("stderr"));
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* file = std::fopen(path.constData(), "w");
    dup2(fileno(file), 2);
    write();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    return sbtest::readFile(dir.filePath("stderr"));
}

// A change whose effect is longer than a workbook's cell holds (a long list imported): the CSV
// has it whole; the workbook's cell is cut with a mark that says so, and the export says so on
// stderr, the way the command line's --results shows it.
TEST(ResultsXlsx, ACellLongerThanAWorkbookHoldsIsCutWithAMarkAndTheExportSaysSo) {
    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3 with openpyxl is not installed (Debian package python3-openpyxl)";
    RecordedChange change{
        1, 1765651800000, 1, "operator", "import", g("导入选手名单 名单.csv"), 0, {}, 0, {}, {}};
    // 19 names and units of 1,500 characters, the longest a cell takes, over an earlier list's
    // as long: about 115,000 characters in all.
    for (int n = 2; n <= 20; ++n) {
        change.effects.append({g("参数"), g("显示数值") + QByteArray::number(n) + "OOXX1",
                               g("李").repeated(1500), g("张").repeated(1500)});
        change.effects.append({g("参数"), g("显示数值") + QByteArray::number(n) + "OOXX2",
                               g("二中").repeated(750), g("一中").repeated(750)});
    }
    const QString whole = effectText(change.effects);
    ASSERT_GT(whole.size(), 114000);
    QTemporaryDir dir;
    const QString path = dir.filePath("results.xlsx");
    QString error;
    bool written = false;
    const QByteArray said = stderrOf([&] {
        written = resultsFormats()[2].write({{}, {change}}, path, &error);
    });
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_TRUE(said.contains("历史记录 J2")) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("已截断").toUtf8())) << said.toStdString();

    const std::optional<std::vector<ReadSheet>> read = readWorkbook(path);
    ASSERT_TRUE(read) << "openpyxl could not read the workbook";
    ASSERT_EQ(read->size(), 1u);
    ASSERT_EQ((*read)[0].rows.size(), 2u);
    const QString cell = QString::fromStdString((*read)[0].rows[1][9]);
    const QString mark = QString::fromUtf8("…（已截断，全文见 CSV）");
    EXPECT_EQ(cell.size(), 32767);
    EXPECT_TRUE(cell.endsWith(mark)) << cell.right(40).toStdString();
    EXPECT_EQ(cell.chopped(mark.size()), whole.left(32767 - mark.size()));
    EXPECT_EQ((*read)[0].rows[1][7], "导入选手名单 名单.csv") << "the cells beside it are there";

    // The history CSV has it whole.
    const QString csv = dir.filePath("history.csv");
    ASSERT_TRUE(writeHistoryCsv({change}, csv, &error));
    EXPECT_EQ(readSheet(csv)[1][9], whole.toStdString());
}

// The board's marks and scores in the workbook's XML as they are typed: the shortest decimal
// that reads back as the number, so that a program comparing exactly finds 9.2 equal to 9.2.
TEST(ResultsXlsx, NumbersAreStoredInTheShortestTextThatReadsBackExactly) {
    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3 with openpyxl is not installed (Debian package python3-openpyxl)";
    RoundResult round;
    round.round = 1;
    round.computed = true;
    round.judges = {g("甲"), g("乙"), g("丙")};
    round.contestants = {
        contestant(1, g("张三"), {}, {mark("9.2"), mark("8.1"), mark("0.3", true)}, "120", "8.6550",
                   "1"),
        contestant(2, g("李四"), {}, {mark("7.7"), mark("9.95"), mark("-0.1")}, "3", "5.8167", "2"),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("results.xlsx");
    QString error;
    ASSERT_TRUE(writeResultsXlsx({round}, {}, path, &error)) << error.toStdString();
    // The <v> of every number cell of the round's sheet, as "F2=8.655" lines: the decimal a
    // reader gets back, digit for digit.
    const std::optional<QByteArray> values = runPython(R"py(
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml").decode()
for ref, attrs, v in re.findall(r'<c r="([A-Z]+[0-9]+)"([^>]*)><v>([^<]*)</v></c>', xml):
    if ' t="' not in attrs:
        print(ref + "=" + v)
)py",
                                                       path);
    ASSERT_TRUE(values);
    const QByteArray expected = "A2=1\nB2=1\nE2=9.2\nF2=8.1\nG2=0.3\nH2=120\nI2=8.655\nJ2=1\n"
                                "A3=1\nB3=2\nE3=7.7\nF3=9.95\nG3=-0.1\nH3=3\nI3=5.8167\nJ3=2\n";
    EXPECT_EQ(*values, expected);
    // And openpyxl reads the same numbers.
    const std::optional<std::vector<ReadSheet>> read = readWorkbook(path);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[0].rows[1][4], "#9.2");
    EXPECT_EQ((*read)[0].rows[1][8], "#8.655");
}

// The scoring sheets' breakdown: one row a criterion of each mark given on the sheet, one row
// for a mark given whole, numbers as numbers in the workbook's "评分明细", a name that reads
// as a formula neutralised; a contest without a sheet has no such sheet in its workbook.
TEST(Exports, TheScoringSheetsBreakdownIsOneRowACriterionOfEachMark) {
    RoundResult r;
    r.round = 1;
    r.judges = {g("甲"), g("乙"), g("丙")};
    r.criteria = {g("音准"), g("节奏")};
    ContestantResult::Mark onSheet = mark("55.5");
    onSheet.values = {"35.5", "20"};
    r.contestants = {
        contestant(1, g("=HYPERLINK(1)"), {}, {onSheet, mark("50"), mark("")}, "", "", ""),
        contestant(2, g("李雷"), {}, {mark(""), mark(""), mark("")}, "", "", ""),
    };
    QTemporaryDir dir;
    const QString csv = dir.filePath("sheets.csv");
    QString error;
    ASSERT_TRUE(writeScoresheetsCsv({r}, csv, &error)) << error.toStdString();
    const Rows expected = {
        row({"轮次", "序号", "姓名", "评委", "评分项", "分数", "评委总分"}),
        row({"1", "1", "'=HYPERLINK(1)", "甲", "音准", "35.5", "55.5"}),
        row({"1", "1", "'=HYPERLINK(1)", "甲", "节奏", "20", "55.5"}),
        row({"1", "1", "'=HYPERLINK(1)", "乙", "", "", "50"}),
    };
    EXPECT_EQ(readSheet(csv), expected);

    const QString book = dir.filePath("results.xlsx");
    ASSERT_TRUE(writeResultsXlsx({r}, {}, book, &error)) << error.toStdString();
    const auto read = readWorkbook(book);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    const ReadSheet& sheets = (*read)[1];
    EXPECT_EQ(sheets.name, "评分明细");
    ASSERT_EQ(sheets.rows.size(), 4u) << sheets;
    EXPECT_EQ(sheets.rows[1], row({"#1", "#1", "=HYPERLINK(1)", "甲", "音准", "#35.5", "#55.5"}));
    EXPECT_EQ(sheets.rows[3], row({"#1", "#1", "=HYPERLINK(1)", "乙", "", "", "#50"}));

    // The printed results: after the round's page and its judges' report, its breakdown.
    const QString pdf = dir.filePath("results.pdf");
    ASSERT_TRUE(writeResultsPdf({r}, pdf, &error)) << error.toStdString();
    if (const auto pages = pdfPages(pdf)) {
        ASSERT_EQ(pages->size(), 3) << pages->join("\n---\n").toStdString();
        const QString breakdown = pages->at(2).simplified();
        for (const char* shownThere :
             {"评分明细", "音准", "节奏", "甲", "35.5", "20", "55.5", "第 3 页，共 3 页"})
            EXPECT_TRUE(breakdown.contains(QString::fromUtf8(shownThere)))
                << shownThere << " not in " << breakdown.toStdString();
        EXPECT_FALSE(breakdown.contains(QString::fromUtf8("乙"))) << "a mark given whole";
    }

    r.criteria.clear();
    ASSERT_TRUE(writeResultsPdf({r}, pdf, &error)) << error.toStdString();
    if (const auto pages = pdfPages(pdf)) {
        EXPECT_EQ(pages->size(), 2) << "no breakdown without a sheet";
    }
    ASSERT_TRUE(writeResultsXlsx({r}, {}, book, &error)) << error.toStdString();
    const auto plain = readWorkbook(book);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), 2u) << "no breakdown without a sheet";
    // The command line's table has the kind.
    ASSERT_NE(formatOf(scoresheetsFormats(), "x.CSV"), nullptr);
    EXPECT_EQ(formatOf(scoresheetsFormats(), "x.pdf"), nullptr);
}

} // namespace

// Points taken off: a 扣分 column before 得分 in every results file, with each contestant's
// total; the results of a round without any keep their columns (the cases above).
TEST(Results, PointsTakenOffAreA扣分ColumnBeforeTheScoreInEveryFile) {
    QList<RoundResult> rounds = twoRounds();
    rounds[0].contestants[0].deducted = "1.5";
    rounds[0].contestants[0].score = "7.7000";
    QTemporaryDir dir;
    QString error;

    const QString csv = dir.filePath(QString::fromUtf8("成绩.csv"));
    ASSERT_TRUE(writeResultsCsv(rounds, csv, &error)) << error.toStdString();
    const Rows sheet = readSheet(csv);
    ASSERT_GE(sheet.size(), 3u);
    EXPECT_EQ(sheet[0], row({"轮次", "序号", "姓名", "单位", "评委1", "评委2", "评委3", "观众支持",
                             "扣分", "得分", "名次"}));
    EXPECT_EQ(sheet[1][8], "1.5");
    EXPECT_EQ(sheet[1][9], "7.7000");
    EXPECT_EQ(sheet[2][8], "") << "nothing taken off contestant 2";

    const QString pdf = dir.filePath(QString::fromUtf8("成绩.pdf"));
    ASSERT_TRUE(writeResultsPdf(rounds, pdf, &error)) << error.toStdString();
    if (const std::optional<QStringList> pages = pdfPages(pdf)) {
        ASSERT_FALSE(pages->isEmpty());
        const QString first = pages->front();
        EXPECT_TRUE(first.contains(QString::fromUtf8("扣分"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("\\s1\\.5\\s+7\\.7000\\s"))))
            << first.toStdString();
        EXPECT_FALSE((*pages)[2].contains(QString::fromUtf8("扣分"))) << "round 2 took none";
    }

    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3 with openpyxl is not installed (Debian package python3-openpyxl)";
    const QString xlsx = dir.filePath(QString::fromUtf8("成绩.xlsx"));
    ASSERT_TRUE(writeResultsXlsx(rounds, {}, xlsx, &error)) << error.toStdString();
    const std::optional<std::vector<ReadSheet>> read = readWorkbook(xlsx);
    ASSERT_TRUE(read && !read->empty());
    const ReadSheet& first = read->front();
    ASSERT_GE(first.rows.size(), 2u);
    EXPECT_EQ(first.rows[0], row({"轮次", "序号", "姓名", "单位", "甲", "乙", "丙", "观众支持",
                                  "扣分", "得分", "名次"}));
    EXPECT_EQ(first.rows[1][8], "#1.5") << "a number";
    EXPECT_EQ(first.rows[1][9], "#7.7");
}

// The performance clock's 用时: a column after 观众支持 in every results file once anyone was
// timed, as text (a spreadsheet must not take "4:37" for a time of day); empty for one never
// timed, and no column for a round nobody was timed in (the PDF is a page per round).
TEST(Results, TimeOnTheClockIsA用时ColumnInEveryFile) {
    QList<RoundResult> rounds = twoRounds();
    rounds[0].contestants[0].timeUsed = "5:12 (+0:12)";
    rounds[0].contestants[1].timeUsed = "4:37";
    rounds[0].contestants[0].deducted = "0.1";
    QTemporaryDir dir;
    QString error;

    const QString csv = dir.filePath(QString::fromUtf8("成绩.csv"));
    ASSERT_TRUE(writeResultsCsv(rounds, csv, &error)) << error.toStdString();
    const Rows sheet = readSheet(csv);
    ASSERT_GE(sheet.size(), 4u);
    EXPECT_EQ(sheet[0], row({"轮次", "序号", "姓名", "单位", "评委1", "评委2", "评委3", "观众支持",
                             "用时", "扣分", "得分", "名次"}));
    EXPECT_EQ(sheet[1][8], "5:12 (+0:12)");
    EXPECT_EQ(sheet[2][8], "4:37");
    EXPECT_EQ(sheet.back()[8], "") << "round 2 was not timed";

    const QString pdf = dir.filePath(QString::fromUtf8("成绩.pdf"));
    ASSERT_TRUE(writeResultsPdf(rounds, pdf, &error)) << error.toStdString();
    if (const std::optional<QStringList> pages = pdfPages(pdf)) {
        ASSERT_GE(pages->size(), 3);
        const QString first = pages->front();
        EXPECT_TRUE(first.contains(QString::fromUtf8("用时"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("5:12 (+0:12)"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("4:37"))) << first.toStdString();
        EXPECT_FALSE((*pages)[2].contains(QString::fromUtf8("用时"))) << "round 2 was not timed";
    }

    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3 with openpyxl is not installed (Debian package python3-openpyxl)";
    const QString xlsx = dir.filePath(QString::fromUtf8("成绩.xlsx"));
    ASSERT_TRUE(writeResultsXlsx(rounds, {}, xlsx, &error)) << error.toStdString();
    const std::optional<std::vector<ReadSheet>> read = readWorkbook(xlsx);
    ASSERT_TRUE(read && !read->empty());
    const ReadSheet& first = read->front();
    ASSERT_GE(first.rows.size(), 3u);
    EXPECT_EQ(first.rows[0], row({"轮次", "序号", "姓名", "单位", "甲", "乙", "丙", "观众支持",
                                  "用时", "扣分", "得分", "名次"}));
    EXPECT_EQ(first.rows[1][8], "5:12 (+0:12)");
    EXPECT_EQ(first.rows[2][8], "4:37") << "text, not a time of day";
}
