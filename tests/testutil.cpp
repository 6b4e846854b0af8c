#include "testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#ifdef __linux__
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sbtest {

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with ms at
    // 0.
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

std::vector<std::string> RecordingTransport::texts() const {
    std::vector<std::string> out;
    for (const QByteArray& m : sent)
        out.push_back(u(m));
    return out;
}

TempSettings::TempSettings() = default;

QString TempSettings::path() const {
    return dir_.filePath(QString::fromUtf8("写配置项.ini"));
}

bool TempSettings::exists() const {
    return QFile::exists(path());
}

bool lockedForOthers(const QString& path, long long start, long long length) {
#ifdef __linux__
    const QByteArray name = QFile::encodeName(path);
    // POSIX record locks never conflict with requests from the process that owns them, so a child
    // has to ask; it inherits none of them.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = static_cast<off_t>(start);
        range.l_len = static_cast<off_t>(length);
        // F_GETLK places no lock: it sets l_type to F_UNLCK when the range is free, and otherwise
        // describes the lock in the way.
        const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &range) == 0 && range.l_type != F_UNLCK;
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
    Q_UNUSED(path);
    Q_UNUSED(start);
    Q_UNUSED(length);
    return false;
#endif
}

void RecordedEngine::openRecorded(const std::function<void()>& wire,
                                  std::function<void()> schedule) {
    engine.reset();
    record.reset();
    store = std::make_unique<sb::SettingsStore>(dir.path());
    store->load();
    record = std::make_unique<sb::ContestRecord>(dir.path());
    engine = std::make_unique<sb::ContestEngine>(*store);
    engine->setJournal(record.get(), std::move(schedule));
    if (wire)
        wire();
    record->openExisting();
    engine->start();
    engine->layout();
}

} // namespace sbtest
