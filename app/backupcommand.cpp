#include "backupcommand.h"

#include "core/durablefile.h"
#include "record/contestrecord.h"
#include "terminals/web/linkstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sb {
namespace {

QByteArray contentsOf(const QString& path, bool* exists) {
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.readAll() : QByteArray();
}

// A folder of its own for each copy: a stick holds a contest's copies side by side, and no
// copy ever overwrites an earlier one.
QString newFolderIn(const QString& folder, const QString& settingsPath, QString* error) {
    const QDir into(folder);
    if (folder.isEmpty() || !into.exists()) {
        *error = QStringLiteral("no such folder: %1").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    const QString stem = QFileInfo(settingsPath).completeBaseName() + QStringLiteral("-备份-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        if (into.exists(name))
            continue;
        if (into.mkdir(name))
            return into.filePath(name);
        break;
    }
    *error = QStringLiteral("cannot make a folder in %1").arg(QDir::toNativeSeparators(folder));
    return {};
}

} // namespace

QString writeBackup(const QString& settingsPath, const QString& folder, QString* error) {
    const QString copy = newFolderIn(folder, settingsPath, error);
    if (copy.isEmpty())
        return {};
    const QString settingsCopy = QDir(copy).filePath(QFileInfo(settingsPath).fileName());
    const auto fail = [&](const QString& what) {
        *error = what;
        QDir(copy).removeRecursively();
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
    bool linksExist = false;
    const QByteArray links = contentsOf(LinkStore::pathFor(settingsPath), &linksExist);
    if (linksExist && !durable::replacePrivate(LinkStore::pathFor(settingsCopy), links, &why))
        return fail(QStringLiteral("the terminals' links could not be copied: ") + why);
    if (!settingsExist && !linksExist && !QFile::exists(ContestRecord::pathFor(settingsCopy)))
        return fail(QStringLiteral("nothing to back up yet: %1 does not exist")
                        .arg(QDir::toNativeSeparators(settingsPath)));
    return copy;
}

} // namespace sb
