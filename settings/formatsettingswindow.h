#pragma once
// The format panel: called up with the right button on one element of the board, it restyles
// that element (font, colours), a selected table range, or opens the alignment and the
// competition settings windows.
#include "toolwindow.h"

#include <QPushButton>

class QGroupBox;

namespace sb {

class MainWindow;
struct AppState;
class Scoreboard;

class FormatSettingsWindow : public ToolWindow {
    Q_OBJECT
  public:
    // Places itself at the mouse cursor and enables the groups of state.formatGroupMask.
    explicit FormatSettingsWindow(MainWindow& main);

  protected:
    void closing() override;

  private:
    QGroupBox* addGroup(const char* name, QRect rect);
    QPushButton* addButton(QGroupBox* group, const char* name, const char* caption, QRect rect);
    void enableGroup(QGroupBox* group, bool enabled);

    void chooseBackground();
    void chooseStyleFont();
    void chooseTableBackground();
    void chooseRangeColour();
    void chooseRangeFont();
    // The colour chooser on style #n: stores it and shows it where style #n is drawn.
    void chooseStyleColour(int n);

    MainWindow& main_;
    AppState& state_;
    Scoreboard& board_;
    QGroupBox* backgroundGroup_ = nullptr;
    QGroupBox* textGroup_ = nullptr;
    QGroupBox* tableGroup_ = nullptr;
};

} // namespace sb
