#pragma once
// The competition parameters: teams, judges, audience weight, highest mark and eight switches,
// each written to the settings file as it changes; the board is rebuilt when the window
// closes. Also carries the button that initialises the answers.
#include "contest/state.h"
#include "toolwindow.h"

class QCheckBox;
class QLineEdit;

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

  private:
    void addEdit(const char* name, const char* caption, QRect labelRect, QRect editRect);
    void addSwitch(const char* name, const char* caption, QRect rect);
    // Shows the setting in its widget; what is typed or clicked there is stored at once.
    void bindEdit(QLineEdit* edit, const CompetitionSetting& row);
    void bindSwitch(QCheckBox* box, const CompetitionSetting& row);

    OperatorDesk& desk_;
    CompetitionSettings typed_;
};

} // namespace sb
