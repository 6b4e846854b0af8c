#pragma once
// A list of contestants from a spreadsheet (.csv, .txt, .xlsx, .xls or .ods), and what importing it
// changes on the board. Widget-free: the import window and scoreboard --import show and apply the
// same plan.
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
    // Where the names and units came from (0-based; -1 for none), with their headings.
    int nameColumn = 0;
    int unitColumn = -1;
    int numberColumn = -1; // a column counting the rows, left out
    QString nameHeading, unitHeading, numberHeading;
    bool colonReplaced = false; // a cell's ":" became "："
    QString encoding;           // or, for a workbook, which sheet was read
    QChar separator;            // none for a workbook
};

// What a heading cell names: the words organisers write, in one table.
enum class HeadingRole { Other, Name, Unit, Number };
HeadingRole headingRole(QStringView heading);

// The contestants in rows of cells, as any list file gives them: the first row that is not
// blank is a heading row when one of its cells is a heading word (see headingRole), in any
// order; a list with a heading row needs a name column. Without one, the name comes first and
// the unit second. A column of numbers counting the rows 1, 2, 3… is left out, with a heading
// or without. Blank rows are left out; every cell goes through cellText. nullopt, with what is
// wrong and where, for a list that cannot be used: nothing of it is.
std::optional<ContestantList> contestantListFromRows(const QList<QStringList>& rows,
                                                     QString* error);
// Reads a list file's bytes: in UTF-8 with or without BOM, UTF-16 with BOM or GBK/GB18030,
// separated by commas, tabs or semicolons, with quoted cells, as contestantListFromRows; or an
// .xlsx workbook's first sheet (readFirstSheet), an .ods spreadsheet's (readFirstOdsSheet) or an
// .xls one's (readXlsFirstSheet), which is then read as the same rows. A file of a kind no list is
// kept in is refused by what it is (foreignFileRefusal).
std::optional<ContestantList> readContestantList(const QByteArray& bytes, QString* error);
// Which column became the name and which the unit, and what was left out, in words.
QString describeColumns(const ContestantList& list);
// The same from a file, which must be readable and at most kMaxListFileBytes long.
std::optional<ContestantList> readContestantFile(const QString& path, QString* error);
// Far more than any list the board can hold, and little enough to read at once.
inline constexpr qint64 kMaxListFileBytes = 1 << 20;
// The names a list file may have, lower case without the dot: for the command line and the
// file window.
inline constexpr const char* kListFileSuffixes[] = {"csv", "txt", "xlsx", "xls", "ods"};

// One board cell the import writes (board coordinates, from 1).
struct CellEdit {
    int row = 0;
    int column = 0;
    QByteArray text;
    bool operator==(const CellEdit&) const = default;
};

// Whether contestant n (from 1) has anything of the round in progress: a judge's mark,
// votes, a dropped mark or a score. These belong to the person they were given to: a list or
// a paste that changes the contestant's name, or takes them out of the field, clears them.
bool hasRoundEntries(const ContestState& state, int contestant);
// The contestants named, as the operator reads them: "3 号 王五、5 号 赵六".
QString contestantsNamed(const ContestState& state, const std::vector<int>& contestants);
// What is said of the contestants named whose entries a change clears: before it, or after.
QString clearedEntriesText(const QString& named, bool done);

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
    // Contestants whose round entries go, because their name changes or they leave the field.
    std::vector<int> cleared;
    QString clearedNames; // as contestantsNamed gives them, before the import
    // Why it cannot be applied (more contestants than the board holds); empty when it can.
    QString refusal;
    bool countChanges() const { return contestantsBefore != contestantsAfter; }
    bool changesAnything() const { return countChanges() || !cells.empty(); }
};

// The plan for a list on the board as it stands (the settings as stored).
ImportPlan planImport(const ContestantList& list, const ContestState& state,
                      const CompetitionSettings& stored);

// The plan in words, one line each: the count, each contestant that changes, and whose round
// entries it clears (will clear, or cleared once applied).
QStringList describePlan(const ImportPlan& plan, bool applied = false);

// What a block pasted from a table cell on (0-based, as the table shows the board) writes:
// cells the operator may edit in place take their texts; the others, and those past the
// table's rows and columns, are skipped.
struct PastePlan {
    std::vector<CellEdit> cells;
    int skipped = 0;
    // Contestants whose round entries go, because the paste changes their name.
    std::vector<int> cleared;
};
PastePlan planPaste(const ContestState& state, int tableRow, int tableColumn,
                    const QList<QList<QByteArray>>& block);

} // namespace sb
