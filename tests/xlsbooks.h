#pragma once
// .xls workbooks for the tests of the list reader, written here record by record as Excel 97–2003
// lays them out (BIFF8 records in an OLE compound file of 512-byte sectors, small streams in the
// mini stream), so that each fixture says what is in it, and any can be broken on purpose.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtEndian>
#include <array>
#include <optional>
#include <utility>

namespace sbtest {

inline QByteArray le16(quint32 v) {
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
inline QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

inline QByteArray biffRecord(quint16 type, const QByteArray& data) {
    return le16(type) + le16(quint32(data.size())) + data;
}

// A string as BIFF8 keeps it: its length, a flag, and UTF-16 (cch is 8 bits in a sheet's name).
inline QByteArray biffString(const QString& text, bool shortLength = false) {
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return (shortLength ? QByteArray(1, char(text.size())) : le16(quint32(text.size()))) +
           QByteArray(1, '\x01') + utf16;
}

struct XlsSheet {
    QString name = QStringLiteral("报名表");
    // Rows of cells: a QString (a shared string), a double (a NUMBER record), an int (an RK
    // record), a QDate (a number shown as a date); an invalid QVariant is no cell.
    QList<QVariantList> rows;
    QList<std::array<quint16, 4>> merges; // first row, last row, first column, last column
    // The size the sheet says it has (rows, columns); its cells' by default.
    std::optional<std::pair<quint32, quint16>> dimension;
    int type = 0;               // 0 a worksheet, 2 a chart
    bool writeDimension = true; // a DIMENSION record at all
};

struct XlsBook {
    QList<XlsSheet> sheets;
    bool encrypted = false; // a FILEPASS record: the rest is RC4-encrypted
};

// The Workbook stream of BIFF8 records.
inline QByteArray xlsWorkbookStream(const XlsBook& book) {
    QStringList strings;
    QList<QByteArray> substreams;
    for (const XlsSheet& sheet : book.sheets) {
        QByteArray s = biffRecord(0x0809, le16(0x0600) + le16(sheet.type == 2 ? 0x0020 : 0x0010) +
                                              le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
        quint32 rows = quint32(sheet.rows.size());
        quint16 columns = 0;
        for (const QVariantList& row : sheet.rows)
            columns = std::max<quint16>(columns, quint16(row.size()));
        if (sheet.dimension)
            std::tie(rows, columns) = *sheet.dimension;
        if (sheet.writeDimension)
            s += biffRecord(0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0));
        for (int r = 0; r < sheet.rows.size(); ++r) {
            for (int c = 0; c < sheet.rows[r].size(); ++c) {
                const QVariant& v = sheet.rows[r][c];
                const QByteArray place = le16(quint32(r)) + le16(quint32(c));
                if (v.typeId() == QMetaType::QString) {
                    qsizetype index = strings.indexOf(v.toString());
                    if (index < 0) {
                        index = strings.size();
                        strings << v.toString();
                    }
                    s += biffRecord(0x00FD, place + le16(15) + le32(quint32(index)));
                } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::QDate) {
                    const double value = v.typeId() == QMetaType::QDate
                                             ? double(QDate(1899, 12, 30).daysTo(v.toDate()))
                                             : v.toDouble();
                    QByteArray number(8, '\0');
                    qToLittleEndian<double>(value, number.data());
                    s += biffRecord(0x0203, place + le16(v.typeId() == QMetaType::QDate ? 16 : 15) +
                                                number);
                } else if (v.typeId() == QMetaType::Int) {
                    // An RK: a 30-bit integer, flagged as one.
                    s += biffRecord(0x027E, place + le16(15) + le32(quint32(v.toInt() << 2) | 2));
                }
            }
        }
        if (!sheet.merges.isEmpty()) {
            QByteArray merges = le16(quint32(sheet.merges.size()));
            for (const auto& m : sheet.merges)
                merges += le16(m[0]) + le16(m[1]) + le16(m[2]) + le16(m[3]);
            s += biffRecord(0x00E5, merges);
        }
        s += biffRecord(0x000A, {});
        substreams << s;
    }

    QByteArray globals = biffRecord(0x0809, le16(0x0600) + le16(0x0005) + le16(0x0DBB) +
                                                le16(0x07CC) + le32(0) + le32(6));
    if (book.encrypted)
        globals += biffRecord(0x002F, le16(1) + le16(1) + le16(1) + QByteArray(48, '\x5A'));
    globals += biffRecord(0x0042, le16(1200)); // CODEPAGE: UTF-16
    // Sixteen style XFs, then the cells': 15 general, 16 a date (built-in format 14).
    for (int i = 0; i < 17; ++i)
        globals += biffRecord(0x00E0, le16(0) + le16(i == 16 ? 14 : 0) + le16(i < 15 ? 0xFFF5 : 1) +
                                          QByteArray(14, '\0'));
    QList<qsizetype> sheetRecords;
    for (const XlsSheet& sheet : book.sheets) {
        sheetRecords << globals.size();
        globals +=
            biffRecord(0x0085, le32(0) + QByteArray(1, '\0') + QByteArray(1, char(sheet.type)) +
                                   biffString(sheet.name, true));
    }
    QByteArray sst = le32(quint32(strings.size())) + le32(quint32(strings.size()));
    for (const QString& text : strings)
        sst += biffString(text);
    Q_ASSERT(sst.size() <= 8224); // one record, no CONTINUE
    globals += biffRecord(0x00FC, sst);
    globals += biffRecord(0x000A, {});
    QByteArray stream = globals;
    for (qsizetype i = 0; i < substreams.size(); ++i) {
        // Each sheet's record says where its substream begins.
        qToLittleEndian<quint32>(quint32(stream.size()), stream.data() + sheetRecords[i] + 4);
        stream += substreams[i];
    }
    return stream;
}

// Streams in a compound file, in their order (the first small one first in the mini stream).
inline QByteArray compoundFileOf(const QList<std::pair<QString, QByteArray>>& streams) {
    constexpr int kSector = 512, kMini = 64;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    const auto sectorsFor = [](qsizetype bytes, int size) {
        return quint32((bytes + size - 1) / size);
    };
    QByteArray miniStream;
    QList<quint32> miniFat;
    QList<std::pair<quint32, quint32>> placed; // start, size; the start in sectors of its kind
    QList<QByteArray> large;
    for (const auto& [name, bytes] : streams) {
        if (bytes.size() < 4096) {
            const quint32 first = quint32(miniFat.size());
            const quint32 n = sectorsFor(bytes.size(), kMini);
            for (quint32 i = 0; i < n; ++i)
                miniFat << (i + 1 < n ? first + i + 1 : kEnd);
            QByteArray padded = bytes;
            padded.resize(qsizetype(n) * kMini, '\0');
            miniStream += padded;
            placed.append({n ? first : kEnd, quint32(bytes.size())});
        } else {
            placed.append({0, quint32(bytes.size())}); // its start is set below
            large << bytes;
        }
    }
    // Sectors after the FAT's: the directory, the mini FAT, the mini stream, the large streams.
    const quint32 miniFatSectors = sectorsFor(miniFat.size() * 4, kSector);
    const quint32 miniStreamSectors = sectorsFor(miniStream.size(), kSector);
    quint32 dataSectors = 1 + miniFatSectors + miniStreamSectors;
    for (const QByteArray& b : large)
        dataSectors += sectorsFor(b.size(), kSector);
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + dataSectors)
        ++fatSectors;
    QList<quint32> fat(fatSectors, kFatSector);
    const auto chainOf = [&fat](quint32 n) {
        const quint32 first = quint32(fat.size());
        for (quint32 i = 0; i < n; ++i)
            fat << (i + 1 < n ? first + i + 1 : kEnd);
        return n ? first : kEnd;
    };
    const quint32 directoryAt = chainOf(1);
    const quint32 miniFatAt = chainOf(miniFatSectors);
    const quint32 miniStreamAt = chainOf(miniStreamSectors);
    QByteArray body;
    {
        QByteArray m;
        for (const quint32 e : miniFat)
            m += le32(e);
        m.resize(qsizetype(miniFatSectors) * kSector, '\xFF');
        body += m;
        QByteArray s = miniStream;
        s.resize(qsizetype(miniStreamSectors) * kSector, '\0');
        body += s;
    }
    qsizetype nextLarge = 0;
    for (qsizetype i = 0; i < streams.size(); ++i) {
        if (streams[i].second.size() < 4096)
            continue;
        const QByteArray& b = large[nextLarge++];
        placed[i].first = chainOf(sectorsFor(b.size(), kSector));
        QByteArray s = b;
        s.resize(qsizetype(sectorsFor(b.size(), kSector)) * kSector, '\0');
        body += s;
    }
    fat.resize(qsizetype(fatSectors) * 128, kFree);

    const auto entry = [](const QString& name, int type, quint32 child, quint32 right,
                          quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (qsizetype i = 0; i < name.size() && i < 31; ++i)
            qToLittleEndian<quint16>(name[i].unicode(), e.data() + 2 * i);
        qToLittleEndian<quint16>(quint16((std::min<qsizetype>(name.size(), 31) + 1) * 2),
                                 e.data() + 64);
        e[66] = char(type);
        e[67] = 1; // black
        qToLittleEndian<quint32>(0xFFFFFFFF, e.data() + 68);
        qToLittleEndian<quint32>(right, e.data() + 72);
        qToLittleEndian<quint32>(child, e.data() + 76);
        qToLittleEndian<quint32>(start, e.data() + 116);
        qToLittleEndian<quint32>(size, e.data() + 120);
        return e;
    };
    QByteArray directory =
        entry(QStringLiteral("Root Entry"), 5, streams.isEmpty() ? kFree : 1, kFree,
              miniStreamSectors ? miniStreamAt : kEnd, quint32(miniStream.size()));
    for (qsizetype i = 0; i < streams.size() && i < 3; ++i)
        directory +=
            entry(streams[i].first, 2, kFree, i + 1 < streams.size() ? quint32(i + 2) : kFree,
                  placed[i].first, placed[i].second);
    directory.resize(kSector, '\0'); // unused entries
    Q_ASSERT(streams.size() <= 3);

    QByteArray header(kSector, '\0');
    header.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    const auto put16 = [&header](int at, quint32 v) {
        qToLittleEndian<quint16>(quint16(v), header.data() + at);
    };
    const auto put32 = [&header](int at, quint32 v) {
        qToLittleEndian<quint32>(v, header.data() + at);
    };
    put16(24, 0x003E);
    put16(26, 3);
    put16(28, 0xFFFE);
    put16(30, 9);
    put16(32, 6);
    put32(44, fatSectors);
    put32(48, directoryAt);
    put32(56, 4096);
    put32(60, miniFatSectors ? miniFatAt : kEnd);
    put32(64, miniFatSectors);
    put32(68, kEnd);
    for (int i = 0; i < 109; ++i)
        put32(76 + 4 * i, quint32(i) < fatSectors ? quint32(i) : kFree);
    QByteArray fatBytes;
    for (const quint32 e : fat)
        fatBytes += le32(e);
    return header + fatBytes + directory + body;
}

inline QByteArray xlsWorkbook(const XlsBook& book) {
    return compoundFileOf({{QStringLiteral("Workbook"), xlsWorkbookStream(book)}});
}

// One worksheet of these rows.
inline QByteArray xlsWorkbook(const QList<QVariantList>& rows,
                              const QList<std::array<quint16, 4>>& merges = {}) {
    XlsBook book;
    book.sheets << XlsSheet{QStringLiteral("报名表"), rows, merges, std::nullopt, 0, true};
    return xlsWorkbook(book);
}

} // namespace sbtest
