#include "importcommand.h"

#include "app/newboard.h"
#include "contest/engine.h"
#include "core/filelock.h"
#include "core/gbk.h"
#include "core/language.h"
#include "core/sheettext.h"
#include "record/contestrecord.h"

#include <QFileInfo>

namespace sb {

ImportOutcome runImport(const QString& settingsPath, const QString& listPath) {
    QString error;
    const std::optional<ContestantList> list = readContestantFile(listPath, &error);
    if (!list)
        return {1, {}, error};

    // Taken as a board takes it: a board running on the file keeps it to itself.
    const std::optional<SettingsLock> lock = SettingsLock::acquire(settingsPath, &error);
    if (!lock)
        return {3, {}, error};
    SettingsStore store(settingsPath);
    store.removeLeftovers();
    if (QString unreadable; !store.load(&unreadable))
        return {1, {}, unreadable};
    // A new board's first change writes its look and rules, as it would in the window.
    store.setNewFileValues(newBoardValues());
    ContestRecord record(settingsPath);
    record.openExisting();
    ContestEngine engine(store);
    engine.setJournal(&record, {});
    engine.start();
    engine.layout();
    const ImportPlan plan = planImport(*list, engine.state(), engine.storedSettings());
    if (!plan.refusal.isEmpty())
        return {1, {}, QStringLiteral("%1: %2").arg(listPath, plan.refusal)};
    const QByteArray command = GBK("导入选手名单 ") + gbk::encode(QFileInfo(listPath).fileName());
    engine.importContestants(plan, Origin{QStringLiteral("command line"), command, {}, false});
    engine.flushMirror();
    if (store.pending() || store.failing())
        return {1,
                {},
                translateIn(commandLineLanguage(), "CommandLine",
                            QT_TRANSLATE_NOOP("CommandLine", "无法写入配置文件 %1"))
                    .arg(settingsPath)};
    ImportOutcome done;
    // Nobody is asked: what the import cleared is said instead.
    done.report = QStringLiteral("%1 → %2\n").arg(listPath, settingsPath) + describeColumns(*list) +
                  u'\n' + describePlan(plan, true).join(u'\n');
    if (list->colonReplaced)
        done.report += u'\n' + colonReplacedNotice();
    if (!record.notice().isEmpty())
        done.report += u'\n' + record.notice();
    return done;
}

} // namespace sb
