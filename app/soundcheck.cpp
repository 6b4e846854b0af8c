#include "app/soundcheck.h"

#include "core/boardsettings.h"
#include "core/settingsstore.h"
#include "sound/cueplayer.h"

#include <QDeadlineTimer>
#include <QThread>

namespace sb {

SoundCheckOutcome runSoundCheck(const QString& settingsPath, CuePlayer& player,
                                BoardLanguage language) {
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
    } cues[] = {{ClockCue::Warning, BoardSettingName::WarningCue},
                {ClockCue::Zero, BoardSettingName::ZeroCue}};
    QStringList lines;
    for (const auto& c : cues) {
        const SettingWidget& widget = boardSetting(c.setting).widget;
        const auto text = [language](const char* source) {
            return translateIn(language, "SettingRows", source);
        };
        const int32_t choice = readBoardNumber(store, c.setting);
        // The window's caption and its choice, as the operator chose it there.
        const QString line =
            translateIn(language, "CommandLine", QT_TRANSLATE_NOOP("CommandLine", "%1：%2"))
                .arg(text(widget.caption), text(widget.choices[static_cast<size_t>(choice)]));
        if (choice != 0 && !player.play(c.cue, choice)) {
            outcome.problem = player.error();
            outcome.code = 1;
            break;
        }
        lines << line;
        if (choice == 0)
            continue;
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
