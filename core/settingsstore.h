#pragma once
// The settings file "写配置项.ini": reads with defaults, and durable, atomic writes. Every
// replacement goes through a temporary file, fsync and rename, so a crash at any moment leaves
// either the old or the new file. All members are safe to call from any thread.
#include "durablefile.h"
#include "inidocument.h"
#include "settingkeys.h"

#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace sb {

// An earlier board's file with every cell styled is about 200 KB; a file past this is not a
// settings file, and reading it would only take the memory.
inline constexpr qint64 kMaxSettingsFileBytes = 16 << 20;

// A file of the board's own (the settings file, the links) as read whole, or why it cannot be:
// unreadable, not a plain file (a folder, a device, a pipe: one could hold the reader forever)
// or larger than its bound. No file is not an error.
struct FileBytes {
    bool exists = false;
    QByteArray bytes;
    QString unreadable; // empty when the file was read whole, or is not there
};
FileBytes readWholeFile(const QString& path, qint64 maxBytes);
inline FileBytes readSettingsFile(const QString& path) {
    return readWholeFile(path, kMaxSettingsFileBytes);
}

class SettingsStore {
  public:
    explicit SettingsStore(QString filePath);

    // The file name, and where the board keeps it: beside the program, or, when that folder
    // cannot be written or is where an installed board lives, in the per-user application
    // data folder.
    static QString fileName();
    static QString defaultPath();
    // Whether the file goes beside a program in this folder. An installed program's folder
    // (/usr/bin) never holds it, even for root, who may write there.
    static bool besideProgram(const QString& programFolder, bool writable,
                              const QString& installedFolder);

    QString filePath() const { return path_; }

    // Removes temporary files that a board killed while saving left beside the file. Only
    // for the holder of the file's lock, so no other board is saving at the time.
    void removeLeftovers() const;

    // Reads the file; a missing file is an empty document. Returns false, with why, only for a
    // file that exists but cannot be read whole: unreadable, not a plain file (a folder, a
    // device, a pipe) or larger than any settings file (kMaxSettingsFileBytes). The document is
    // then empty, and a board must not write it over what it could not read.
    bool load(QString* why = nullptr);
    // Re-reads the file if it changed on disk and no change of ours is waiting to be saved.
    void reload();

    // Values in effect while there is no file, as if it held them (a new board's look, say):
    // they are written with the first change. A file that exists is read as it is.
    void setNewFileValues(std::vector<std::pair<SettingKey, QByteArray>> values);

    QByteArray read(const SettingKey& key) const;
    // The value as the file holds it; nullopt when the file has no such key.
    std::optional<QByteArray> stored(const SettingKey& key) const;

    // Stores a value. A value equal to the one in effect (stored, or the key's default when it
    // is missing) writes nothing. Outside a batch the file is replaced at once.
    void write(const SettingKey& key, QByteArrayView value);
    // Stores many values with at most one replacement of the file.
    void writeMany(const std::vector<std::pair<SettingKey, QByteArray>>& values);

    // Writes made between begin and the outermost end are saved together at the end, or
    // earlier by flush(). Used on the GUI thread around one event.
    void beginBatch();
    void endBatch();
    // Ends a batch whose writes are kept elsewhere already (the contest record): the file is
    // replaced later, by flush().
    void endBatchDeferred();
    bool flush();
    // True while changes wait to be written to the file.
    bool pending() const;

    // A fingerprint of the file's bytes as last read or written by this store.
    QByteArray fingerprint() const;
    // Called (on the writing thread, inside the store's lock) with the fingerprint of every
    // replacement of the file.
    void setReplacedListener(std::function<void(const QByteArray& fingerprint)> listener);
    static QByteArray fingerprintOf(QByteArrayView bytes);

    // True while the last replacement of the file failed.
    bool failing() const;
    // Called (on the writing thread, outside the store's lock) whenever a replacement succeeds
    // after failing or fails after succeeding.
    void setStatusListener(std::function<void(bool ok)> listener);
    // Number of replacements of the file made so far.
    int replacements() const;

  private:
    bool setLocked(const SettingKey& key, QByteArrayView value);
    void applyNewFileValuesLocked();
    bool persistLocked();
    void finish(bool attempted, bool ok);

    QString path_;
    mutable std::mutex mutex_;
    IniDocument document_;
    bool noFile_ = true; // no file was found at the last load and none was written since
    std::vector<std::pair<SettingKey, QByteArray>> newFileValues_;
    bool pending_ = false;
    // Some pending writes are kept nowhere else: not yet handed over by endBatchDeferred().
    bool unkept_ = false;
    bool failing_ = false;
    int batchDepth_ = 0;
    int replacements_ = 0;
    durable::FileId fileId_;
    std::function<void(bool)> listener_;
    std::function<void(const QByteArray&)> replacedListener_;
    QByteArray fingerprint_;
};

// Holds a batch open for the length of a scope.
class WriteBatch {
  public:
    explicit WriteBatch(SettingsStore& store) : store_(store) { store_.beginBatch(); }
    ~WriteBatch() { store_.endBatch(); }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

  private:
    SettingsStore& store_;
};

} // namespace sb
