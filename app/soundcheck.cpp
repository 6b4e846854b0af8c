#include "app/soundcheck.h"

#include "core/boardsettings.h"
#include "core/settingsstore.h"
#include "sound/cueplayer.h"

#include <QDeadlineTimer>
#include <QThread>

namespace sb {

SoundCheckOutcome runSoundCheck(const QString& settingsPath, CuePlayer& player) {
    SoundCheckOutcome outcome;
    SettingsStore store(settingsPath);
    QString why;
    if (!store.load(&why)) {
        outcome.problem = why;
        outcome.code = 1;
        return outcome;
    }
    const struct {
        ClockCue cue;
        BoardSettingName setting;
        const char* what;
    } cues[] = {{ClockCue::Warning, BoardSettingName::WarningCue, "warning"},
                {ClockCue::Zero, BoardSettingName::ZeroCue, "zero"}};
    QStringList lines;
    for (const auto& c : cues) {
        const int32_t choice = readBoardNumber(store, c.setting);
        if (choice == 0) {
            lines << QStringLiteral("%1: none").arg(QLatin1String(c.what));
            continue;
        }
        if (!player.play(c.cue, choice)) {
            outcome.problem = player.error();
            outcome.code = 1;
            break;
        }
        lines << QStringLiteral("%1: sound %2").arg(QLatin1String(c.what)).arg(choice);
        // Each sound whole before the next; a device that never drains is given up on.
        const QDeadlineTimer deadline(10000);
        while (player.playing() && !deadline.hasExpired())
            QThread::msleep(20);
        QThread::msleep(150); // the device's last buffer
    }
    outcome.report = lines.join(QLatin1Char('\n'));
    return outcome;
}

} // namespace sb
