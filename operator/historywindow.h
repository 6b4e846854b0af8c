#pragma once
// The record of the evening for the operator: every accepted change, newest first, narrowed by
// round, contestant or judge; a wrong mark, vote or dropped mark undone; and the results and
// the record exported to files; and beside it, the judges' report of every round. It stays
// open beside the board for the whole evening.
#include "contest/change.h"
#include "contest/results.h"
#include "export/exportformats.h"
#include "toolwindow.h"

#include <QList>
#include <QSet>
#include <functional>
#include <span>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace sb {

class OperatorDesk;

// How the window reaches the contest record; the desk is given it by whoever keeps the record.
struct HistoryAccess {
    std::function<QList<RecordedChange>()> changes; // every change, newest first
    std::function<QString(qint64 id)> undo;         // empty when done, else why not
    std::function<QList<RoundResult>()> rounds;     // every round, the open one last
    // Why a file may not be exported to (one of the contest's own, a read-only one); empty
    // when it may. Optional.
    std::function<QString(const QString& path)> refusedPath;

    bool available() const { return changes && undo && rounds; }
};

class HistoryWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit HistoryWindow(OperatorDesk& desk);

    // Reads the record again; the filters keep their choices where the record still has them.
    void reload();

    // The columns of 历史表格.
    enum Column { Time, Round, Source, Kind, Contestant, Judge, Effect, ColumnCount };

  protected:
    void closing() override {}
    void retranslate() override;

  private:
    void fillFilters();
    void showRows();
    void updateUndo();
    // The change of the selected row, if one is selected.
    const RecordedChange* selected() const;
    void undoSelected();
    void exportResults();
    void exportHistory();
    // Asks where, and writes the kind of file the name's suffix says (refused otherwise).
    void exportTo(std::span<const ExportFormat> formats, const QString& title,
                  const QString& baseName, const QString& done);
    QString contestantText(int round, int number) const;
    QWidget* makeJudgesReport();
    void showJudgesReport();

    OperatorDesk& desk_;
    QList<RecordedChange> changes_;
    QList<RoundResult> rounds_;
    QSet<qint64> undone_; // changes another change undoes
    QComboBox* roundFilter_ = nullptr;
    QComboBox* contestantFilter_ = nullptr;
    QComboBox* judgeFilter_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* undo_ = nullptr;
    QLabel* message_ = nullptr;
    QTableWidget* judges_ = nullptr;  // a row per judge per round
    QTableWidget* flagged_ = nullptr; // a row per flagged mark
};

} // namespace sb
