// Writes the benchmarks' full settings file to the path given.
#include "fullsettings.h"

#include <QFile>
#include <QString>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    return f.write(sbbench::fullSettingsFile()) > 0 ? 0 : 1;
}
