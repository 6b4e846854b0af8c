#pragma once
// The format panel: called up with the right button on one element of the board, it restyles
// that element (font, colours), a selected table range, or opens the alignment and the
// competition settings windows.
#include "toolwindow.h"

#include <QPushButton>

class QGroupBox;

namespace sb {

class MainWindow;
class OperatorDesk;

class FormatSettingsWindow : public ToolWindow {
    Q_OBJECT
  public:
    // Places itself at the mouse cursor and enables the groups of mask (1 background, 10
    // text, 100 table) for style #styleNumber.
    FormatSettingsWindow(OperatorDesk& desk, int mask, int styleNumber);

    // The groups enabled (1 background, 10 text, 100 table) and the style they edit.
    int mask() const { return mask_; }
    int styleNumber() const { return styleNumber_; }

  protected:
    void closing() override;
    void retranslate() override;
    void showKeyTexts();

  private:
    // The operator's keys on the board, listed under the buttons.
    void addKeyList();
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

    OperatorDesk& desk_;
    MainWindow& main_;
    int mask_ = 0;
    int styleNumber_ = 0;
    QGroupBox* backgroundGroup_ = nullptr;
    QGroupBox* textGroup_ = nullptr;
    QGroupBox* tableGroup_ = nullptr;
};

} // namespace sb
