#include "operatordesk.h"

#include "operator/alignmentwindow.h"
#include "operator/cellstyles.h"
#include "operator/choosers.h"
#include "operator/competitionsettingswindow.h"
#include "operator/formatsettingswindow.h"
#include "operator/importwindow.h"
#include "operator/terminalswindow.h"

#include <QCoreApplication>
#include <QDir>

namespace sb {
namespace {

template <typename Window> bool raiseIfOpen(const QPointer<Window>& window) {
    // A window on its way out must not be raised, or the operator would be left with one that is
    // about to vanish; false lets the caller make a new one.
    if (!window || window->isClosing())
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// For callers that want to use the window: null both when there is none and when it is closing.
template <typename Window> Window* openOnly(const QPointer<Window>& window) {
    return window && !window->isClosing() ? window.data() : nullptr;
}

// Brings the window to the front when it is open, or opens a new one; true when it was open.
template <typename Window> bool openOrRaise(QPointer<Window>& window, OperatorDesk& desk) {
    if (raiseIfOpen(window))
        return true;
    // The pointer may still hold a closing window here. It is only let go, not deleted, and
    // finishes closing by itself.
    window = new Window(desk);
    window->show();
    return false;
}

template <typename Window> void closeIfOpen(const QPointer<Window>& window) {
    // A window the operator already closed is gone or going; closing it again does nothing.
    if (window)
        window->close();
}

} // namespace

OperatorDesk::OperatorDesk(MainWindow& main, ContestEngine& engine, SettingsStore& store)
    : QObject(&main), main_(main), engine_(engine), store_(store) {
    connect(&main_, &MainWindow::formatPanelRequested, this, &OperatorDesk::openFormatWindow);
    connect(&main_, &MainWindow::formatPanelDismissed, this, &OperatorDesk::closeFormatWindow);
    // The board reads the cells' fonts from the file: a font pass must be in it first.
    connect(&main_, &MainWindow::aboutToLayout, this, [this] {
        // Tests the member instead of calling cellFontSaver(), which would create a saver just to
        // wait for it. No saver yet means no pass can be running.
        if (fontSaver_)
            fontSaver_->wait();
    });
    connect(&main_, &MainWindow::closing, this, [this] {
        closeAlignmentWindow();
        closeFormatWindow();
        closeHistoryWindow();
        closeTerminalsWindow();
        closeIfOpen(importWindow_);
    });
}

void OperatorDesk::openFormatWindow(int mask, int styleNumber) {
    // An open panel was made for another mask and style number, so raising it would show the wrong
    // cells.
    closeFormatWindow();
    formatWindow_ = new FormatSettingsWindow(*this, mask, styleNumber);
    formatWindow_->show();
}

void OperatorDesk::closeFormatWindow() {
    closeIfOpen(formatWindow_);
}

void OperatorDesk::openCompetitionSettings() {
    openOrRaise(settingsWindow_, *this);
}

void OperatorDesk::closeCompetitionSettings() {
    closeIfOpen(settingsWindow_);
}

void OperatorDesk::openAlignmentWindow() {
    openOrRaise(alignmentWindow_, *this);
}

void OperatorDesk::closeAlignmentWindow() {
    closeIfOpen(alignmentWindow_);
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
    // All three functions must be set, since the window is given no other way to the record.
    if (history_.available())
        openOrRaise(historyWindow_, *this);
}

void OperatorDesk::closeHistoryWindow() {
    closeIfOpen(historyWindow_);
}

HistoryWindow* OperatorDesk::historyWindow() const {
    return openOnly(historyWindow_);
}

void OperatorDesk::openTerminalsWindow() {
    if (terminalLinks_ && openOrRaise(terminalsWindow_, *this))
        terminalsWindow_->refresh();
}

void OperatorDesk::closeTerminalsWindow() {
    closeIfOpen(terminalsWindow_);
}

TerminalsWindow* OperatorDesk::terminalsWindow() const {
    return openOnly(terminalsWindow_);
}

namespace {

// "选手名单 (*.csv *.txt *.xlsx *.ods);;所有文件 (*)"
QString listFileFilter() {
    QStringList patterns;
    for (const char* suffix : kListFileSuffixes)
        patterns << QStringLiteral("*.") + QLatin1String(suffix);
    return QCoreApplication::translate("sb::OperatorDesk", "选手名单 (%1);;所有文件 (*)")
        .arg(patterns.join(u' '));
}

} // namespace

void OperatorDesk::openImportWindow() {
    const std::optional<QString> path =
        chooseOpenPath(&main_, tr("导入选手名单"), listFileFilter());
    closeFormatWindow();
    if (!path)
        return;
    closeIfOpen(importWindow_);
    importWindow_ = new ImportWindow(*this, *path);
    importWindow_->show();
}

void OperatorDesk::backUp() {
    closeFormatWindow();
    if (!backup_)
        return;
    const std::optional<QString> folder = chooseFolder(&main_, tr("备份比赛"));
    if (!folder)
        return;
    QString error;
    const QString written = backup_(*folder, &error);
    main_.setPassingNotice(
        QStringLiteral("backup"),
        written.isEmpty() ? tr("备份失败 (the backup failed): ") + error
                          : tr("已备份到 %1 (backed up)").arg(QDir::toNativeSeparators(written)));
}

ImportWindow* OperatorDesk::importWindow() const {
    return openOnly(importWindow_);
}

CellFontSaver& OperatorDesk::cellFontSaver() {
    // Made on first use and kept, so that the wait before a layout concerns the same saver that
    // callers were given. As a child of the desk it is deleted with it.
    if (!fontSaver_)
        fontSaver_ = new CellFontSaver(store_, this);
    return *fontSaver_;
}

} // namespace sb
