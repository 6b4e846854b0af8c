#pragma once
// A list of contestants from a spreadsheet (.csv or .txt), and what importing it changes on
// the board. Widget-free: the import window and scoreboard --import show and apply the same
// plan.
#include "contest/state.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace sb {

// As many contestants as the board has rows for: the team count's limit, less the headings.
inline constexpr int kMaxContestants =
    competitionSetting(&CompetitionSettings::teamCount).clamp->high - 1;

struct ContestantList {
    struct Entry {
        QByteArray name;                // GBK
        std::optional<QByteArray> unit; // nullopt when the list has no unit column
    };
    QList<Entry> entries;
    bool header = false; // the first row named the columns
    QString encoding;
    QChar separator;
};

// Reads a list: with or without a header row (姓名/单位 or name/unit, in any order and case;
// without one, the name comes first and the unit second), in UTF-8 with or without BOM,
// UTF-16 with BOM or GBK/GB18030, separated by commas, tabs or semicolons, with quoted cells.
// Empty rows are left out; every cell goes through cellText. nullopt, with what is wrong and
// where, for a list that cannot be used: nothing of it is.
std::optional<ContestantList> readContestantList(const QByteArray& bytes, QString* error);
// The same from a file, which must be readable and at most kMaxListFileBytes long.
std::optional<ContestantList> readContestantFile(const QString& path, QString* error);
// Far more than any list the board can hold, and little enough to read at once.
inline constexpr qint64 kMaxListFileBytes = 1 << 20;

// One board cell the import writes (board coordinates, from 1).
struct CellEdit {
    int row = 0;
    int column = 0;
    QByteArray text;
    bool operator==(const CellEdit&) const = default;
};

// What an import changes: the number of contestants, and each contestant's name and unit.
// The list is the whole field: names and units of rows after it are cleared; a list without
// units leaves the units as they are.
struct ImportPlan {
    struct Row {
        int number = 0;
        QByteArray nameBefore, nameAfter, unitBefore, unitAfter;
        bool changes() const { return nameBefore != nameAfter || unitBefore != unitAfter; }
    };
    int contestantsBefore = 0;
    int contestantsAfter = 0;
    QList<Row> rows; // from contestant 1 to the last one the import touches
    std::vector<CellEdit> cells;
    // Why it cannot be applied (more contestants than the board holds); empty when it can.
    QString refusal;
    bool countChanges() const { return contestantsBefore != contestantsAfter; }
    bool changesAnything() const { return countChanges() || !cells.empty(); }
};

// The plan for a list on the board as it stands (the settings as stored).
ImportPlan planImport(const ContestantList& list, const ContestState& state,
                      const CompetitionSettings& stored);

// The plan in words, one line each: the count, then each contestant that changes.
QStringList describePlan(const ImportPlan& plan);

} // namespace sb
