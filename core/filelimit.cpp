#include "filelimit.h"

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

namespace sb {

#ifdef Q_OS_WIN
// Windows limits a program's sockets by memory alone.
qint64 raiseOpenFileLimit() {
    return -1;
}
qint64 openFileLimit() {
    return -1;
}
#else
qint64 openFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(limit.rlim_cur);
}

qint64 raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit); // left as it was where it cannot be raised
    }
    return openFileLimit();
}
#endif

} // namespace sb
