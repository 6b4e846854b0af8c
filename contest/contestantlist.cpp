#include "contestantlist.h"

#include "contest/columnmap.h"
#include "core/convert.h"
#include "core/filekind.h"
#include "core/gbk.h"
#include "core/odssheet.h"
#include "core/sheettext.h"
#include "core/xlssheet.h"
#include "core/xlsxsheet.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace sb {
namespace {

// The heading words organisers write, as they are compared: case folded, without spaces.
struct HeadingWord {
    const char* word; // UTF-8
    HeadingRole role;
};
constexpr HeadingWord kHeadingWords[] = {
    {"姓名", HeadingRole::Name},       {"选手", HeadingRole::Name},
    {"选手姓名", HeadingRole::Name},   {"参赛选手", HeadingRole::Name},
    {"名字", HeadingRole::Name},       {"name", HeadingRole::Name},
    {"contestant", HeadingRole::Name},

    {"单位", HeadingRole::Unit},       {"参赛单位", HeadingRole::Unit},
    {"学校", HeadingRole::Unit},       {"班级", HeadingRole::Unit},
    {"院系", HeadingRole::Unit},       {"部门", HeadingRole::Unit},
    {"代表队", HeadingRole::Unit},     {"队名", HeadingRole::Unit},
    {"组别", HeadingRole::Unit},       {"unit", HeadingRole::Unit},
    {"school", HeadingRole::Unit},     {"team", HeadingRole::Unit},

    {"序号", HeadingRole::Number},     {"编号", HeadingRole::Number},
    {"号码", HeadingRole::Number},     {"no.", HeadingRole::Number},
    {"#", HeadingRole::Number},
    // The same in Traditional Chinese, and English's other spellings: a list in any of the
    // board's languages, such as its own results in that language, reads back.
    {"選手", HeadingRole::Name},       {"選手姓名", HeadingRole::Name},
    {"參賽選手", HeadingRole::Name},   {"contestantname", HeadingRole::Name},
    {"單位", HeadingRole::Unit},       {"參賽單位", HeadingRole::Unit},
    {"學校", HeadingRole::Unit},       {"班級", HeadingRole::Unit},
    {"部門", HeadingRole::Unit},       {"代表隊", HeadingRole::Unit},
    {"隊名", HeadingRole::Unit},       {"組別", HeadingRole::Unit},
    {"organisation", HeadingRole::Unit}, {"organization", HeadingRole::Unit},
    {"序號", HeadingRole::Number},     {"編號", HeadingRole::Number},
    {"號碼", HeadingRole::Number},     {"no", HeadingRole::Number},
    {"number", HeadingRole::Number},
};

bool blank(const QStringList& row) {
    for (const QString& cell : row)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

// Whether a column's cells count the rows 1, 2, 3… (a spreadsheet's number column).
bool countsRows(const QList<QStringList>& rows, qsizetype first, int column) {
    int expected = 1;
    for (qsizetype r = first; r < rows.size(); ++r) {
        // Blank rows take no number, so 1, blank, 2 still counts.
        if (blank(rows[r]))
            continue;
        bool ok = false;
        // A row too short for the column yields an empty string here, which is no number and ends
        // the count.
        if (rows[r].value(column).trimmed().toInt(&ok) != expected || !ok)
            return false;
        ++expected;
    }
    // Still 1 when there was no row to count, and then the column is not a number column.
    return expected > 1;
}

// Whether any row has text in a column.
bool anyText(const QList<QStringList>& rows, qsizetype first, int column) {
    for (qsizetype r = first; r < rows.size(); ++r)
        if (!rows[r].value(column).trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

// Spaces inside the heading go too, so "姓 名" matches 姓名 and "Name" matches name. The whole heading
// has to match: a known word within a longer one gives Other.
HeadingRole headingRole(QStringView heading) {
    QString folded;
    for (const QChar c : heading)
        if (!c.isSpace())
            folded += c;
    folded = folded.toCaseFolded();
    for (const HeadingWord& w : kHeadingWords)
        if (folded == QString::fromUtf8(w.word))
            return w.role;
    return HeadingRole::Other;
}

std::optional<ContestantList> contestantListFromRows(const QList<QStringList>& rows,
                                                     QString* error) {
    ContestantList list;
    qsizetype first = 0;
    while (first < rows.size() && blank(rows[first]))
        ++first;
    list.nameColumn = 0;
    list.unitColumn = 1;
    if (first < rows.size()) {
        int name = -1, unit = -1, number = -1;
        for (int c = 0; c < rows[first].size(); ++c) {
            const HeadingRole role = headingRole(rows[first][c]);
            if (role == HeadingRole::Name && name < 0)
                name = c;
            else if (role == HeadingRole::Unit && unit < 0)
                unit = c;
            else if (role == HeadingRole::Number && number < 0)
                number = c;
        }
        if (name >= 0 || unit >= 0 || number >= 0) {
            if (name < 0) {
                *error = QCoreApplication::translate(
                    "sb::ContestantList", "表头没有姓名列：姓名列的表头写作“姓名”、“选手姓名”、"
                                          "“name”等 (the header row has no name column)");
                return std::nullopt;
            }
            list.header = true;
            list.nameColumn = name;
            list.unitColumn = unit;
            list.numberColumn = number;
            list.nameHeading = rows[first][name].trimmed();
            if (unit >= 0)
                list.unitHeading = rows[first][unit].trimmed();
            if (number >= 0)
                list.numberHeading = rows[first][number].trimmed();
            ++first;
        } else if (countsRows(rows, first, 0) && anyText(rows, first, 1)) {
            // 1, 2, 3… down the first column: the rows' numbers, not the names.
            list.numberColumn = 0;
            list.nameColumn = 1;
            list.unitColumn = 2;
        }
    }
    bool units = false;
    for (qsizetype r = first; r < rows.size(); ++r)
        units = units || (list.unitColumn >= 0 && rows[r].size() > list.unitColumn);
    if (!units)
        list.unitColumn = -1;

    for (qsizetype r = first; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (blank(row))
            continue;
        const auto take = [&](int column, const char* what) -> std::optional<QByteArray> {
            CellText cell = cellText(row.value(column));
            if (cell.ok()) {
                list.colonReplaced = list.colonReplaced || cell.colonReplaced;
                return std::move(cell.text);
            }
            // Rows counted as the spreadsheet shows them: the header is row 1.
            *error =
                QCoreApplication::translate("sb::ContestantList", "第 %1 行的%2%3")
                    .arg(r + 1)
                    .arg(QCoreApplication::translate("sb::ContestantList", what), cell.refusal);
            return std::nullopt;
        };
        ContestantList::Entry entry;
        const std::optional<QByteArray> name =
            take(list.nameColumn, QT_TRANSLATE_NOOP("sb::ContestantList", "姓名"));
        if (!name)
            return std::nullopt;
        entry.name = *name;
        if (units) {
            const std::optional<QByteArray> unit =
                take(list.unitColumn, QT_TRANSLATE_NOOP("sb::ContestantList", "单位"));
            if (!unit)
                return std::nullopt;
            entry.unit = *unit;
        }
        list.entries.append(std::move(entry));
    }
    if (list.entries.isEmpty()) {
        *error = QCoreApplication::translate("sb::ContestantList",
                                             "名单里没有选手 (the list has no contestants)");
        return std::nullopt;
    }
    return list;
}

std::optional<ContestantList> readContestantList(const QByteArray& bytes, QString* error) {
    // A file of another kind is told by its bytes too, and named.
    if (const std::optional<QString> refusal = foreignFileRefusal(bytes)) {
        *error = *refusal;
        return std::nullopt;
    }
    // A workbook is told by its bytes, whatever its name says; so is an encrypted one.
    if (looksLikeOpenDocumentSheet(bytes)) {
        const std::optional<SheetRows> sheet = readFirstOdsSheet(bytes, error);
        if (!sheet)
            return std::nullopt;
        std::optional<ContestantList> list = contestantListFromRows(sheet->rows, error);
        if (list)
            list->encoding = QCoreApplication::translate("sb::ContestantList",
                                                         "OpenDocument 表格，第一个工作表“%1”")
                                 .arg(sheet->sheetName);
        return list;
    }
    if (looksLikeZip(bytes) || looksLikeCompoundFile(bytes)) {
        const std::optional<SheetRows> sheet = looksLikeCompoundFile(bytes)
                                                   ? readXlsFirstSheet(bytes, error)
                                                   : readFirstSheet(bytes, error);
        if (!sheet)
            return std::nullopt;
        std::optional<ContestantList> list = contestantListFromRows(sheet->rows, error);
        if (list)
            list->encoding =
                QCoreApplication::translate("sb::ContestantList", "Excel 工作簿，第一个工作表“%1”")
                    .arg(sheet->sheetName);
        return list;
    }
    const std::optional<DecodedText> decoded = decodeListFile(bytes);
    if (!decoded) {
        *error = QCoreApplication::translate(
            "sb::ContestantList", "文件不是 UTF-8 或 GBK/GB18030 文本 (the file is not UTF-8 or "
                                  "GBK/GB18030 text)");
        return std::nullopt;
    }
    const QChar separator = guessSeparator(decoded->text);
    std::optional<ContestantList> list =
        contestantListFromRows(splitRows(decoded->text, separator), error);
    if (list) {
        list->encoding = decoded->encoding;
        list->separator = separator;
    }
    return list;
}

QString describeColumns(const ContestantList& list) {
    const auto column = [&list](int c, const QString& heading) {
        QString text = QCoreApplication::translate("sb::ContestantList", "第 %1 列").arg(c + 1);
        if (list.header)
            text += QCoreApplication::translate("sb::ContestantList", "“%1”").arg(heading);
        return text;
    };
    QString text = QCoreApplication::translate("sb::ContestantList", "姓名：%1")
                       .arg(column(list.nameColumn, list.nameHeading));
    text += QCoreApplication::translate("sb::ContestantList", "；单位：%1")
                .arg(list.unitColumn >= 0
                         ? column(list.unitColumn, list.unitHeading)
                         : QCoreApplication::translate("sb::ContestantList", "无，单位不变"));
    if (list.numberColumn >= 0)
        text += QCoreApplication::translate("sb::ContestantList", "；%1是序号，不导入")
                    .arg(column(list.numberColumn, list.numberHeading));
    return text;
}

std::optional<ContestantList> readContestantFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QCoreApplication::translate("sb::ContestantList", "无法读取 %1 (cannot read it): %2")
                .arg(path, file.errorString());
        return std::nullopt;
    }
    // A pipe or a device (/dev/zero) says no size: it is read to its end, or to one byte past
    // the bound.
    QByteArray bytes;
    while (file.size() <= kMaxListFileBytes && bytes.size() <= kMaxListFileBytes) {
        const QByteArray more = file.read(kMaxListFileBytes + 1 - bytes.size());
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError) {
        *error =
            QCoreApplication::translate("sb::ContestantList", "无法读取 %1 (cannot read it): %2")
                .arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxListFileBytes || bytes.size() > kMaxListFileBytes) {
        *error =
            QCoreApplication::translate(
                "sb::ContestantList", "%1 太大，不像选手名单 (too large for a list of contestants: "
                                      "%2 bytes, at most %3)")
                .arg(path)
                .arg(std::max<qint64>(file.size(), bytes.size()))
                .arg(kMaxListFileBytes);
        return std::nullopt;
    }
    return readContestantList(bytes, error);
}

bool hasRoundEntries(const ContestState& state, int contestant) {
    // Contestant n sits on board row n + 1, below the heading row. A number outside the board has
    // no entries, so callers need not check the range first. The cells searched last run from the
    // first judge's column to the support column: 3 to 6 with 3 judges.
    const int r = contestant + 1;
    if (r < 2 || r > kBoardSize)
        return false;
    const size_t slot = static_cast<size_t>(r);
    // A score of nothing (every contestant's once the host computes) was given to no one.
    if (state.droppedHighest[slot] != 0.0f || state.droppedLowest[slot] != 0.0f ||
        convert::toDouble(state.cell(r, BoardColumns::kContestant).score) != 0.0)
        return true;
    // The judges' marks and the votes after them.
    for (int c = BoardColumns::kFirstJudge; c <= BoardColumns(state.settings).support(); ++c)
        if (!state.cell(r, c).text.trimmed().isEmpty())
            return true;
    return false;
}

QString contestantsNamed(const ContestState& state, const std::vector<int>& contestants) {
    QStringList named;
    for (const int n : contestants) {
        const QByteArray& name = state.cell(n + 1, BoardColumns::kContestant).text;
        named << (name.isEmpty() ? QCoreApplication::translate("sb::ContestantList", "%1 号").arg(n)
                                 : QCoreApplication::translate("sb::ContestantList", "%1 号 %2")
                                       .arg(n)
                                       .arg(gbk::decode(name)));
    }
    return named.join(QCoreApplication::translate("sb::ContestantList", "、"));
}

QString clearedEntriesText(const QString& who, bool done) {
    if (done)
        return QCoreApplication::translate(
                   "sb::ContestantList",
                   "已清除 %1 本轮的评分、观众支持、去分和得分：它们属于原来的选手 "
                   "(cleared this round's marks, votes, drops and scores of "
                   "contestants renamed or taken out)")
            .arg(who);
    return QCoreApplication::translate(
               "sb::ContestantList",
               "%1 本轮已有评分、观众支持、去分或得分，改名或移出后将被清除：它们"
               "属于原来的选手 (this round's marks, votes, drops and scores of "
               "these contestants will be cleared)")
        .arg(who);
}

ImportPlan planImport(const ContestantList& list, const ContestState& state,
                      const CompetitionSettings& stored) {
    ImportPlan plan;
    plan.contestantsBefore = rowCountOf(stored) - 1;
    plan.contestantsAfter = static_cast<int>(list.entries.size());
    if (plan.contestantsAfter > kMaxContestants) {
        plan.refusal =
            QCoreApplication::translate("sb::ContestantList",
                                        "名单有 %1 位选手，记分板最多 %2 位：没有导入 (the list "
                                        "has %1 contestants, the board holds at most %2: "
                                        "nothing was imported)")
                .arg(plan.contestantsAfter)
                .arg(kMaxContestants);
        return plan;
    }
    // Rows after the list are cleared up to the last row that holds anything, so a longer
    // field later never brings back names, or marks, of an earlier list.
    int last = plan.contestantsAfter;
    for (int n = plan.contestantsAfter + 1; n <= kMaxContestants; ++n)
        if (!state.cell(n + 1, BoardColumns::kContestant).text.isEmpty() ||
            !state.cell(n + 1, BoardColumns::kUnit).text.isEmpty() || hasRoundEntries(state, n))
            last = n;
    for (int n = 1; n <= last; ++n) {
        ImportPlan::Row row;
        row.number = n;
        row.nameBefore = state.cell(n + 1, BoardColumns::kContestant).text;
        row.unitBefore = state.cell(n + 1, BoardColumns::kUnit).text;
        const bool listed = n <= plan.contestantsAfter;
        const ContestantList::Entry* entry = listed ? &list.entries[n - 1] : nullptr;
        row.nameAfter = entry ? entry->name : QByteArray();
        row.unitAfter = entry ? entry->unit.value_or(row.unitBefore) : QByteArray();
        if (row.nameAfter != row.nameBefore)
            plan.cells.push_back({n + 1, BoardColumns::kContestant, row.nameAfter});
        if (row.unitAfter != row.unitBefore)
            plan.cells.push_back({n + 1, BoardColumns::kUnit, row.unitAfter});
        if ((!listed || row.nameAfter != row.nameBefore) && hasRoundEntries(state, n))
            plan.cleared.push_back(n);
        plan.rows.append(std::move(row));
    }
    plan.clearedNames = contestantsNamed(state, plan.cleared);
    return plan;
}

QStringList describePlan(const ImportPlan& plan, bool applied) {
    QStringList lines;
    if (!plan.refusal.isEmpty())
        return {plan.refusal};
    if (plan.countChanges())
        lines << QCoreApplication::translate("sb::ContestantList",
                                             "参赛选手数：%1 → %2 (contestants: %1 → %2)")
                     .arg(plan.contestantsBefore)
                     .arg(plan.contestantsAfter);
    const auto shown = [](const QByteArray& text) {
        return text.isEmpty() ? QCoreApplication::translate("sb::ContestantList", "（空）")
                              : gbk::decode(text);
    };
    for (const ImportPlan::Row& row : plan.rows) {
        if (!row.changes())
            continue;
        QString line = QCoreApplication::translate("sb::ContestantList", "%1 号：").arg(row.number);
        if (row.nameBefore != row.nameAfter)
            line += QCoreApplication::translate("sb::ContestantList", "姓名 %1 → %2")
                        .arg(shown(row.nameBefore), shown(row.nameAfter));
        if (row.unitBefore != row.unitAfter)
            line += QCoreApplication::translate("sb::ContestantList", "%1单位 %2 → %3")
                        .arg(row.nameBefore != row.nameAfter
                                 ? QCoreApplication::translate("sb::ContestantList", "，")
                                 : QString(),
                             shown(row.unitBefore), shown(row.unitAfter));
        lines << line;
    }
    if (!plan.cleared.empty())
        lines << clearedEntriesText(plan.clearedNames, applied);
    if (lines.isEmpty())
        lines << QCoreApplication::translate(
            "sb::ContestantList", "名单与记分板相同，没有要改的 (the board already holds this "
                                  "list)");
    return lines;
}

// tableRow and tableColumn count from 0 and mark where the block's top left cell lands. Cells that
// fall outside the table or on a column that may not be typed into are counted in skipped, and the
// rest of the block is still planned.
PastePlan planPaste(const ContestState& state, int tableRow, int tableColumn,
                    const QList<QList<QByteArray>>& block) {
    const ColumnMap map(state.settings);
    PastePlan plan;
    for (qsizetype i = 0; i < block.size(); ++i) {
        for (qsizetype j = 0; j < block[i].size(); ++j) {
            const int r = tableRow + static_cast<int>(i);
            const int c = tableColumn + static_cast<int>(j);
            // Goes through the map because hidden columns shift the table: with units hidden,
            // table column 1 is board column 3.
            const int b = map.boardColumn(c + 1);
            if (r < 0 || r >= state.rows() || b == 0 || !editableInPlace(state.settings, r, c)) {
                ++plan.skipped;
                continue;
            }
            plan.cells.push_back({r + 1, b, block[i][j]});
            // A table row below the heading equals the contestant's number, so hasRoundEntries and
            // cleared take r while the board cell is r + 1. Pasting a different name at table row
            // 3 checks board row 4 and clears contestant 3; pasting the same name clears nothing.
            if (b == BoardColumns::kContestant && r >= 1 &&
                state.cell(r + 1, BoardColumns::kContestant).text != block[i][j] &&
                hasRoundEntries(state, r) &&
                std::find(plan.cleared.begin(), plan.cleared.end(), r) == plan.cleared.end())
                plan.cleared.push_back(r);
        }
    }
    return plan;
}

} // namespace sb
