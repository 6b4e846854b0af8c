#include "openfilelocks.h"

#include <sqlite3.h>

#ifdef __linux__
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#endif

namespace sb {

#ifdef __linux__
namespace {

// SQLite's own calls, as its file layer had them.
using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using FcntlCall = int (*)(int, int, ...);
OpenCall sqliteOpen = nullptr;
CloseCall sqliteClose = nullptr;
FcntlCall sqliteFcntl = nullptr;

// An open-file-description lock belongs to the description, so two descriptors SQLite opens on
// one file would be two owners that block each other, where a POSIX lock makes them one. Every
// lock on a file therefore goes through one description per file, opened for the purpose and
// closed with SQLite's last descriptor of it: SQLite's own bookkeeping of the locks it shares
// between its connections stays right, and no other close in the process can touch them.
struct LockedFile {
    int lockFd = -1;
    int descriptors = 0; // SQLite's open descriptors of the file
};
using FileKey = std::pair<dev_t, ino_t>;

std::mutex filesMutex;
std::map<FileKey, LockedFile>& files() {
    static std::map<FileKey, LockedFile> byFile;
    return byFile;
}
std::unordered_map<int, FileKey>& descriptors() {
    static std::unordered_map<int, FileKey> byDescriptor;
    return byDescriptor;
}

// A description of its own for the file, for writing when the file allows it, since a write
// lock needs one; the first descriptor's own description when /proc is not there.
int openLockDescription(int fd) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int lockFd = ::open(path, O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (lockFd < 0)
        lockFd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (lockFd < 0)
        lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    return lockFd;
}

int openWithLocks(const char* path, int flags, int mode) {
    const int fd = sqliteOpen(path, flags, mode);
    if (fd < 0)
        return fd;
    const int error = errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const FileKey key{st.st_dev, st.st_ino};
        std::lock_guard lock(filesMutex);
        LockedFile& file = files()[key];
        if (file.descriptors++ == 0)
            file.lockFd = openLockDescription(fd);
        descriptors()[fd] = key;
    }
    errno = error;
    return fd;
}

int closeWithLocks(int fd) {
    {
        std::lock_guard lock(filesMutex);
        const auto known = descriptors().find(fd);
        if (known != descriptors().end()) {
            const auto file = files().find(known->second);
            if (file != files().end() && --file->second.descriptors == 0) {
                if (file->second.lockFd >= 0)
                    ::close(file->second.lockFd);
                files().erase(file);
            }
            descriptors().erase(known);
        }
    }
    return sqliteClose(fd);
}

int lockDescriptionOf(int fd) {
    std::lock_guard lock(filesMutex);
    const auto known = descriptors().find(fd);
    if (known == descriptors().end())
        return fd;
    const auto file = files().find(known->second);
    return file != files().end() && file->second.lockFd >= 0 ? file->second.lockFd : fd;
}

int fcntlWithLocks(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    if (command == F_SETLK || command == F_SETLKW || command == F_GETLK) {
        auto* range = va_arg(arguments, struct flock*);
        va_end(arguments);
        const int ofdCommand = command == F_SETLK    ? F_OFD_SETLK
                               : command == F_SETLKW ? F_OFD_SETLKW
                                                     : F_OFD_GETLK;
        const pid_t pid = range->l_pid;
        range->l_pid = 0; // as open-file-description locks require
        const int result = ::fcntl(lockDescriptionOf(fd), ofdCommand, range);
        if (result == 0 || errno != EINVAL)
            return result;
        // A kernel without them (before 3.15): SQLite's own locks, as they were.
        range->l_pid = pid;
        return sqliteFcntl(fd, command, range);
    }
    // SQLite's other uses (F_GETFD, F_SETFD) take an int.
    const int value = va_arg(arguments, int);
    va_end(arguments);
    return sqliteFcntl(fd, command, value);
}

bool available() {
    char path[] = "/tmp/sb-ofd-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return true; // nothing to try it on; a kernel without them falls back per call
    ::unlink(path);
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_len = 1;
    const bool ok = ::fcntl(fd, F_OFD_SETLK, &range) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool useOpenFileLocks() {
    static const bool installed = [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall ||
            !available())
            return false;
        sqliteOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
        sqliteClose = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
        sqliteFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
        if (!sqliteOpen || !sqliteClose || !sqliteFcntl)
            return false;
        // The calls are shared by every unix file layer of SQLite, so each is set once.
        return vfs->xSetSystemCall(vfs, "open",
                                   reinterpret_cast<sqlite3_syscall_ptr>(&openWithLocks)) ==
                   SQLITE_OK &&
               vfs->xSetSystemCall(vfs, "close",
                                   reinterpret_cast<sqlite3_syscall_ptr>(&closeWithLocks)) ==
                   SQLITE_OK &&
               vfs->xSetSystemCall(vfs, "fcntl",
                                   reinterpret_cast<sqlite3_syscall_ptr>(&fcntlWithLocks)) ==
                   SQLITE_OK;
    }();
    return installed;
}

#else

bool useOpenFileLocks() {
    return false;
}

#endif

} // namespace sb
