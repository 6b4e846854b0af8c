#include "backupcommand.h"

#include "core/durablefile.h"
#include "core/filelock.h"
#include "core/language.h"
#include "core/settingsstore.h"
#include "record/contestrecord.h"
#include "terminals/web/linkstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace sb {
namespace {

// A copy is written under a hidden name beside its final one and renamed when it is whole: a
// backup cut short (a crash, a full stick, a stick pulled out) never leaves a folder that looks
// like a finished copy.
QString unfinishedName(const QString& name) {
    return QLatin1Char('.') + name + QStringLiteral(".unfinished");
}

// What killed backups of this contest left in `into`: their folders and the locks beside them.
// A backup holds that lock while it writes (it ends with its process, however it ends), so a
// copy another backup is still writing is left alone.
void removeUnfinished(const QDir& into, const QString& contest) {
    const QString pattern = unfinishedName(contest + QLatin1Char('*'));
    QStringList folders;
    for (const QString& name : into.entryList({pattern, pattern + QStringLiteral(".lock")},
                                              QDir::Dirs | QDir::Files | QDir::Hidden |
                                                  QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString folder =
            into.filePath(name.endsWith(QLatin1String(".lock")) ? name.chopped(5) : name);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString& folder : folders) {
        if (std::optional<SettingsLock> writer = SettingsLock::acquire(folder)) {
            QDir(folder).removeRecursively();
            QFile::remove(SettingsLock::lockPathFor(folder));
        }
    }
}

// A folder of its own for each copy: a stick holds a contest's copies side by side, and no
// copy ever overwrites an earlier one.
struct NewCopy {
    QString path;    // the finished copy's name, not there yet
    QString writing; // the hidden folder it is written in
    std::optional<SettingsLock> lock;
};

std::optional<NewCopy> newFolderIn(const QString& folder, const QString& settingsPath,
                                   QString* error, BoardLanguage language) {
    const QDir into(folder);
    if (folder.isEmpty() || !into.exists()) {
        *error = translateIn(language, "CommandLine",
                             QT_TRANSLATE_NOOP("CommandLine", "没有这个文件夹：%1"))
                     .arg(QDir::toNativeSeparators(folder));
        return std::nullopt;
    }
    const QString contest = QFileInfo(settingsPath).completeBaseName() + QStringLiteral("-备份-");
    removeUnfinished(into, contest);
    const QString stem =
        contest + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        NewCopy copy{into.filePath(name), into.filePath(unfinishedName(name)), std::nullopt};
        if (into.exists(name) || QFileInfo::exists(copy.writing))
            continue;
        copy.lock = SettingsLock::acquire(copy.writing);
        if (!copy.lock)
            continue; // another backup took this name a moment ago
        if (into.mkdir(unfinishedName(name)))
            return copy;
        QFile::remove(SettingsLock::lockPathFor(copy.writing));
        break;
    }
    *error = translateIn(language, "CommandLine",
                         QT_TRANSLATE_NOOP("CommandLine", "无法在 %1 中新建文件夹"))
                 .arg(QDir::toNativeSeparators(folder));
    return std::nullopt;
}

} // namespace

QString writeBackup(const QString& settingsPath, const QString& folder, QString* error,
                    BoardLanguage language) {
    const auto say = [language](const char* source) {
        return translateIn(language, "CommandLine", source);
    };
    std::optional<NewCopy> copy = newFolderIn(folder, settingsPath, error, language);
    if (!copy)
        return {};
    const QString settingsCopy = QDir(copy->writing).filePath(QFileInfo(settingsPath).fileName());
    const auto fail = [&](const QString& what) {
        *error = what;
        QDir(copy->writing).removeRecursively();
        QFile::remove(SettingsLock::lockPathFor(copy->writing));
        return QString();
    };

    // The settings file and the record at one moment: the file the record says it wrote.
    ContestRecord record(settingsPath, ContestRecord::Access::ReadOnly);
    bool settingsExist = false, recordCopied = false;
    QByteArray settings;
    QString why;
    const bool read = record.readWithSettings(
        settingsPath,
        [&](const QByteArray& bytes) {
            settingsExist = QFileInfo::exists(settingsPath);
            settings = bytes;
            recordCopied = record.backUpTo(ContestRecord::pathFor(settingsCopy), &why);
        },
        &why);
    if (!read)
        return fail(why);
    if (!recordCopied)
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "无法复制比赛记录：%1")).arg(why));
    if (settingsExist && !durable::replace(settingsCopy, settings, &why))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "无法复制配置文件：%1")).arg(why));

    // The links hold the host's and the judges' secrets: the copy is its owner's alone too.
    const FileBytes links =
        readWholeFile(LinkStore::pathFor(settingsPath), LinkStore::kMaxFileBytes);
    const bool linksExist = links.exists;
    if (!links.unreadable.isEmpty())
        return fail(
            say(QT_TRANSLATE_NOOP("CommandLine", "无法读取终端的链接：%1")).arg(links.unreadable));
    if (linksExist && !durable::replacePrivate(LinkStore::pathFor(settingsCopy), links.bytes, &why))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "无法复制终端的链接：%1")).arg(why));
    if (!settingsExist && !linksExist && !QFile::exists(ContestRecord::pathFor(settingsCopy)))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "还没有可备份的内容：%1 不存在"))
                        .arg(QDir::toNativeSeparators(settingsPath)));
    if (!durable::publishFolder(copy->writing, copy->path, &why)) {
        // Renamed, but the rename may not survive a power cut: said as a failure, the copy kept.
        if (QFileInfo::exists(copy->path)) {
            QFile::remove(SettingsLock::lockPathFor(copy->writing));
            *error = say(QT_TRANSLATE_NOOP("CommandLine", "副本 %1 可能经不起断电：%2"))
                         .arg(QDir::toNativeSeparators(copy->path), why);
            return {};
        }
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "无法完成副本：%1")).arg(why));
    }
    QFile::remove(SettingsLock::lockPathFor(copy->writing));
    return copy->path;
}

} // namespace sb
