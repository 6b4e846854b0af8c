#pragma once
// The operator's side of the board: the format panel called up on the main window, and the
// windows it opens (competition settings, alignment, the choosers, the history). It changes the
// board's styles in the settings file and the contest through the engine.
#include "board/mainwindow.h"
#include "operator/historywindow.h"
#include "operator/terminallinks.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace sb {

class FormatSettingsWindow;
class CompetitionSettingsWindow;
class AlignmentWindow;
class CellFontSaver;
class TerminalsWindow;
class ImportWindow;

class OperatorDesk : public QObject {
    Q_OBJECT
  public:
    OperatorDesk(MainWindow& main, ContestEngine& engine, SettingsStore& store);

    MainWindow& main() { return main_; }
    ContestEngine& engine() { return engine_; }
    SettingsStore& store() { return store_; }

    // A new panel replaces an open one.
    void openFormatWindow(int mask, int styleNumber);
    void closeFormatWindow();
    // Opening a window that is already open brings it to the front.
    void openCompetitionSettings();
    void closeCompetitionSettings();
    void openAlignmentWindow();
    void closeAlignmentWindow();
    FormatSettingsWindow* formatWindow() const;
    CompetitionSettingsWindow* competitionSettingsWindow() const;
    AlignmentWindow* alignmentWindow() const;
    CellFontSaver& cellFontSaver();

    // "导入选手名单": asks for a .csv or .txt file and shows what importing it changes.
    void openImportWindow();
    ImportWindow* importWindow() const;

    // The contest record for the history window; without it the window cannot be opened.
    void setHistory(HistoryAccess access);
    const HistoryAccess& history() const { return history_; }
    // Stays open when the format panel closes: the record is watched all evening.
    void openHistoryWindow();
    void closeHistoryWindow();
    HistoryWindow* historyWindow() const;

    // "备份比赛": asks for a folder (a stick) and writes a copy of the contest into it; the
    // writer gives the new folder, or an empty one with what went wrong. Without a writer
    // the button cannot be pressed.
    using BackupWriter = std::function<QString(const QString& folder, QString* error)>;
    void setBackup(BackupWriter writer) { backup_ = std::move(writer); }
    bool canBackUp() const { return static_cast<bool>(backup_); }
    void backUp();

    // The browser terminals' links (not owned; they outlive the desk); without them the
    // terminals' window cannot be opened.
    void setTerminalLinks(TerminalLinks* links) { terminalLinks_ = links; }
    TerminalLinks* terminalLinks() const { return terminalLinks_; }
    // Stays open when the format panel closes; opening it again brings it to the front with
    // the links read again.
    void openTerminalsWindow();
    void closeTerminalsWindow();
    TerminalsWindow* terminalsWindow() const;

  private:
    MainWindow& main_;
    ContestEngine& engine_;
    SettingsStore& store_;
    QPointer<FormatSettingsWindow> formatWindow_;
    QPointer<CompetitionSettingsWindow> settingsWindow_;
    QPointer<AlignmentWindow> alignmentWindow_;
    QPointer<HistoryWindow> historyWindow_;
    HistoryAccess history_;
    QPointer<TerminalsWindow> terminalsWindow_;
    TerminalLinks* terminalLinks_ = nullptr;
    BackupWriter backup_;
    QPointer<ImportWindow> importWindow_;
    CellFontSaver* fontSaver_ = nullptr; // a child; its deletion waits for a running pass
};

} // namespace sb
