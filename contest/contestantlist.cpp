#include "contestantlist.h"

#include "core/gbk.h"
#include "core/sheettext.h"

#include <QFile>

namespace sb {
namespace {

enum class Role { Other, Name, Unit };

Role headingRole(const QString& cell) {
    const QString c = cell.trimmed().toCaseFolded();
    if (c == QString::fromUtf8("姓名") || c == QLatin1String("name"))
        return Role::Name;
    if (c == QString::fromUtf8("单位") || c == QLatin1String("unit"))
        return Role::Unit;
    return Role::Other;
}

bool blank(const QStringList& row) {
    for (const QString& cell : row)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

std::optional<ContestantList> readContestantList(const QByteArray& bytes, QString* error) {
    const std::optional<DecodedText> decoded = decodeListFile(bytes);
    if (!decoded) {
        *error = QString::fromUtf8("文件不是 UTF-8 或 GBK/GB18030 文本 (the file is not UTF-8 or "
                                   "GBK/GB18030 text)");
        return std::nullopt;
    }
    ContestantList list;
    list.encoding = decoded->encoding;
    list.separator = guessSeparator(decoded->text);
    const QList<QStringList> rows = splitRows(decoded->text, list.separator);

    qsizetype first = 0;
    while (first < rows.size() && blank(rows[first]))
        ++first;
    int nameColumn = 0;
    int unitColumn = 1;
    if (first < rows.size()) {
        int name = -1, unit = -1;
        for (int c = 0; c < rows[first].size(); ++c) {
            const Role role = headingRole(rows[first][c]);
            if (role == Role::Name && name < 0)
                name = c;
            else if (role == Role::Unit && unit < 0)
                unit = c;
        }
        if (name >= 0 || unit >= 0) {
            if (name < 0) {
                *error = QString::fromUtf8("表头没有“姓名”列 (the header row has no name column)");
                return std::nullopt;
            }
            list.header = true;
            nameColumn = name;
            unitColumn = unit;
            ++first;
        }
    }
    bool units = false;
    for (qsizetype r = first; r < rows.size(); ++r)
        units = units || (unitColumn >= 0 && rows[r].size() > unitColumn);

    for (qsizetype r = first; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (blank(row))
            continue;
        const auto take = [&](int column, const char* what) -> std::optional<QByteArray> {
            CellText cell = cellText(row.value(column));
            if (cell.ok())
                return std::move(cell.text);
            // Rows counted as the spreadsheet shows them: the header is row 1.
            *error = QString::fromUtf8("第 %1 行的%2%3")
                         .arg(r + 1)
                         .arg(QString::fromUtf8(what), cell.refusal);
            return std::nullopt;
        };
        ContestantList::Entry entry;
        const std::optional<QByteArray> name = take(nameColumn, "姓名");
        if (!name)
            return std::nullopt;
        entry.name = *name;
        if (units) {
            const std::optional<QByteArray> unit = take(unitColumn, "单位");
            if (!unit)
                return std::nullopt;
            entry.unit = *unit;
        }
        list.entries.append(std::move(entry));
    }
    if (list.entries.isEmpty()) {
        *error = QString::fromUtf8("名单里没有选手 (the list has no contestants)");
        return std::nullopt;
    }
    return list;
}

std::optional<ContestantList> readContestantFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QString::fromUtf8("无法读取 %1 (cannot read it): %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxListFileBytes) {
        *error = QString::fromUtf8("%1 太大，不像选手名单 (too large for a list of contestants: "
                                   "%2 bytes, at most %3)")
                     .arg(path)
                     .arg(file.size())
                     .arg(kMaxListFileBytes);
        return std::nullopt;
    }
    return readContestantList(file.readAll(), error);
}

ImportPlan planImport(const ContestantList& list, const ContestState& state,
                      const CompetitionSettings& stored) {
    ImportPlan plan;
    plan.contestantsBefore = rowCountOf(stored) - 1;
    plan.contestantsAfter = static_cast<int>(list.entries.size());
    if (plan.contestantsAfter > kMaxContestants) {
        plan.refusal = QString::fromUtf8("名单有 %1 位选手，记分板最多 %2 位：没有导入 (the list "
                                         "has %1 contestants, the board holds at most %2: "
                                         "nothing was imported)")
                           .arg(plan.contestantsAfter)
                           .arg(kMaxContestants);
        return plan;
    }
    // Rows after the list are cleared up to the last row that holds anything, so a longer
    // field later never brings back names of an earlier list.
    int last = plan.contestantsAfter;
    for (int n = plan.contestantsAfter + 1; n <= kMaxContestants; ++n)
        if (!state.cell(n + 1, 1).text.isEmpty() || !state.cell(n + 1, 2).text.isEmpty())
            last = n;
    for (int n = 1; n <= last; ++n) {
        ImportPlan::Row row;
        row.number = n;
        row.nameBefore = state.cell(n + 1, 1).text;
        row.unitBefore = state.cell(n + 1, 2).text;
        const bool listed = n <= plan.contestantsAfter;
        const ContestantList::Entry* entry = listed ? &list.entries[n - 1] : nullptr;
        row.nameAfter = entry ? entry->name : QByteArray();
        row.unitAfter = entry ? entry->unit.value_or(row.unitBefore) : QByteArray();
        if (row.nameAfter != row.nameBefore)
            plan.cells.push_back({n + 1, 1, row.nameAfter});
        if (row.unitAfter != row.unitBefore)
            plan.cells.push_back({n + 1, 2, row.unitAfter});
        plan.rows.append(std::move(row));
    }
    return plan;
}

QStringList describePlan(const ImportPlan& plan) {
    QStringList lines;
    if (!plan.refusal.isEmpty())
        return {plan.refusal};
    if (plan.countChanges())
        lines << QString::fromUtf8("参赛选手数：%1 → %2 (contestants: %1 → %2)")
                     .arg(plan.contestantsBefore)
                     .arg(plan.contestantsAfter);
    const auto shown = [](const QByteArray& text) {
        return text.isEmpty() ? QString::fromUtf8("（空）") : gbk::decode(text);
    };
    for (const ImportPlan::Row& row : plan.rows) {
        if (!row.changes())
            continue;
        QString line = QString::fromUtf8("%1 号：").arg(row.number);
        if (row.nameBefore != row.nameAfter)
            line +=
                QString::fromUtf8("姓名 %1 → %2").arg(shown(row.nameBefore), shown(row.nameAfter));
        if (row.unitBefore != row.unitAfter)
            line += QString::fromUtf8("%1单位 %2 → %3")
                        .arg(row.nameBefore != row.nameAfter ? QString::fromUtf8("，") : QString(),
                             shown(row.unitBefore), shown(row.unitAfter));
        lines << line;
    }
    if (lines.isEmpty())
        lines << QString::fromUtf8("名单与记分板相同，没有要改的 (the board already holds this "
                                   "list)");
    return lines;
}

} // namespace sb
