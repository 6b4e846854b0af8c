#pragma once
// Which screen the board goes full-screen on, chosen from the screens' names alone.
#include <QString>
#include <QStringList>

namespace sb {

struct ScreenChoice {
    int index = -1; // into the names; -1 when the screen asked for is not there
    QString error;
};

// The screen asked for (a number from 1, or a name), else the one used last time, else the
// first secondary screen, else the primary.
ScreenChoice chooseScreen(const QStringList& names, int primary, const QString& requested,
                          const QString& remembered);

} // namespace sb
