#pragma once
// The scoring sheet (评分细则), opened from the competition settings: a table with one row per
// criterion (name, highest mark, step, weight) and the board's highest mark it makes. Saved
// only when the engine takes it: a sheet whose maxima do not fit the board's marks is refused
// with the reason, and one that changes marks already given in the round asks first, naming
// them.
#include "contest/criteria.h"
#include "toolwindow.h"

#include <optional>

class QTableWidget;

namespace sb {

class ContestEngine;

class CriteriaSheetWindow : public ToolWindow {
    Q_OBJECT
  public:
    CriteriaSheetWindow(ContestEngine& engine, QWidget* owner);

    // "保存": stores the table's sheet, or says why not, or asks first.
    void save();
    // "确认更改": stores the sheet asked about.
    void confirm();

  protected:
    void closing() override {}
    void retranslate() override;

  private:
    void addRow(const Criterion& c);
    void showSheet(const CriteriaSheet& sheet);
    // The table as a sheet, or why it is none (a highest mark or weight that is no number).
    std::optional<CriteriaSheet> typed(QString* refusal) const;
    void edited();
    // The sheet's full mark, or that there is none.
    void showTotal();

    ContestEngine& engine_;
    QTableWidget* table_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* confirm_ = nullptr;
    std::optional<CriteriaSheet> asked_; // the sheet the confirmation is about
    QList<QByteArray> affected_;         // the marks it named
};

} // namespace sb
