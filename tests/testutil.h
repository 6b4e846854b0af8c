#pragma once
// Shared fixtures: a temporary folder for the settings file, a recording transport, and a wait
// that keeps the event loop turning.
#include "app/scoreboardapp.h"
#include "contest/engine.h"
#include "core/gbk.h"
#include "record/contestrecord.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

namespace sbtest {

// UTF-8 source text to GBK bytes.
inline QByteArray g(const char* utf8) {
    return sb::gbk::fromUtf8(utf8);
}
// GBK bytes to UTF-8, for readable failure messages.
inline std::string u(const QByteArray& gbk) {
    return sb::gbk::decode(gbk).toStdString();
}

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// Whether another process finds a write lock on these bytes of the file refused (Linux only):
// SQLite's shared range of a database, or the liveness byte of its -shm, which every live
// connection holds.
bool lockedForOthers(const QString& path, long long start, long long length);
inline constexpr long long kSqliteSharedFirst = 0x40000000 + 2, kSqliteSharedSize = 510;
inline constexpr long long kSqliteShmLiveness = 128;
// Runs the event loop until done() holds; false if it still does not after ms.
bool waitUntil(const std::function<bool()>& done, int ms = 5000);

class RecordingTransport : public sb::Transport {
  public:
    void sendAll(const std::vector<QByteArray>& payloads) override {
        sent.insert(sent.end(), payloads.begin(), payloads.end());
    }
    std::vector<QByteArray> sent;
    // The messages as UTF-8, for comparisons.
    std::vector<std::string> texts() const;
    void clear() { sent.clear(); }
};

// A settings folder that disappears with the test.
class TempSettings {
  public:
    TempSettings();
    QString path() const;
    QString dir() const { return dir_.path(); }
    void write(const QByteArray& bytes) const { writeFile(path(), bytes); }
    QByteArray read() const { return readFile(path()); }
    bool exists() const;

  private:
    QTemporaryDir dir_;
};

// The engine on a settings file and its contest record, opened as a board opens them, and
// opened again as after a crash (nothing flushed). `wire` attaches what the board attaches to
// the new engine before the record is read (a time source, terminals); `schedule` is the
// record's request for the settings file to be brought up to date.
struct RecordedEngine {
    void openRecorded(
        const std::function<void()>& wire = {}, std::function<void()> schedule = [] {});

    TempSettings dir;
    std::unique_ptr<sb::SettingsStore> store;
    std::unique_ptr<sb::ContestRecord> record;
    std::unique_ptr<sb::ContestEngine> engine;
};

// A started board on a settings file, with a recording transport instead of a socket.
struct StartedBoard {
    explicit StartedBoard(const QString& settingsPath) : store(settingsPath) { app.start(); }
    sb::SettingsStore store;
    bool loaded = store.load();
    RecordingTransport transport;
    sb::ScoreboardApp app{store, &transport};
    sb::MainWindow& window = app.window();
    const sb::ContestState& state = app.engine().state();
};

} // namespace sbtest
