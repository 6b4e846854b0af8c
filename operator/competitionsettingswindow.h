#pragma once
// The competition parameters: teams, judges, audience weight, highest mark and eight switches,
// each written to the settings file as it changes; the board is rebuilt when the window
// closes. Its widgets are the rows of the competition settings that name this window. Also
// carries the button that initialises the answers.
#include "operator/settingwidgets.h"
#include "toolwindow.h"

#include <QPointer>

namespace sb {

class OperatorDesk;

class CompetitionSettingsWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit CompetitionSettingsWindow(OperatorDesk& desk);

    // Wipes every mark and computed value, keeping names and units, and tells the terminals.
    void initialiseAnswers();

  protected:
    void closing() override;
    void retranslate() override;
    // Back from the scoring sheet's window: the tie-break lists name its criteria again.
    void changeEvent(QEvent* event) override;

  private:
    // The tie-break lists' criterion rules by the sheet's names of the criteria, where set.
    void nameCriterionChoices();

    OperatorDesk& desk_;
    SettingBinding binding_;
    QPointer<QWidget> sheet_; // the scoring sheet's window, while open
};

} // namespace sb
