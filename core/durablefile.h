#pragma once
// Durable, atomic replacement of a file, and what tells one version of a file from another.
// The only part of the settings store that differs between Linux and Windows.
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
// temporary file is gone and the file untouched.
std::optional<FileId> replace(const QString& path, QByteArrayView bytes);

} // namespace sb::durable
