#pragma once
// The browser terminals' links for the operator to hand out: each with its QR code, its
// address to copy and, for the host and the judges, a new link when one has leaked; a printed
// sheet of them all; and the audience's settings (how often a device may vote, the code in the
// board's corner, when their pages show the standings, and how long /overlay reveals a score):
// the rows of the settings' tables that name this window.
#include "contest/engine.h"
#include "operator/settingwidgets.h"
#include "operator/terminallinks.h"
#include "toolwindow.h"

class QLabel;
class QVBoxLayout;

namespace sb {

class LinkRow;
class OperatorDesk;

class TerminalsWindow : public ToolWindow, public ContestObserver {
    Q_OBJECT
  public:
    explicit TerminalsWindow(OperatorDesk& desk);
    ~TerminalsWindow() override;

    // A judge named or renamed in the heading row: the headings and their warnings are read
    // again.
    void cellChanged(int row, int column) override;
    // The standings' setting may have come from the host console.
    void settingsStored() override;
    void boardSettingStored(BoardSettingName name) override;

    // Reads the links and the audience's settings again.
    void refresh();
    // Gives the link of row index a new token and shows it; the old one stops working.
    void renew(int index);

  protected:
    void closing() override {}
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

  private:
    void printSheet();
    // Refreshes once the engine's events of this change are all delivered.
    void queueRefresh();

    OperatorDesk& desk_;
    // The window outlives the desk as a child of the main window; the engine outlives both.
    ContestEngine& engine_;
    QList<TerminalLink> links_;
    QList<LinkRow*> rows_;
    QVBoxLayout* list_ = nullptr;
    SettingBinding binding_;
    std::vector<std::pair<QWidget*, SettingRow>> settings_; // each setting's widget
    QLabel* message_ = nullptr;
    QLabel* order_ = nullptr; // the setup order, while a judge is unnamed
    bool refreshQueued_ = false;
};

} // namespace sb
