#pragma once
// A small non-modal window owned by the main window. It is gone once closed (Esc closes it),
// and its closing work runs exactly once however often it is asked to close.
#include "windowtexts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace sb {

// A button of a tool window, named for the tests, at the end of a row or column; its caption
// is translated in context (the window's class, where QT_TR_NOOP marks it).
inline QPushButton* addButton(QWidget* parent, QLayout* layout, const char* name,
                              const char* context, const char* caption) {
    auto* button = new QPushButton(parent);
    showText(button, context, caption);
    button->setObjectName(QString::fromUtf8(name));
    layout->addWidget(button);
    return button;
}

class ToolWindow : public QWidget {
  public:
    explicit ToolWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
        setAttribute(Qt::WA_DeleteOnClose);
        // Esc closes a tool window, as it does a dialog.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
    }
    bool isClosing() const { return closing_; }

  protected:
    virtual void closing() = 0;
    // Sets the window's own changing texts again (news, counts, filled lists) after a change
    // of language; the texts given through showText are set again before it.
    virtual void retranslate() {}

    // The window's class, the context of the texts QT_TR_NOOP marks in its functions.
    const char* context() const { return metaObject()->className(); }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            retranslateTexts(this);
            retranslate();
        }
        QWidget::changeEvent(event);
    }

    // A line of news in the window: green when done, red when it went wrong.
    static void say(QLabel* line, const QString& text, bool problem) {
        line->setText(text);
        QPalette p = line->palette();
        p.setColor(QPalette::WindowText, problem ? QColor(200, 0, 0) : QColor(0, 110, 0));
        line->setPalette(p);
    }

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
