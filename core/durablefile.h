#pragma once
// Durable, atomic replacement of a file, and what tells one version of a file from another.
// The only part of the settings store that differs between Linux and Windows.
//
// Every file the board writes is replaced through here: the settings file, the exported
// sheets, the PDF sheets and the links file. A file the operator takes to the printer or the
// next round must survive a power cut as surely as the settings do, and QSaveFile, the other
// candidate, does not flush the folder, so its rename can be lost with the power.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace sb::durable {

// One version of a file: its volume, its number on the volume, its size and when it was last
// written. A replaced or edited file has another.
struct FileId {
    long long volume = -1, file = -1, size = -1, modifiedNs = -1;
    bool operator==(const FileId&) const = default;
};

// The file's identity, or nullopt when there is no such file.
std::optional<FileId> identify(const QString& path);

// Replaces the file through a temporary file in the same folder ("<name>.tmp-<process>-<n>",
// created new, never an existing one): written, flushed to the disk, then renamed over the
// file, so that a crash or power cut at any moment leaves either the old or the new file.
// An existing file keeps its permissions. Returns the new file's identity; on failure the
// temporary file is gone, the file untouched, and *why (when given) says what went wrong.
// A folder that cannot be flushed after the rename is a failure too: the file then has its
// new bytes, but the rename may not survive a power cut, and the caller must not say saved.
std::optional<FileId> replace(const QString& path, QByteArrayView bytes, QString* why = nullptr);

// The same for a file that holds secrets: readable and writable by its owner only, from the
// first byte written, whatever the file allowed before. On Windows the file takes its folder's
// access list, which for the board's data folder is the user's own.
std::optional<FileId> replacePrivate(const QString& path, QByteArrayView bytes,
                                     QString* why = nullptr);

// Whether two paths name one file, as a replacement of either would find it: the same name in
// the same folder (the folders compared after links, `.` and `..` are resolved), or, for files
// that exist, the same file on the same volume (a link or another name of it). Used to keep a
// written file off files that must never be written over.
bool sameFile(const QString& a, const QString& b);

// Whether an existing file is write-protected: this process may not write it, or its
// permissions let nobody write it (a file marked read-only, which root is asked to keep too, as
// an editor asks). replace() would take its place regardless, since a rename only needs the
// folder to be writable; a caller that writes as `cp` does refuses such a file first. False
// when there is no file.
bool writeProtected(const QString& path);

// Puts a folder that was written file by file in place as a whole: flushes every file in
// `from`, and `from` itself, to the disk, then renames it to `to`, which must not exist, and
// flushes the folder that holds both. A crash or power cut at any moment leaves either no `to`
// or a complete one. On failure `from` is still there and *why (when given) says what went
// wrong; a failed flush after the rename is a failure too, as for replace().
bool publishFolder(const QString& from, const QString& to, QString* why = nullptr);

// A Windows file time (100 ns ticks since 1601) as nanoseconds since 1970: the ticks alone
// times 100 are past what 64 bits hold.
long long nanosecondsFromFileTime(unsigned long long ticks);

namespace testing {
// How the folder is flushed after a rename (fsync on Linux); tests put a failing one here.
using FolderSync = int (*)(int fd);
void setFolderSync(FolderSync sync);
} // namespace testing

} // namespace sb::durable
