#include "filelock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace sb {
namespace {

// ---- The platform part: open and lock, record and read the holder, release. A Windows form
// (CreateFileW and LockFileEx, a HANDLE for the int) would replace this part alone.

enum class LockResult { Locked, Busy, Failed };

struct Attempt {
    LockResult result = LockResult::Failed;
    int handle = -1; // open in every case but Failed
    int error = 0;   // errno when Failed
};

// A flock lock belongs to the open file description and ends when its last descriptor closes,
// at the latest when the process ends, however it ends (O_CLOEXEC: no program it starts
// inherits it). That is the recovery from a crash: a lock file left by a crashed board is
// simply locked again, with no guessing whether its holder is alive. Two opens in one process
// are two descriptions and exclude each other.
Attempt tryLock(const QByteArray& lockPath) {
    Attempt a;
    a.handle = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (a.handle < 0) {
        a.error = errno;
        return a;
    }
    int rc;
    do
        rc = ::flock(a.handle, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        a.result = LockResult::Locked;
    } else if (errno == EWOULDBLOCK) {
        a.result = LockResult::Busy;
    } else {
        a.error = errno;
        ::close(a.handle);
        a.handle = -1;
    }
    return a;
}

// Replaces the lock file's contents with the holder's description. Only informative: the lock
// itself is what keeps a second board out, so a failed write is not an error.
void recordHolder(int handle, const QByteArray& text) {
    if (::ftruncate(handle, 0) != 0)
        return;
    const char* data = text.constData();
    size_t left = static_cast<size_t>(text.size());
    off_t at = 0;
    while (left > 0) {
        const ssize_t n = ::pwrite(handle, data, left, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        at += n;
        left -= static_cast<size_t>(n);
    }
}

QByteArray readHolder(int handle) {
    char buffer[512];
    ssize_t n;
    do
        n = ::pread(handle, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

void release(int handle) {
    ::close(handle); // closing the last descriptor of the description drops the lock
}

long long currentProcessId() {
    return static_cast<long long>(::getpid());
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// ---- The rest is the same everywhere.

// The holder's process id from the first line of the lock file, or 0 if there is none yet
// (the holder locks first and writes after).
long long holderPid(const QByteArray& contents) {
    bool ok = false;
    const long long pid = contents.left(contents.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace

QString SettingsLock::lockPathFor(const QString& settingsPath) {
    return settingsPath + QStringLiteral(".lock");
}

std::optional<SettingsLock> SettingsLock::acquire(const QString& settingsPath,
                                                  QString* holderMessage) {
    const QString lockPath = lockPathFor(settingsPath);
    const Attempt attempt = tryLock(QFile::encodeName(lockPath));
    if (attempt.result == LockResult::Locked) {
        recordHolder(attempt.handle, QByteArray::number(currentProcessId()) + '\n' +
                                         QFile::encodeName(settingsPath) + '\n');
        return SettingsLock(attempt.handle);
    }

    QString message;
    const QString shown = QDir::toNativeSeparators(settingsPath);
    if (attempt.result == LockResult::Busy) {
        const long long pid = holderPid(readHolder(attempt.handle));
        release(attempt.handle);
        const QString process = pid > 0 ? QStringLiteral(" (process %1)").arg(pid) : QString();
        const QString processZh = pid > 0 ? QString::fromUtf8("（进程 %1）").arg(pid) : QString();
        message = QString::fromUtf8("%1 is in use by another board%2; "
                                    "另一个记分板%3正在使用此配置文件")
                      .arg(shown, process, processZh);
    } else {
        message = QString::fromUtf8("%1 cannot be locked (%2: %3); 无法锁定此配置文件")
                      .arg(shown, QDir::toNativeSeparators(lockPath), errorText(attempt.error));
    }
    if (holderMessage)
        *holderMessage = message;
    return std::nullopt;
}

SettingsLock::SettingsLock(SettingsLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)) {}

SettingsLock& SettingsLock::operator=(SettingsLock&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0)
            release(handle_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

SettingsLock::~SettingsLock() {
    if (handle_ >= 0)
        release(handle_);
}

} // namespace sb
