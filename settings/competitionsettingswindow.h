#pragma once
// The competition parameters: teams, judges, audience weight, highest mark and eight switches,
// each written to the settings file as it changes; the board is rebuilt when the window
// closes. Also carries the button that initialises the answers.
#include "core/settingkeys.h"
#include "toolwindow.h"

class QCheckBox;
class QLineEdit;

namespace sb {

class MainWindow;
struct AppState;
class Scoreboard;

class CompetitionSettingsWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit CompetitionSettingsWindow(MainWindow& main);

    // Wipes every mark and computed value, keeping names and units, and tells the terminals.
    void initialiseAnswers();

  protected:
    void closing() override;

  private:
    QLineEdit* addEdit(const char* name, const char* caption, QRect labelRect, QRect editRect);
    void addSwitch(const char* name, const char* caption, QRect rect, int32_t& value,
                   SettingKey (*key)());

    MainWindow& main_;
    AppState& state_;
    Scoreboard& board_;
};

} // namespace sb
