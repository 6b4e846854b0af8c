#pragma once
// The settings' widgets, built from their rows (core/competitionsettings.h,
// core/boardsettings.h) and bound through one interface to what stores them: a window asks for
// the rows that name it, makes each row's widget under the row's name and range, and places it
// where the row says. A new setting needs no code here.
#include "contest/engine.h"
#include "core/competitionsettings.h"
#include "core/settingwidget.h"

#include <QList>
#include <variant>

class QLabel;
class QWidget;

namespace sb {

// A row of either table of settings, for what treats them alike.
class SettingRow {
  public:
    SettingRow(const CompetitionSetting& row) : row_(&row) {}
    SettingRow(const BoardSetting& row) : row_(&row) {}

    const SettingWidget& widget() const;
    std::optional<SettingRange> range() const;
    const char* fallback() const;
    SettingKey key() const;
    const char* page() const;
    // Held as a decimal (a float field), not a whole number.
    bool decimal() const;
    const CompetitionSetting* competition() const;
    const BoardSetting* board() const;

  private:
    std::variant<const CompetitionSetting*, const BoardSetting*> row_;
};

// The rows whose widget is in the window: the competition settings', then the board's, each in
// its table's order.
QList<SettingRow> settingRowsIn(SettingWindow window);

// Where the windows read and store a setting, both tables through the engine: a competition
// setting is recorded as every change is, a board setting stored at once; the observers hear of
// either. Values are as the widgets hold them: a number in its row's unit, a switch 0 or 1, a
// choice the value itself.
class SettingBinding {
  public:
    explicit SettingBinding(ContestEngine& engine) : engine_(engine) {}
    double value(const SettingRow& row) const;
    void store(const SettingRow& row, double value);

  private:
    ContestEngine& engine_;
};

// Makes the row's widget in parent, named, ranged and captioned as the row says, showing the
// value stored; what the operator sets there is stored at once (a typed number once it is
// complete). A caption that is a label of its own (not a switch's text) is made too and given
// back through caption, for the window to place.
QWidget* makeSettingWidget(QWidget* parent, const SettingRow& row, SettingBinding& binding,
                           QLabel** caption);
// Shows the value stored again, storing nothing.
void showSetting(QWidget* widget, const SettingRow& row, const SettingBinding& binding);

} // namespace sb
