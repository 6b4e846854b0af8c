#include "testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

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

} // namespace sbtest
