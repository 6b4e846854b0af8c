#include "settingsstore.h"

#include "core/version.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace sb {

SettingsStore::SettingsStore(QString filePath) : path_(std::move(filePath)) {}

QString SettingsStore::fileName() {
    return QString::fromUtf8("写配置项.ini");
}

QString SettingsStore::defaultPath() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo dirInfo(programDir);
#ifdef Q_OS_WIN
    // Windows reports only the read-only flag here, not the folder's access list: a program
    // folder under Program Files looks writable to every user. Trying is the only sure test.
    QTemporaryFile probe(QDir(programDir).filePath(QStringLiteral("scoreboard-XXXXXX.tmp")));
    // The probe file is removed again when probe goes out of scope, the default of QTemporaryFile.
    const bool writable = probe.open();
#else
    const bool writable = dirInfo.isWritable();
#endif
    if (dirInfo.isDir() &&
        besideProgram(programDir, writable, QLatin1String(kInstalledProgramFolder)))
        return QDir(programDir).filePath(fileName());
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The per-user folder may not exist yet; mkpath() creates it with its parents and accepts one
    // that is already there.
    QDir().mkpath(dataDir);
    return QDir(dataDir).filePath(fileName());
}

bool SettingsStore::besideProgram(const QString& programFolder, bool writable,
                                  const QString& installedFolder) {
    if (!writable)
        return false;
    // Without an installed location to avoid, being writable is enough.
    if (installedFolder.isEmpty())
        return true;
    // Compared as the system resolves them: /bin is often a link to /usr/bin.
    auto resolved = [](const QString& folder) {
        // canonicalFilePath() is empty for a path that does not exist; the cleaned path text is
        // compared then.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    };
    return resolved(programFolder) != resolved(installedFolder);
}

void SettingsStore::removeLeftovers() const {
    const QFileInfo file(path_);
    QDir folder = file.absoluteDir();
    // Compared by hand: name filters compile a pattern each, a part of every start.
    const QString left = file.fileName() + QStringLiteral(".tmp");
    const QString numbered = left + u'-';
    QStringList leftovers;
    QDirIterator names(folder.path(), QDir::Files | QDir::Hidden | QDir::System);
    while (names.hasNext()) {
        names.next();
        const QString name = names.fileName();
        if (name == left || name.startsWith(numbered))
            leftovers.append(name);
    }
    for (const QString& name : leftovers)
        folder.remove(name);
}

FileBytes readWholeFile(const QString& path, qint64 maxBytes) {
    FileBytes read;
    const QFileInfo info(path);
    read.exists = info.exists() || info.isSymLink();
    if (!read.exists)
        return read;
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
    QFile file(path);
    if (!info.isFile())
        read.unreadable = QStringLiteral("it is not a plain file");
    else if (!file.open(QIODevice::ReadOnly))
        read.unreadable = file.errorString();
    else if (file.size() > maxBytes)
        read.unreadable = tooLarge;
    else {
        // At most one byte past the bound: a file may grow while it is read.
        read.bytes = file.read(maxBytes + 1);
        if (file.error() != QFileDevice::NoError)
            read.unreadable = file.errorString();
        else if (read.bytes.size() > maxBytes)
            read.unreadable = tooLarge;
    }
    if (!read.unreadable.isEmpty())
        read.bytes.clear();
    return read;
}

bool SettingsStore::load(QString* why) {
    std::lock_guard lock(mutex_);
    const std::optional<durable::FileId> id = durable::identify(path_);
    FileBytes read = readSettingsFile(path_);
    const bool ok = read.unreadable.isEmpty();
    if (!ok && why)
        *why = QStringLiteral("cannot read the settings file %1: %2").arg(path_, read.unreadable);
    const QByteArray bytes = std::move(read.bytes);
    fileId_ = id.value_or(durable::FileId{});
    document_ = IniDocument::parse(bytes);
    fingerprint_ = fingerprintOf(bytes);
    pending_ = false;
    unkept_ = false;
    noFile_ = !id;
    if (noFile_)
        applyNewFileValuesLocked();
    return ok;
}

void SettingsStore::setNewFileValues(std::vector<std::pair<SettingKey, QByteArray>> values) {
    std::lock_guard lock(mutex_);
    newFileValues_ = std::move(values);
    // Together with the same step in load(), this lets the two calls come in either order.
    if (noFile_)
        applyNewFileValuesLocked();
}

// Changes the document without setting pending_, so these values alone never cause a save; they go
// out with the first real change.
void SettingsStore::applyNewFileValuesLocked() {
    // Only keys the document lacks: changes made before the first save stay.
    for (const auto& [key, value] : newFileValues_)
        if (!document_.value(key.section, key.name))
            document_.setValue(key.section, key.name, IniDocument::sanitizeValue(value));
}

void SettingsStore::reload() {
    {
        std::lock_guard lock(mutex_);
        if (pending_)
            return;
        // A missing file compares as a default FileId, so a file that was absent and still is
        // counts as unchanged.
        if (durable::identify(path_).value_or(durable::FileId{}) == fileId_)
            return;
    }
    // Called after the lock is released, since load() takes the same non-recursive mutex.
    load();
}

std::optional<QByteArray> SettingsStore::stored(const SettingKey& key) const {
    std::lock_guard lock(mutex_);
    const auto value = document_.value(key.section, key.name);
    // Copied under the lock, because the view points into a document that another thread may
    // change next.
    return value ? std::optional(QByteArray(value->data(), value->size())) : std::nullopt;
}

QByteArray SettingsStore::fingerprintOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

QByteArray SettingsStore::fingerprint() const {
    std::lock_guard lock(mutex_);
    return fingerprint_;
}

void SettingsStore::setReplacedListener(std::function<void(const QByteArray&)> listener) {
    std::lock_guard lock(mutex_);
    replacedListener_ = std::move(listener);
}

bool SettingsStore::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void SettingsStore::endBatchDeferred() {
    std::lock_guard lock(mutex_);
    if (batchDepth_ > 0)
        --batchDepth_;
    // pending_ stays set, so a later flush() still saves the writes. Only the outermost end clears
    // unkept_.
    if (batchDepth_ == 0)
        unkept_ = false;
}

QByteArray SettingsStore::read(const SettingKey& key) const {
    std::lock_guard lock(mutex_);
    const auto value = document_.value(key.section, key.name);
    return value ? QByteArray(value->data(), value->size()) : key.fallback;
}

bool SettingsStore::setLocked(const SettingKey& key, QByteArrayView value) {
    const auto current = document_.value(key.section, key.name);
    const QByteArray clean = IniDocument::sanitizeValue(value);
    // Compares with the value in effect. With a default of "20" and no stored key, writing "20"
    // changes nothing and "22" adds the key; writing "20" after that stores it explicitly instead
    // of removing the key.
    if (current ? *current == QByteArrayView(clean) : key.fallback == clean)
        return false;
    if (document_.setValue(key.section, key.name, clean)) {
        pending_ = true;
        unkept_ = true;
    }
    return true;
}

bool SettingsStore::persistLocked() {
    const QByteArray bytes = document_.serialize();
    const std::optional<durable::FileId> written = durable::replace(path_, bytes);
    const bool ok = written.has_value();
    // After a failure the flags and the document stay as they were, so the next save writes the
    // same changes again.
    if (ok) {
        noFile_ = false;
        pending_ = false;
        unkept_ = false;
        ++replacements_;
        fileId_ = *written;
        fingerprint_ = fingerprintOf(bytes);
        // Runs with the mutex held: a listener that calls a locking member of this store would
        // deadlock.
        if (replacedListener_)
            replacedListener_(fingerprint_);
    }
    return ok;
}

void SettingsStore::finish(bool attempted, bool ok) {
    if (!attempted)
        return;
    std::function<void(bool)> notify;
    {
        std::lock_guard lock(mutex_);
        // Equal means the outcome is the same as last time. A first failure notifies false,
        // further failures are silent, and the next success notifies true.
        if (failing_ == !ok)
            return;
        failing_ = !ok;
        // Copied under the lock and called outside it, so the listener may use the store.
        notify = listener_;
    }
    if (notify)
        notify(ok);
}

void SettingsStore::write(const SettingKey& key, QByteArrayView value) {
    bool attempted = false;
    bool ok = true;
    {
        std::lock_guard lock(mutex_);
        // setLocked() has to stand first: inside a batch the value must still reach the document,
        // and only the save is skipped.
        if (!setLocked(key, value) || batchDepth_ > 0)
            return;
        attempted = true;
        ok = persistLocked();
    }
    finish(attempted, ok);
}

void SettingsStore::writeMany(const std::vector<std::pair<SettingKey, QByteArray>>& values) {
    bool attempted = false;
    bool ok = true;
    {
        std::lock_guard lock(mutex_);
        bool changed = false;
        // setLocked() stands left of || so that it runs for every pair; the other way round, the
        // values after the first change would be skipped.
        for (const auto& [key, value] : values)
            changed = setLocked(key, value) || changed;
        if (!changed || batchDepth_ > 0)
            return;
        attempted = true;
        ok = persistLocked();
    }
    finish(attempted, ok);
}

void SettingsStore::beginBatch() {
    std::lock_guard lock(mutex_);
    ++batchDepth_;
}

void SettingsStore::endBatch() {
    {
        std::lock_guard lock(mutex_);
        if (batchDepth_ > 0)
            --batchDepth_;
        if (batchDepth_ > 0)
            return;
        // A batch that wrote nothing leaves writes kept elsewhere to their later flush(); a
        // failed replacement is still retried.
        if (!unkept_ && !failing_)
            return;
    }
    // flush() locks the mutex itself, so the block above has to end first. After a failed save
    // pending_ is still set, and this call tries again.
    flush();
}

// Saves even while a batch is open. With nothing pending it returns true without touching the file
// or the failure state.
bool SettingsStore::flush() {
    bool ok = true;
    {
        std::lock_guard lock(mutex_);
        if (!pending_)
            return true;
        ok = persistLocked();
    }
    finish(true, ok);
    return ok;
}

bool SettingsStore::failing() const {
    std::lock_guard lock(mutex_);
    return failing_;
}

void SettingsStore::setStatusListener(std::function<void(bool)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// Only successful saves count; a failed attempt leaves the number unchanged.
int SettingsStore::replacements() const {
    std::lock_guard lock(mutex_);
    return replacements_;
}

} // namespace sb
