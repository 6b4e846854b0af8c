#include "filelock.h"

#include <QDir>
#include <QFile>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace sb {
namespace {

// ---- The platform part: open and lock, record and read the holder, release.

enum class LockResult { Locked, Busy, Failed };

struct Attempt {
    LockResult result = LockResult::Failed;
    qintptr handle = -1; // open in every case but Failed
    int error = 0;       // the system's error code when Failed
};

#ifdef Q_OS_WIN

// The lock is on one byte far beyond the file's end, so the holder's description at its start
// stays readable: a Windows lock also keeps other processes from reading what it covers. Like
// the Linux lock it ends with its handle, at the latest when the process ends, however it ends.
// The path is a wide-character one, never in the ANSI code page.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

HANDLE native(qintptr handle) {
    return reinterpret_cast<HANDLE>(handle);
}

Attempt tryLock(const QString& lockPath) {
    Attempt a;
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(lockPath).toStdWString().c_str(),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        a.error = static_cast<int>(GetLastError());
        return a;
    }
    a.handle = reinterpret_cast<qintptr>(file);
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        a.result = LockResult::Locked;
    } else if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING) {
        a.result = LockResult::Busy;
    } else {
        a.error = static_cast<int>(GetLastError());
        CloseHandle(file);
        a.handle = -1;
    }
    return a;
}

// Only informative: the lock is what keeps a second board out, so a failed write is no error.
void recordHolder(qintptr handle, const QByteArray& text) {
    const HANDLE file = native(handle);
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !SetEndOfFile(file))
        return;
    DWORD written = 0;
    WriteFile(file, text.constData(), static_cast<DWORD>(text.size()), &written, nullptr);
}

QByteArray readHolder(qintptr handle) {
    char buffer[512];
    DWORD n = 0;
    OVERLAPPED at{};
    if (!ReadFile(native(handle), buffer, sizeof buffer, &n, &at))
        return {};
    return QByteArray(buffer, static_cast<qsizetype>(n));
}

void release(qintptr handle) {
    CloseHandle(native(handle)); // closing the handle drops its locks
}

long long currentProcessId() {
    return static_cast<long long>(GetCurrentProcessId());
}

QString errorText(int error) {
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return message;
}

#else

// A flock lock belongs to the open file description and ends when its last descriptor closes,
// at the latest when the process ends, however it ends (O_CLOEXEC: no program it starts
// inherits it). That is the recovery from a crash: a lock file left by a crashed board is
// simply locked again, with no guessing whether its holder is alive. Two opens in one process
// are two descriptions and exclude each other.
Attempt tryLock(const QString& lockPath) {
    Attempt a;
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        a.error = errno;
        return a;
    }
    a.handle = fd;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        a.result = LockResult::Locked;
    } else if (errno == EWOULDBLOCK) {
        a.result = LockResult::Busy;
    } else {
        a.error = errno;
        ::close(fd);
        a.handle = -1;
    }
    return a;
}

// Replaces the lock file's contents with the holder's description. Only informative: the lock
// itself is what keeps a second board out, so a failed write is not an error.
void recordHolder(qintptr handle, const QByteArray& text) {
    const int fd = static_cast<int>(handle);
    if (::ftruncate(fd, 0) != 0)
        return;
    const char* data = text.constData();
    size_t left = static_cast<size_t>(text.size());
    off_t at = 0;
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, data, left, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        at += n;
        left -= static_cast<size_t>(n);
    }
}

QByteArray readHolder(qintptr handle) {
    char buffer[512];
    ssize_t n;
    do
        n = ::pread(static_cast<int>(handle), buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

void release(qintptr handle) {
    ::close(static_cast<int>(handle)); // closing the last descriptor of the description unlocks
}

long long currentProcessId() {
    return static_cast<long long>(::getpid());
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

#endif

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
                                                  QString* holderMessage,
                                                  std::optional<BoardLanguage> language) {
    const QString lockPath = lockPathFor(settingsPath);
    const Attempt attempt = tryLock(lockPath);
    if (attempt.result == LockResult::Locked) {
        recordHolder(attempt.handle,
                     QByteArray::number(currentProcessId()) + '\n' + settingsPath.toUtf8() + '\n');
        return SettingsLock(attempt.handle);
    }

    // Only a refusal needs the language: a board's start does not look for it.
    const auto say = [said = language.value_or(commandLineLanguage())](const char* source) {
        return translateIn(said, "SettingsLock", source);
    };
    QString message;
    const QString shown = QDir::toNativeSeparators(settingsPath);
    if (attempt.result == LockResult::Busy) {
        const long long pid = holderPid(readHolder(attempt.handle));
        release(attempt.handle);
        message = pid > 0
                      ? say(QT_TRANSLATE_NOOP("SettingsLock",
                                              "另一个记分板（进程 %2）正在使用配置文件 %1"))
                            .arg(shown)
                            .arg(pid)
                      : say(QT_TRANSLATE_NOOP("SettingsLock", "另一个记分板正在使用配置文件 %1"))
                            .arg(shown);
    } else {
        message = say(QT_TRANSLATE_NOOP("SettingsLock", "无法锁定配置文件 %1（%2：%3）"))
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
