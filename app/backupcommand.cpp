#include "backupcommand.h"

#include "core/durablefile.h"
#include "core/filelock.h"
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
                                   QString* error) {
    const QDir into(folder);
    if (folder.isEmpty() || !into.exists()) {
        *error = QStringLiteral("no such folder: %1").arg(QDir::toNativeSeparators(folder));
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
    *error = QStringLiteral("cannot make a folder in %1").arg(QDir::toNativeSeparators(folder));
    return std::nullopt;
}

} // namespace

QString writeBackup(const QString& settingsPath, const QString& folder, QString* error) {
    std::optional<NewCopy> copy = newFolderIn(folder, settingsPath, error);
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
        return fail(QStringLiteral("the contest record could not be copied: ") + why);
    if (settingsExist && !durable::replace(settingsCopy, settings, &why))
        return fail(QStringLiteral("the settings file could not be copied: ") + why);

    // The links hold the host's and the judges' secrets: the copy is its owner's alone too.
    const FileBytes links =
        readWholeFile(LinkStore::pathFor(settingsPath), LinkStore::kMaxFileBytes);
    const bool linksExist = links.exists;
    if (!links.unreadable.isEmpty())
        return fail(QStringLiteral("the terminals' links could not be read: ") + links.unreadable);
    if (linksExist && !durable::replacePrivate(LinkStore::pathFor(settingsCopy), links.bytes, &why))
        return fail(QStringLiteral("the terminals' links could not be copied: ") + why);
    if (!settingsExist && !linksExist && !QFile::exists(ContestRecord::pathFor(settingsCopy)))
        return fail(QStringLiteral("nothing to back up yet: %1 does not exist")
                        .arg(QDir::toNativeSeparators(settingsPath)));
    if (!durable::publishFolder(copy->writing, copy->path, &why)) {
        // Renamed, but the rename may not survive a power cut: said as a failure, the copy kept.
        if (QFileInfo::exists(copy->path)) {
            QFile::remove(SettingsLock::lockPathFor(copy->writing));
            *error = QStringLiteral("the copy %1 may not survive a power cut: %2")
                         .arg(QDir::toNativeSeparators(copy->path), why);
            return {};
        }
        return fail(QStringLiteral("the copy could not be finished: ") + why);
    }
    QFile::remove(SettingsLock::lockPathFor(copy->writing));
    return copy->path;
}

} // namespace sb
