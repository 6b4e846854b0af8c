#pragma once
// An OLE compound file (what an .xls, a .doc, a .ppt and an encrypted .xlsx are) read from
// memory: its directory and its streams. The bytes come from anyone's file: every sector, chain
// and size is checked against the file itself, so a damaged or crafted file is refused with why,
// never followed out of bounds or round a loop.
#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

namespace sb {

// Up to n bytes from pos, fewer at the end, none past it: for offsets a file gives.
inline QByteArrayView sliceOf(QByteArrayView bytes, qint64 pos, qint64 n) {
    if (pos < 0 || pos >= bytes.size() || n <= 0)
        return {};
    return bytes.sliced(qsizetype(pos), qsizetype(std::min<qint64>(n, bytes.size() - pos)));
}

class CompoundFile {
  public:
    struct Entry {
        QString name;
        int type = 0; // 1 a storage, 2 a stream, 5 the root
        quint32 start = 0;
        quint32 size = 0;
    };

    // nullopt, with why, for bytes that are not a whole compound file.
    static std::optional<CompoundFile> open(const QByteArray& bytes, QString* error);

    // Every directory entry in the directory's order (an unused one has type 0): the root
    // first.
    const QList<Entry>& entries() const { return entries_; }
    // How many entries the directory's first sector holds (4 or 32).
    int entriesPerSector() const { return sectorSize_ / 128; }
    // The first stream of that exact name, or nullptr.
    const Entry* stream(QStringView name) const;
    // A stream's bytes; nullopt, with why, when its chain is broken.
    std::optional<QByteArray> read(const Entry& stream, QString* error) const;
    // The start of the mini stream, where small streams are kept: what a reader that takes a
    // small stream to begin there reads.
    std::optional<QByteArray> miniStreamStart(quint32 size, QString* error) const;
    // Whether a stream of this size is kept in the mini stream.
    bool small(quint32 size) const { return size < miniCutoff_ && miniFatSectors_ > 0; }
    quint32 miniCutoff() const { return miniCutoff_; }
    bool hasMiniFat() const { return miniFatSectors_ > 0; }

  private:
    CompoundFile(const QByteArray& bytes) : bytes_(bytes) {}
    QByteArrayView sector(quint32 index) const;
    // A chain of sectors through a table, as their indices; nullopt when it leaves the table or
    // loops.
    std::optional<QList<quint32>> chain(const QList<quint32>& table, quint32 start,
                                        quint32 limit) const;
    std::optional<QByteArray> regular(quint32 start, quint32 size, QString* error) const;

    QByteArray bytes_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = 4096;
    quint32 miniFatSectors_ = 0;
    QList<quint32> fat_, miniFat_;
    QList<Entry> entries_;
};

// Why a compound file is refused: the same words for every part of it.
QString damagedCompoundFile(const QString& why);

} // namespace sb
