#include "compoundfile.h"

#include <QtEndian>

namespace sb {
namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr int kHeaderFatEntries = 109;
constexpr int kMiniSectorSize = 64;

quint16 u16(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.data() + at);
}
quint32 u32(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

} // namespace

QString damagedCompoundFile(const QString& why) {
    return QString::fromUtf8("不是完好的 .xls 工作簿 (not an intact .xls workbook: %1)").arg(why);
}

QByteArrayView CompoundFile::sector(quint32 index) const {
    return sliceOf(bytes_, (qint64(index) + 1) * sectorSize_, sectorSize_);
}

std::optional<QList<quint32>> CompoundFile::chain(const QList<quint32>& table, quint32 start,
                                                  quint32 limit) const {
    QList<quint32> sectors;
    for (quint32 at = start; at != kEndOfChain; at = table[at]) {
        // A chain is never longer than the sectors there are: a longer one loops.
        if (at >= quint32(table.size()) || at >= limit || quint32(sectors.size()) >= limit)
            return std::nullopt;
        sectors << at;
    }
    return sectors;
}

std::optional<CompoundFile> CompoundFile::open(const QByteArray& bytes, QString* error) {
    CompoundFile file(bytes);
    const auto fail = [error](const char* why) {
        *error = damagedCompoundFile(QString::fromLatin1(why));
        return std::nullopt;
    };
    if (bytes.size() < 512 ||
        !bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return fail("no compound file header");
    const QByteArrayView header(bytes.constData(), 512);
    const quint16 shift = u16(header, 30);
    if (u16(header, 28) != 0xFFFE || (shift != 9 && shift != 12) || u16(header, 32) != 6)
        return fail("a header of unknown sizes");
    file.sectorSize_ = 1 << shift;
    // Sector n is at (n + 1) sectors from the start; a last sector cut short is no sector.
    file.sectorCount_ = quint32(bytes.size() / file.sectorSize_ - 1);
    const quint32 fatSectors = u32(header, 44);
    const quint32 directoryStart = u32(header, 48);
    file.miniCutoff_ = u32(header, 56);
    const quint32 miniFatStart = u32(header, 60);
    file.miniFatSectors_ = u32(header, 64);
    quint32 difatAt = u32(header, 68);
    const quint32 difatSectors = u32(header, 72);
    if (fatSectors > file.sectorCount_ || difatSectors > file.sectorCount_ ||
        file.miniFatSectors_ > file.sectorCount_)
        return fail("more sectors than the file has");

    // The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    QList<quint32> fatAt;
    for (int i = 0; i < kHeaderFatEntries; ++i)
        fatAt << u32(header, 76 + 4 * i);
    for (quint32 n = 0; n < difatSectors; ++n) {
        if (difatAt >= file.sectorCount_)
            return fail("a DIFAT sector outside the file");
        const QByteArrayView difat = file.sector(difatAt);
        for (int i = 0; i + 4 < file.sectorSize_; i += 4)
            fatAt << u32(difat, i);
        difatAt = u32(difat, file.sectorSize_ - 4);
    }
    quint32 listed = 0;
    for (const quint32 at : fatAt) {
        if (at == kFreeSector)
            continue;
        if (at >= file.sectorCount_ || ++listed > fatSectors)
            return fail("a FAT sector outside the file");
        const QByteArrayView fat = file.sector(at);
        for (int i = 0; i < file.sectorSize_; i += 4)
            file.fat_ << u32(fat, i);
    }
    if (listed != fatSectors)
        return fail("fewer FAT sectors than the header says");

    const std::optional<QList<quint32>> directory =
        file.chain(file.fat_, directoryStart, file.sectorCount_);
    if (!directory || directory->isEmpty())
        return fail("a broken directory");
    for (const quint32 at : *directory) {
        const QByteArrayView sector = file.sector(at);
        for (int i = 0; i < file.sectorSize_; i += 128) {
            const QByteArrayView raw = sliceOf(sector, i, 128);
            Entry entry;
            entry.type = raw[66];
            const quint16 nameBytes = u16(raw, 64);
            // The name's length in bytes counts its closing zero. An unused entry's is checked
            // too: a reader may convert every name it passes.
            if (nameBytes > 64 || nameBytes % 2 != 0)
                return fail("a directory entry's name too long");
            for (int c = 0; c + 2 < nameBytes; c += 2)
                entry.name += QChar(u16(raw, c));
            entry.start = u32(raw, 116);
            entry.size = u32(raw, 120);
            // The size's high half is only meant in files of 4096-byte sectors; files of 512
            // may hold anything there.
            const bool huge = file.sectorSize_ == 4096 && u32(raw, 124) != 0;
            if (entry.type != 0 && (huge || entry.size > quint32(bytes.size())))
                return fail("a stream larger than the file");
            file.entries_ << entry;
        }
    }
    if (file.entries_.isEmpty() || file.entries_.first().type != 5)
        return fail("no root entry");

    if (file.miniFatSectors_ > 0) {
        const std::optional<QList<quint32>> miniFat =
            file.chain(file.fat_, miniFatStart, file.sectorCount_);
        if (!miniFat || quint32(miniFat->size()) != file.miniFatSectors_)
            return fail("a broken mini FAT");
        for (const quint32 at : *miniFat) {
            const QByteArrayView sector = file.sector(at);
            for (int i = 0; i < file.sectorSize_; i += 4)
                file.miniFat_ << u32(sector, i);
        }
    }
    return file;
}

const CompoundFile::Entry* CompoundFile::stream(QStringView name) const {
    for (const Entry& entry : entries_)
        if (entry.type == 2 && entry.name == name)
            return &entry;
    return nullptr;
}

std::optional<QByteArray> CompoundFile::regular(quint32 start, quint32 size, QString* error) const {
    const std::optional<QList<quint32>> sectors = chain(fat_, start, sectorCount_);
    if (!sectors || qint64(sectors->size()) * sectorSize_ < size) {
        *error = damagedCompoundFile(QStringLiteral("a stream's chain is broken"));
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(size);
    for (const quint32 at : *sectors) {
        if (quint32(out.size()) >= size)
            break;
        out += sector(at).first(std::min<qsizetype>(sectorSize_, size - out.size()));
    }
    return out;
}

std::optional<QByteArray> CompoundFile::read(const Entry& stream, QString* error) const {
    if (!small(stream.size))
        return regular(stream.start, stream.size, error);
    const std::optional<QByteArray> container =
        regular(entries_.first().start, entries_.first().size, error);
    if (!container)
        return std::nullopt;
    const quint32 miniSectors = quint32(container->size() / kMiniSectorSize);
    const std::optional<QList<quint32>> sectors = chain(miniFat_, stream.start, miniSectors);
    if (!sectors || qint64(sectors->size()) * kMiniSectorSize < stream.size) {
        *error = damagedCompoundFile(QStringLiteral("a small stream's chain is broken"));
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(stream.size);
    for (const quint32 at : *sectors) {
        if (quint32(out.size()) >= stream.size)
            break;
        out += container->mid(qsizetype(at) * kMiniSectorSize,
                              std::min<qsizetype>(kMiniSectorSize, stream.size - out.size()));
    }
    return out;
}

std::optional<QByteArray> CompoundFile::miniStreamStart(quint32 size, QString* error) const {
    const std::optional<QByteArray> container =
        regular(entries_.first().start, entries_.first().size, error);
    if (!container)
        return std::nullopt;
    if (quint32(container->size()) < size) {
        *error = damagedCompoundFile(QStringLiteral("a mini stream shorter than its stream"));
        return std::nullopt;
    }
    return container->left(size);
}

} // namespace sb
