#include "settingsstore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sb {
namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates the temporary file for one replacement, beside the file. Its name is new each time
// (process id and a counter), and it must not exist yet: a leftover of a crash, or a link or
// folder someone put under a temporary name, is never followed, truncated or waited for.
int createTemporary(const QByteArray& path, mode_t mode, QByteArray& tmp) {
    static std::atomic<unsigned> counter{0};
    const QByteArray prefix = path + ".tmp-" + QByteArray::number(::getpid()) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = prefix + QByteArray::number(counter++);
        const int fd =
            ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Replaces the file through a temporary file in the same folder: write, fsync, rename, then
// fsync the folder so that the rename itself survives a power cut. On success `written`
// describes the new file; on failure the temporary file is gone and the file untouched.
bool replaceFile(const QByteArray& path, const QByteArray& bytes, struct stat& written) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray dir = slash >= 0 ? path.left(slash > 0 ? slash : 1) : QByteArray(".");
    struct stat existing {};
    const bool exists = ::stat(path.constData(), &existing) == 0;
    QByteArray tmp;
    const int fd = createTemporary(path, exists ? (existing.st_mode & 07777) : 0644, tmp);
    if (fd < 0)
        return false;
    bool ok = true;
    // The file keeps its permissions, which the umask may have narrowed on creation.
    struct stat created {};
    if (exists && ::fstat(fd, &created) == 0 &&
        (created.st_mode & 07777) != (existing.st_mode & 07777))
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    ok = ok && ::fsync(fd) == 0;
    ok = ok && ::fstat(fd, &written) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.constData(), path.constData()) == 0;
    if (!ok) {
        ::unlink(tmp.constData());
        return false;
    }
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

SettingsStore::FileId SettingsStore::fileIdOf(const struct stat& st) {
    return {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

SettingsStore::SettingsStore(QString filePath) : path_(std::move(filePath)) {}

QString SettingsStore::fileName() {
    return QString::fromUtf8("写配置项.ini");
}

QString SettingsStore::defaultPath() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo dirInfo(programDir);
    if (dirInfo.isDir() && dirInfo.isWritable())
        return QDir(programDir).filePath(fileName());
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    return QDir(dataDir).filePath(fileName());
}

void SettingsStore::removeLeftovers() const {
    const QFileInfo file(path_);
    QDir folder = file.absoluteDir();
    const QStringList leftovers = folder.entryList(
        {file.fileName() + QStringLiteral(".tmp"), file.fileName() + QStringLiteral(".tmp-*")},
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : leftovers)
        folder.remove(name);
}

bool SettingsStore::load() {
    std::lock_guard lock(mutex_);
    const QByteArray name = QFile::encodeName(path_);
    QByteArray bytes;
    bool ok = true;
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        else
            ok = false;
        fileId_ = fileIdOf(st);
    } else {
        fileId_ = FileId{};
    }
    document_ = IniDocument::parse(bytes);
    fingerprint_ = fingerprintOf(bytes);
    pending_ = false;
    unkept_ = false;
    return ok;
}

void SettingsStore::reload() {
    {
        std::lock_guard lock(mutex_);
        if (pending_)
            return;
        const QByteArray name = QFile::encodeName(path_);
        struct stat st {};
        FileId now;
        if (::stat(name.constData(), &st) == 0)
            now = fileIdOf(st);
        if (now == fileId_)
            return;
    }
    load();
}

std::optional<QByteArray> SettingsStore::stored(const SettingKey& key) const {
    std::lock_guard lock(mutex_);
    const auto value = document_.value(key.section, key.name);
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
    if (current ? *current == QByteArrayView(clean) : key.fallback == clean)
        return false;
    if (document_.setValue(key.section, key.name, clean)) {
        pending_ = true;
        unkept_ = true;
    }
    return true;
}

bool SettingsStore::persistLocked() {
    const QByteArray name = QFile::encodeName(path_);
    struct stat st {};
    const QByteArray bytes = document_.serialize();
    const bool ok = replaceFile(name, bytes, st);
    if (ok) {
        pending_ = false;
        unkept_ = false;
        ++replacements_;
        fileId_ = fileIdOf(st);
        fingerprint_ = fingerprintOf(bytes);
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
        if (failing_ == !ok)
            return;
        failing_ = !ok;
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
    flush();
}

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

int SettingsStore::replacements() const {
    std::lock_guard lock(mutex_);
    return replacements_;
}

} // namespace sb
