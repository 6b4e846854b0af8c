#pragma once
// A small non-modal window owned by the main window. It is gone once closed, and its closing
// work runs exactly once however often it is asked to close.
#include <QCloseEvent>
#include <QWidget>

namespace sb {

class ToolWindow : public QWidget {
  public:
    explicit ToolWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    bool isClosing() const { return closing_; }

  protected:
    virtual void closing() = 0;

    void closeEvent(QCloseEvent* event) override {
        if (!closing_) {
            closing_ = true;
            closing();
        }
        event->accept();
    }

  private:
    bool closing_ = false;
};

} // namespace sb
