#pragma once
// The board's command line, read before any window or socket opens.
#include <QString>
#include <QStringList>

namespace sb {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The settings file to use; empty for the default one beside the program.
    QString settingsPath;
    // The screen asked for, by number (from 1) or name; empty when none was.
    QString screen;
    // Files to write instead of running a board, each in a kind of its table in
    // export/exportformats.h (the path's suffix says which): the results and the history.
    QString resultsPath;
    QString historyPath;
    // The judges' report of every round.
    QString judgesPath;
    QString scoresheetsPath;
    // The TCP port of the browser terminals.
    quint16 webPort = 23532;
    // A contestant list to import into the settings file, instead of running a board.
    QString importPath;
    // A folder to write a copy of the contest into, instead of running a board.
    QString backupFolder;
    // Plays the clock's cues as the settings choose them, instead of running a board.
    bool soundCheck = false;
    bool exports() const {
        return !resultsPath.isEmpty() || !historyPath.isEmpty() || !judgesPath.isEmpty() ||
               !scoresheetsPath.isEmpty();
    }
    // The help or version text, or what is wrong.
    QString message;
};

// Reads the arguments, the program's name first. Qt's own options are not taken.
CommandLine parseCommandLine(const QStringList& arguments);

// The exit code of a command line that could not be used.
inline constexpr int kUsageError = 2;

} // namespace sb
