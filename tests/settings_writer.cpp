// Writes the settings file over and over until killed: each round sets every key of a group
// to the round's number, so a file where the keys disagree would show a torn write.
#include "core/convert.h"
#include "core/settingsstore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    sb::SettingsStore store(QString::fromLocal8Bit(argv[1]));
    store.load();
    std::printf("ready\n");
    std::fflush(stdout);
    for (long round = 1;; ++round) {
        std::vector<std::pair<sb::SettingKey, QByteArray>> values;
        for (int r = 1; r <= 20; ++r)
            values.emplace_back(sb::keys::cellValue(r, 1), sb::convert::intText(round));
        store.writeMany(values);
        store.write(sb::keys::cellValue(1, 2), sb::convert::intText(round));
    }
}
