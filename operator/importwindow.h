#pragma once
// "导入选手名单": a list of contestants from a spreadsheet file, shown with what it changes on
// the board, and applied only when the operator confirms (twice when the number of
// contestants changes or the round's entries of renamed contestants would be cleared). The
// file is read on a worker thread, so that no file, however hostile, holds the board's events
// while it is read; the window says it is reading until then.
#include "contest/contestantlist.h"
#include "toolwindow.h"

#include <future>

class QPlainTextEdit;
class QTableWidget;

namespace sb {

class OperatorDesk;

class ImportWindow : public ToolWindow {
    Q_OBJECT
  public:
    ImportWindow(OperatorDesk& desk, const QString& path);

    // Whether the file is still being read.
    bool reading() const { return reading_; }

  protected:
    void closing() override {}
    void retranslate() override;

  private:
    struct ListRead {
        std::optional<ContestantList> list;
        QString error;
    };
    static std::future<ListRead> readOnWorker(const QString& path);
    // The read list, or why there is none, shown.
    void showRead(const std::optional<ContestantList>& list, const QString& error);
    // The plan for the board as it stands now, shown.
    void showPlan();
    // "导入": at once, or after a confirmation naming what else it changes.
    void importPressed();
    void apply();

    OperatorDesk& desk_;
    QString path_;
    std::future<ListRead> read_;
    bool reading_ = true;
    std::optional<ContestantList> list_;
    ImportPlan plan_;
    QLabel* source_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QPlainTextEdit* changes_ = nullptr;
    QLabel* news_ = nullptr;
    QPushButton* import_ = nullptr;
    QWidget* confirm_ = nullptr;
    QLabel* confirmText_ = nullptr;
};

} // namespace sb
