#include "durablefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sb::durable {
namespace {

// A new name for each replacement, so a leftover of a crash is never reused.
QString temporaryName(const QString& path) {
    static std::atomic<unsigned> counter{0};
    return path +
           QStringLiteral(".tmp-%1-%2").arg(QCoreApplication::applicationPid()).arg(counter++);
}

#ifndef Q_OS_WIN
testing::FolderSync folderSync = &::fsync;
#endif

// The name a replacement renames over: the name in its folder, the folder with its links,
// `.` and `..` resolved (as given, when it does not exist).
QString entryOf(const QString& path) {
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? QDir::cleanPath(file.absolutePath()) : folder)
        .filePath(file.fileName());
}

} // namespace

bool sameFile(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity names = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity names = Qt::CaseSensitive;
#endif
    if (entryOf(a).compare(entryOf(b), names) == 0)
        return true;
    const std::optional<FileId> first = identify(a), second = identify(b);
    return first && second && first->volume == second->volume && first->file == second->file;
}

long long nanosecondsFromFileTime(unsigned long long ticks) {
    constexpr unsigned long long ticksTo1970 = 116444736000000000ULL;
    const long long sinceUnix = static_cast<long long>(ticks - ticksTo1970);
    return sinceUnix * 100;
}

void testing::setFolderSync(FolderSync sync) {
#ifdef Q_OS_WIN
    Q_UNUSED(sync);
#else
    folderSync = sync ? sync : &::fsync;
#endif
}

#ifdef Q_OS_WIN

// ---- Windows: wide-character paths throughout, never the ANSI code page, which may lack the
// folder's characters.

namespace {

std::wstring wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

std::optional<FileId> identifyHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return std::nullopt;
    const auto join = [](DWORD high, DWORD low) {
        return static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low);
    };
    return FileId{static_cast<long long>(info.dwVolumeSerialNumber),
                  join(info.nFileIndexHigh, info.nFileIndexLow),
                  join(info.nFileSizeHigh, info.nFileSizeLow),
                  nanosecondsFromFileTime(
                      (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                      info.ftLastWriteTime.dwLowDateTime)};
}

} // namespace

std::optional<FileId> identify(const QString& path) {
    const HANDLE file =
        CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileId> id = identifyHandle(file);
    CloseHandle(file);
    return id;
}

std::optional<FileId> replace(const QString& path, QByteArrayView bytes, QString* why) {
    const auto failed = [why](DWORD error) -> std::optional<FileId> {
        if (why)
            *why = qt_error_string(static_cast<int>(error));
        return std::nullopt;
    };
    std::wstring tmp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = wide(temporaryName(path));
        file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return failed(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return failed(ERROR_FILE_EXISTS);
    bool ok = true;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (ok && left > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        ok = WriteFile(file, data, chunk, &written, nullptr) && written > 0;
        data += written;
        left -= written;
    }
    ok = ok && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    // Write-through: the rename is on the disk when the call returns.
    ok = ok && MoveFileExW(tmp.c_str(), wide(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        const DWORD error = GetLastError();
        DeleteFileW(tmp.c_str());
        return failed(error);
    }
    return identify(path);
}

std::optional<FileId> replacePrivate(const QString& path, QByteArrayView bytes, QString* why) {
    return replace(path, bytes, why);
}

bool writeProtected(const QString& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool publishFolder(const QString& from, const QString& to, QString* why) {
    const auto failed = [why](DWORD error) {
        if (why)
            *why = qt_error_string(static_cast<int>(error));
        return false;
    };
    // A file is flushed through a handle that may write; a folder cannot be flushed on Windows,
    // and the write-through rename is on the disk when it returns.
    const QDir folder(from);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const HANDLE file =
            CreateFileW(wide(folder.filePath(name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return failed(GetLastError());
        const bool flushed = FlushFileBuffers(file);
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (!flushed)
            return failed(error);
    }
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return failed(GetLastError());
    return true;
}

#else

// ---- Linux: write, fsync, rename, then fsync the folder so that the rename itself survives.

namespace {

FileId idOf(const struct stat& st) {
    return {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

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

// The temporary file must not exist yet: a leftover, or a link or folder someone put under a
// temporary name, is never followed, truncated or waited for.
int createTemporary(const QString& path, mode_t mode, QByteArray& tmp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = QFile::encodeName(temporaryName(path));
        const int fd =
            ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Replaces the file with the given permissions, or with those it had.
std::optional<FileId> replaceWith(const QString& path, QByteArrayView bytes,
                                  std::optional<mode_t> only, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray dir = slash >= 0 ? name.left(slash > 0 ? slash : 1) : QByteArray(".");
    struct stat existing {};
    const bool exists = ::stat(name.constData(), &existing) == 0;
    const mode_t mode = only ? *only : exists ? (existing.st_mode & 07777) : 0644;
    int error = 0;
    // Each step runs only while every step before it succeeded; the first failure is told.
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno;
        return done;
    };
    QByteArray tmp;
    const int fd = createTemporary(path, mode, tmp);
    if (!step(fd >= 0)) {
        if (why)
            *why = qt_error_string(error);
        return std::nullopt;
    }
    bool ok = true;
    // The file keeps its permissions, which the umask may have narrowed on creation.
    struct stat created {};
    if ((exists || only) && ::fstat(fd, &created) == 0 && (created.st_mode & 07777) != mode)
        ok = step(::fchmod(fd, mode) == 0);
    ok = ok && step(writeAll(fd, bytes.data(), static_cast<size_t>(bytes.size())));
    ok = ok && step(::fsync(fd) == 0);
    struct stat written {};
    ok = ok && step(::fstat(fd, &written) == 0);
    ok = step(::close(fd) == 0) && ok;
    ok = ok && step(::rename(tmp.constData(), name.constData()) == 0);
    if (!ok) {
        ::unlink(tmp.constData());
        if (why)
            *why = qt_error_string(error);
        return std::nullopt;
    }
    // The rename is durable only once the folder is flushed. A file system that cannot flush
    // a folder at all (EINVAL) keeps nothing there to flush.
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = step(dirFd >= 0);
    if (ok && folderSync(dirFd) != 0 && errno != EINVAL)
        ok = step(false);
    if (dirFd >= 0)
        ::close(dirFd);
    if (!ok) {
        if (why)
            *why = qt_error_string(error);
        return std::nullopt;
    }
    return idOf(written);
}

} // namespace

std::optional<FileId> identify(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return idOf(st);
}

std::optional<FileId> replace(const QString& path, QByteArrayView bytes, QString* why) {
    return replaceWith(path, bytes, std::nullopt, why);
}

std::optional<FileId> replacePrivate(const QString& path, QByteArrayView bytes, QString* why) {
    return replaceWith(path, bytes, S_IRUSR | S_IWUSR, why);
}

bool writeProtected(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    // access() answers for root as the kernel does, yes to any file: the bits are asked too.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::access(name.constData(), W_OK) != 0;
}

bool publishFolder(const QString& from, const QString& to, QString* why) {
    const auto failed = [why](int error) {
        if (why)
            *why = qt_error_string(error);
        return false;
    };
    // Flushes a file or a folder: 0, or the system's error. A file system that cannot flush a
    // folder at all (EINVAL) keeps nothing there to flush.
    const auto flush = [](const QString& path, bool isFolder) {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (isFolder ? O_DIRECTORY : 0));
        if (fd < 0)
            return errno;
        const int rc = isFolder ? folderSync(fd) : ::fsync(fd);
        const int error = rc == 0 || (isFolder && errno == EINVAL) ? 0 : errno;
        ::close(fd);
        return error;
    };
    const QDir folder(from);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const int error = flush(folder.filePath(name), false))
            return failed(error);
    if (const int error = flush(from, true))
        return failed(error);
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) !=
        0) {
        if (errno != EINVAL && errno != ENOSYS)
            return failed(errno);
        // A file system without RENAME_NOREPLACE; rename() alone would replace an empty folder.
        struct stat existing {};
        if (::lstat(target.constData(), &existing) == 0)
            return failed(EEXIST);
        if (::rename(source.constData(), target.constData()) != 0)
            return failed(errno);
    }
    if (const int error = flush(QFileInfo(to).absolutePath(), true))
        return failed(error);
    return true;
}

#endif

} // namespace sb::durable
