// The limit of the mark round trip with the contest record: one durable commit of one row in
// a new SQLite database, as the record makes it (Qt SQL, WAL, synchronous=FULL).
//   sb_recordcommit DIR COUNT [PAUSE_MS]   prints commit_median_us= commit_p99_us=
// With a pause, the commits are paced as a judge's marks are: a disk idle between commits
// takes several times longer to sync than one kept busy, so a paced figure needs a paced limit.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: sb_recordcommit DIR COUNT [PAUSE_MS]\n");
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath("commit-probe.db");
    QFile::remove(path);
    const long count = std::max(1L, std::atol(argv[2]));
    const long pauseMs = argc == 4 ? std::max(0L, std::atol(argv[3])) : 0;
    std::vector<double> us;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(path);
        if (!db.open())
            return 1;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        q.exec(QStringLiteral("CREATE TABLE probe(id INTEGER PRIMARY KEY, value BLOB)"));
        q.prepare(QStringLiteral("INSERT INTO probe(value) VALUES(?)"));
        for (long i = 0; i < count; ++i) {
            if (pauseMs > 0)
                QThread::msleep(static_cast<unsigned long>(pauseMs));
            QElapsedTimer t;
            t.start();
            db.transaction();
            q.addBindValue(QByteArray::number(i));
            q.exec();
            db.commit();
            us.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    std::sort(us.begin(), us.end());
    std::printf("commit_median_us=%.1f commit_p99_us=%.1f\n", us[us.size() / 2],
                us[std::min(us.size() - 1, us.size() * 99 / 100)]);
    return 0;
}
