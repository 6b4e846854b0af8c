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
    QLineEdit* addEdit(const char* name, const char* caption, QRect labelRect, QRect editRect);
    void addSwitch(const char* name, const char* caption, QRect rect,
                   int32_t CompetitionSettings::*field);
    // Connects a box to a field: what is typed is stored at once.
    template <typename T>
    void bindEdit(QLineEdit* edit, T CompetitionSettings::*field, T (*fromText)(QByteArrayView));

    OperatorDesk& desk_;
    CompetitionSettings typed_;
};

} // namespace sb
