#pragma once
// Left, centre or right for the selected table range. The table changes at once; the 400
// alignments are stored when the window closes.
#include "toolwindow.h"

class QButtonGroup;

namespace sb {

class OperatorDesk;

class AlignmentWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit AlignmentWindow(OperatorDesk& desk);

  protected:
    void closing() override;
    void retranslate() override;

  private:
    OperatorDesk& desk_;
    QButtonGroup* choices_ = nullptr;
};

} // namespace sb
