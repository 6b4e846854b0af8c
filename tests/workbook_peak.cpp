// Reads one list file as the import window and --import do, and prints the reading's peak
// memory beyond what the process held before it, and the refusal: a process of its own, so
// that the peak is the reader's alone. Outside the sanitizers it reads under an address-space
// limit, so a reader that runs away fails (std::bad_alloc) instead of taking the machine.
#include "contest/contestantlist.h"

#include <QFile>
#include <cstdio>
#include <sys/resource.h>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The process's peak resident memory so far, in kB: /proc's VmHWM, which starts anew at exec
// (getrusage's ru_maxrss keeps the parent's from before it).
long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The address space the process has mapped now, from /proc/self/statm (in pages).
qint64 mappedBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * 4096;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qint64 limit = QByteArray(argv[2]).toLongLong() << 20;
    // Whatever the first reading sets up once (codecs, locale) is not the reader's.
    QString error;
    sb::readContestantList("x\n", &error);
    if (!kSanitized) {
        const rlimit address{rlim_t(mappedBytes() + limit), rlim_t(mappedBytes() + limit)};
        setrlimit(RLIMIT_AS, &address);
    }
    const long before = peakKilobytes();
    const std::optional<sb::ContestantList> list = sb::readContestantFile(path, &error);
    const long after = peakKilobytes();
    std::printf("sanitized %d\npeak %ld\n", kSanitized ? 1 : 0, after - before);
    std::printf("refusal %s\n", list ? "" : error.toUtf8().constData());
    return 0;
}
