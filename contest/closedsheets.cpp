#include "closedsheets.h"

#include "contest/columnmap.h"
#include "contest/criteria.h"
#include "core/boardsettings.h"
#include "core/settingkeys.h"

#include <optional>

namespace sb {
namespace {

// "criteria2OOXX3" as its board row and column.
std::optional<std::pair<int, int>> cellOf(const QByteArray& name) {
    static const QByteArray word = keys::criteriaSheet().name;
    if (!name.startsWith(word))
        return std::nullopt;
    const QList<QByteArray> parts = name.mid(word.size()).split('O');
    // "2", "", "XX3" split on O: row, nothing, and the column after XX.
    if (parts.size() != 3 || !parts[2].startsWith("XX"))
        return std::nullopt;
    bool rowOk = false, columnOk = false;
    const int row = parts[0].toInt(&rowOk);
    const int column = parts[2].mid(2).toInt(&columnOk);
    if (!rowOk || !columnOk)
        return std::nullopt;
    return std::pair(row, column);
}

} // namespace

void addClosedSheets(QList<RoundResult>& rounds, const QList<RecordedChange>& changesNewestFirst) {
    const QList<QByteArray> current =
        rounds.isEmpty() ? QList<QByteArray>{} : rounds.back().criteria;
    const SettingKey sheetKey = keys::criteriaSheet();
    const auto isSheet = [&](const KeyEffect& e) {
        return e.section == sheetKey.section && e.name == sheetKey.name;
    };
    for (RoundResult& round : rounds) {
        if (!round.criteria.isEmpty())
            continue; // the round in progress has its own
        const RecordedChange* closing = closingChange(changesNewestFirst, round.round);
        if (!closing)
            continue;
        // The sheet as it stood: set by the last change before, else undone by the first after.
        std::optional<QByteArray> sheetText;
        for (const RecordedChange& c : changesNewestFirst) {
            if (c.id > closing->id) {
                for (const KeyEffect& e : c.effects)
                    if (isSheet(e))
                        sheetText = e.before.value_or(QByteArray());
                continue;
            }
            if (std::any_of(c.effects.begin(), c.effects.end(), isSheet)) {
                for (const KeyEffect& e : c.effects)
                    if (isSheet(e))
                        sheetText = e.after.value_or(QByteArray());
                break;
            }
        }
        if (sheetText)
            for (const Criterion& c : sheetFromText(*sheetText).criteria)
                round.criteria.append(c.name);
        else
            round.criteria = current;
        for (const KeyEffect& e : closing->effects) {
            const auto cell = e.section == sheetKey.section ? cellOf(e.name) : std::nullopt;
            if (!cell || !e.before)
                continue;
            const int judge = BoardColumns::judgeNumberOf(cell->second);
            for (ContestantResult& c : round.contestants)
                if (c.number == cell->first - 1 && judge >= 1 && judge <= c.marks.size())
                    c.marks[judge - 1].values = criterionMarksOf(*e.before);
        }
    }
}

} // namespace sb
