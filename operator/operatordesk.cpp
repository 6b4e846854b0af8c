#include "operatordesk.h"

#include "operator/alignmentwindow.h"
#include "operator/cellstyles.h"
#include "operator/competitionsettingswindow.h"
#include "operator/formatsettingswindow.h"
#include "operator/terminalswindow.h"

namespace sb {
namespace {

template <typename Window> bool raiseIfOpen(const QPointer<Window>& window) {
    if (!window || window->isClosing())
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

template <typename Window> Window* openOnly(const QPointer<Window>& window) {
    return window && !window->isClosing() ? window.data() : nullptr;
}

} // namespace

OperatorDesk::OperatorDesk(MainWindow& main, ContestEngine& engine, SettingsStore& store)
    : QObject(&main), main_(main), engine_(engine), store_(store) {
    connect(&main_, &MainWindow::formatPanelRequested, this, &OperatorDesk::openFormatWindow);
    connect(&main_, &MainWindow::formatPanelDismissed, this, &OperatorDesk::closeFormatWindow);
    // The board reads the cells' fonts from the file: a font pass must be in it first.
    connect(&main_, &MainWindow::aboutToLayout, this, [this] {
        if (fontSaver_)
            fontSaver_->wait();
    });
    connect(&main_, &MainWindow::closing, this, [this] {
        closeAlignmentWindow();
        closeFormatWindow();
        closeHistoryWindow();
        closeTerminalsWindow();
    });
}

void OperatorDesk::openFormatWindow(int mask, int styleNumber) {
    closeFormatWindow();
    formatWindow_ = new FormatSettingsWindow(*this, mask, styleNumber);
    formatWindow_->show();
}

void OperatorDesk::closeFormatWindow() {
    // A window the operator already closed is gone or going; closing it again does nothing.
    if (formatWindow_)
        formatWindow_->close();
}

void OperatorDesk::openCompetitionSettings() {
    if (raiseIfOpen(settingsWindow_))
        return;
    settingsWindow_ = new CompetitionSettingsWindow(*this);
    settingsWindow_->show();
}

void OperatorDesk::closeCompetitionSettings() {
    if (settingsWindow_)
        settingsWindow_->close();
}

void OperatorDesk::openAlignmentWindow() {
    if (raiseIfOpen(alignmentWindow_))
        return;
    alignmentWindow_ = new AlignmentWindow(*this);
    alignmentWindow_->show();
}

void OperatorDesk::closeAlignmentWindow() {
    if (alignmentWindow_)
        alignmentWindow_->close();
}

FormatSettingsWindow* OperatorDesk::formatWindow() const {
    return openOnly(formatWindow_);
}

CompetitionSettingsWindow* OperatorDesk::competitionSettingsWindow() const {
    return openOnly(settingsWindow_);
}

AlignmentWindow* OperatorDesk::alignmentWindow() const {
    return openOnly(alignmentWindow_);
}

void OperatorDesk::setHistory(HistoryAccess access) {
    history_ = std::move(access);
}

void OperatorDesk::openHistoryWindow() {
    if (!history_.available() || raiseIfOpen(historyWindow_))
        return;
    historyWindow_ = new HistoryWindow(*this);
    historyWindow_->show();
}

void OperatorDesk::closeHistoryWindow() {
    if (historyWindow_)
        historyWindow_->close();
}

HistoryWindow* OperatorDesk::historyWindow() const {
    return openOnly(historyWindow_);
}

void OperatorDesk::setTerminals(TerminalAccess access) {
    terminals_ = std::move(access);
}

void OperatorDesk::openTerminalsWindow() {
    if (!terminals_.links)
        return;
    if (raiseIfOpen(terminalsWindow_)) {
        terminalsWindow_->refresh();
        return;
    }
    terminalsWindow_ = new TerminalsWindow(*this);
    terminalsWindow_->show();
}

void OperatorDesk::closeTerminalsWindow() {
    if (terminalsWindow_)
        terminalsWindow_->close();
}

TerminalsWindow* OperatorDesk::terminalsWindow() const {
    return openOnly(terminalsWindow_);
}

CellFontSaver& OperatorDesk::cellFontSaver() {
    if (!fontSaver_)
        fontSaver_ = new CellFontSaver(store_, this);
    return *fontSaver_;
}

} // namespace sb
